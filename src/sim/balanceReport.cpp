// balanceReport: the cases, the watched runs, the workers and the written report.
#include "sim/balanceReport.h"

#include "assembly/runSimulator.h"
#include "enemies/EnSkillControl.h"
#include "enemies/EnemyProjManager.h"
#include "enemies/MobControl.h"
#include "enemies/bossControl.h"
#include "enemies/enemyManager.h"
#include "foundation/DataManager.h"
#include "foundation/EnumHelper.h"
#include "foundation/dotDmg.h"
#include "foundation/gameValues.h"
#include "lobby/snowmanComp.h"
#include "platform/GameObject.h"
#include "player/PlayerCtrl.h"
#include "run/GameScene.h"
#include "sim/svgPlot.h"
#include "world/LandObject.h"
#include "world/ObstacleManager.h"
#include "world/landParts.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <poll.h>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace pellora {

namespace {

// Plays seeded bot runs for several players, profiles and skins and turns what they recorded into
// Markdown tables, target checks and SVG charts. write drives it: it plays the cases through
// playAll, buys the upgraded profile with the coins the good player earned, plays that one as a
// second batch and then writes the report. playAll spreads the runs over forked workers that call
// play, and the traces come back through pipes as lines made by toLine and read by fromLine.
// Within play, runWatch fills the trace while the run goes on, and the run's summary adds the
// totals afterwards.
Vector2 flat(Vector3 v) {
    return {v.x, v.y};
}

std::string fixed(double v, int digits = 0) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", digits, v);
    return buf;
}

// Rounds to whole seconds before splitting them, so 179.6 becomes 180 and prints as 3:00 rather
// than 2:60.
std::string minutes(double seconds) {
    const int s = static_cast<int>(std::lround(seconds));
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d:%02d", s / 60, s % 60);
    return buf;
}

// ---- Watching a run ------------------------------------------------------------------------------

// Credits each drop of the snowman's hit points to what stood next to it (see the header).
class runWatch {
public:
    // The trace is kept by reference and must outlive the watch.
    explicit runWatch(RunTrace& t) : trace(t) {}

    // Compares the hit points with those of the last call to find a drop, then notes what is near
    // now for the next call. The order matters: sourceOf needs the near lists of the call before,
    // so they are rebuilt only after it has run.
    void step(GameScene& gs) {
        PlayerCtrl* p = gs.Player();
        if (!p || !gs.EnemyMng()) return;
        const Vector2 me = flat(p->transform().position());
        // One time is stored for each level gained, and several levels gained between two calls
        // get the same time. levelAt searches these times and needs them in ascending order, which
        // appending keeps.
        while (gs.Lvl() > trace.level) {
            trace.level += 1;
            trace.levelTimes.push_back(gs.RecordTime());
        }
        if (trace.firstBoss < 0)
            for (bossControl* b : gs.EnemyMng()->BossList())
                if (b->IsUse() && !b->IsDie() &&
                    Vector2::distance(me, flat(b->transform().position())) < bossControl::bossRange)
                    trace.firstBoss = gs.RecordTime();
        const float hp = p->Hp();
        // The first call has no earlier value to compare with, hence seen. The small margin keeps
        // rounding from counting as a hit.
        if (seen && hp < lastHp - 1e-4f) {
            const std::string by = sourceOf(gs, me, lastHp - hp, hp <= 0);
            trace.taken[by] += lastHp - hp;
            lastSource = by;
        }
        // Only the change from alive to dead writes deathBy. It takes the source of the latest
        // drop, which may have come on this call or on an earlier one.
        if (p->IsDie() && !wasDead) trace.deathBy = lastSource;
        wasDead = p->IsDie();
        lastHp = hp;
        seen = true;
        // The near lists point to objects they do not own. sourceOf reads them on the next call,
        // so the objects must still exist then, in use or not.
        nearShots.clear();
        if (EnemyProjManager* shots = gs.EnProjMng())
            for (EnSkillControl* s : shots->EnProjList())
                if (s->IsUse() && Vector2::distance(me, flat(s->transform().position())) < 1.6f)
                    nearShots.push_back(s);
        nearMobs.clear();
        for (MobControl* m : gs.EnemyMng()->EnemyList())
            if (m->IsUse() && Vector2::distance(me, flat(m->transform().position())) < 1.8f)
                nearMobs.push_back(m);
    }

private:
    // Of what could have dealt the drop, the one whose hit comes nearest to it.
    // The killing hit takes only what was left, so there any hit at least as large fits, the
    // smallest best.
    std::string sourceOf(GameScene& gs, Vector2 me, float drop, bool last) const {
        const PlayerCtrl& p = *gs.Player();
        const float factor = p.DamageFactor();
        std::string best = "other";
        // An ordinary drop has to be matched to within half its size: for a drop of 10, a dealt
        // hit of 14 qualifies with a miss of 4, and one of 16 does not. The killing hit may exceed
        // what was left by any amount, so it gets no such limit.
        float bestMiss = last ? std::numeric_limits<float>::max() : drop * 0.5f;
        const auto consider = [&](const std::string& name, float hit) {
            // The hit is scaled by the player's damage factor but counts for at least a tenth of
            // itself: a hit of 20 at factor 0.05 gives max(1, 2) = 2.
            const float dealt = std::max(hit * factor, hit * 0.1f);
            if (last && dealt < drop) return;
            const float miss = last ? dealt - drop : std::fabs(dealt - drop);
            if (miss < bestMiss) {
                bestMiss = miss;
                best = name;
            }
        };
        const auto shotName = [](const EnSkillControl& s) {
            return "shot " + std::string(EnumHelper::EnumToString(s.getType()));
        };
        // A shot that was near and in use at the last call but is not in use now may have ended by
        // hitting, so these come first. On an equal miss the earlier candidate stays, because
        // consider asks for a strictly smaller one.
        for (EnSkillControl* s : nearShots)
            if (!s->IsUse()) consider(shotName(*s), s->Dmg());
        // A monster that bursts on the snowman is gone by the frame its hit lands.
        for (MobControl* m : nearMobs)
            if (!m->IsUse()) consider(std::string(EnumHelper::EnumToString(m->getType())), m->Att());
        if (EnemyProjManager* shots = gs.EnProjMng())
            for (EnSkillControl* s : shots->EnProjList())
                if (s->IsUse() && Vector2::distance(me, flat(s->transform().position())) < 1.6f)
                    consider(shotName(*s), s->Dmg());
        if (gs.Player()->DotDmg().Used()) {
            // A poison tick is taken as 1.5 % of the maximum hit points, so 200 hit points give 3.
            // It does not go through consider, as that would apply the damage factor to it.
            const float tick = p.MaxHp() * 0.015f;
            const float miss = last ? tick - drop : std::fabs(tick - drop);
            if ((!last || tick >= drop) && miss < bestMiss) {
                bestMiss = miss;
                best = "poison";
            }
        }
        for (bossControl* b : gs.EnemyMng()->BossList())
            if (b->IsUse() && !b->IsDie() && Vector2::distance(me, flat(b->transform().position())) < 6) {
                const std::string name(EnumHelper::EnumToString(b->getType()));
                // The attack and both skill values are tried under the boss's one name, so the
                // report does not tell which of the three it was.
                for (float hit : {b->FinalStt()[snowStt::att], b->Skill0(), b->Skill1()})
                    consider(name, hit);
            }
        for (MobControl* m : gs.EnemyMng()->EnemyList())
            if (m->IsUse() && Vector2::distance(me, flat(m->transform().position())) < 1.8f)
                consider(std::string(EnumHelper::EnumToString(m->getType())), m->Att());
        // Traps are not weighed by size. Only a drop that nothing above explains is put down to
        // one, and then the first land in use whose trap is on will do, whatever its distance.
        if (best != "other") return best;
        if (ObstacleManager* lands = gs.ObtMng())
            for (LandObject* land : lands->ObstacleList())
                if (land->IsUse() && land->trap && land->trap->onTrap) return "ruin trap";
        return best;
    }

    RunTrace& trace;
    float lastHp = 0;
    bool seen = false;
    bool wasDead = false;
    std::string lastSource = "other";
    std::vector<EnSkillControl*> nearShots;
    std::vector<MobControl*> nearMobs;
};

// ---- Statistics ----------------------------------------------------------------------------------

std::vector<double> survivals(const std::vector<RunTrace>& runs) {
    std::vector<double> v;
    for (const RunTrace& r : runs)
        v.push_back(r.survival);
    return v;
}

double median(const std::vector<double>& v) {
    return svg::quantile(v, 0.5);
}

// Takes any callable that picks a number from a trace and converts it to double, so that
// whole-number fields such as level, kills and coins can share one median.
template <typename F> double medianOf(const std::vector<RunTrace>& runs, F f) {
    std::vector<double> v;
    for (const RunTrace& r : runs)
        v.push_back(static_cast<double>(f(r)));
    return median(v);
}

// The 10th and 90th percentiles of the median of `values` resampled with replacement: how far the
// median of this many runs moves by chance. A fixed generator, so the report is the same each time.
std::pair<double, double> medianSpread(const std::vector<double>& values) {
    if (values.empty()) return {0, 0};
    std::mt19937_64 draw(1);
    std::vector<double> medians, sample(values.size());
    for (int i = 0; i < 1000; ++i) {
        // Each sample is as large as the original, with some values drawn several times and others
        // left out. With a single run every sample is that run, so both ends of the spread equal
        // its value.
        for (double& v : sample)
            v = values[draw() % values.size()];
        medians.push_back(median(sample));
    }
    return {svg::quantile(medians, 0.1), svg::quantile(medians, 0.9)};
}

// The median time of the first boss met, runs that met none counted as never (infinite).
double medianFirstBoss(const std::vector<RunTrace>& runs) {
    std::vector<double> v;
    // A negative firstBoss means that the run met none. Replacing it with 1e9 sorts such runs
    // behind the real times; dropping them instead would make bosses seem to come earlier than
    // they do.
    for (const RunTrace& r : runs)
        v.push_back(r.firstBoss < 0 ? 1e9 : r.firstBoss);
    return median(v);
}

int metWithin(const std::vector<RunTrace>& runs, double seconds) {
    return static_cast<int>(std::count_if(runs.begin(), runs.end(), [&](const RunTrace& r) {
        // A run without a boss has a negative time and would pass the upper bound alone, so the
        // lower one is needed as well.
        return r.firstBoss >= 0 && r.firstBoss <= seconds;
    }));
}

// The median level at time t over the runs alive then (none alive: no point).
std::optional<double> levelAt(const std::vector<RunTrace>& runs, double t) {
    std::vector<double> v;
    for (const RunTrace& r : runs) {
        if (r.survival < t) continue;
        // levelTimes holds when each level after the first was reached, so the number of times up
        // to t plus one is the level: times 20, 45 and 80 at t = 60 give 2, hence level 3.
        // upper_bound also counts a level reached exactly at t.
        const auto reached =
            std::upper_bound(r.levelTimes.begin(), r.levelTimes.end(), t) - r.levelTimes.begin();
        v.push_back(1 + static_cast<double>(reached));
    }
    // A point needs at least half of the runs alive: of 20 runs, 10 still give one and 9 do not.
    // Past that the median would speak only for a few long runs.
    if (v.size() * 2 < runs.size()) return std::nullopt;
    return median(v);
}

// The member pointer lets one function serve both dealt and taken. It divides by the number of all
// runs, so a source missing from a run counts as zero there: 30 in one run out of three gives a
// mean of 10.
std::map<std::string, double> meanOf(const std::vector<RunTrace>& runs,
                                     std::map<std::string, double> RunTrace::*field) {
    std::map<std::string, double> out;
    for (const RunTrace& r : runs)
        for (const auto& [k, v] : r.*field)
            out[k] += v / static_cast<double>(runs.size());
    return out;
}

// The keys of `maps` ordered by their largest value, at most `n`, the rest summed as "the rest".
std::vector<std::string> topKeys(const std::vector<std::map<std::string, double>>& maps, std::size_t n) {
    std::map<std::string, double> most;
    for (const auto& m : maps)
        for (const auto& [k, v] : m)
            most[k] = std::max(most[k], v);
    std::vector<std::pair<std::string, double>> order(most.begin(), most.end());
    // A key ranks by its largest value in one map and not by its sum, so a source that matters to
    // a single profile can still get a place. The map yields names in order, and the stable sort
    // keeps that order among equal values, so the charts come out the same each time.
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    std::vector<std::string> keys;
    for (std::size_t i = 0; i < order.size() && i < n; ++i)
        keys.push_back(order[i].first);
    return keys;
}

// A file that cannot be opened leaves the stream failed, so the write does nothing and the answer
// is false. An existing file is replaced.
bool writeFile(const std::string& path, const std::string& text) {
    std::ofstream f(path, std::ios::binary);
    f << text;
    return static_cast<bool>(f);
}

std::string pass(bool ok) {
    return ok ? "met" : "**missed**";
}

// Needs the skin table loaded, which is why write collects the prices before it clears the tables.
// The currency decides first: the number is not shown for standard and quest, and a currency other
// than gem is written as coins.
std::string priceOf(SkinKeyList s) {
    const std::string cur =
        DataManager::GetTable<std::string>(DataTable::skin, EnumHelper::EnumToString(s), "currency");
    const int price = DataManager::GetTable<int>(DataTable::skin, EnumHelper::EnumToString(s), "price");
    if (cur == "standard") return "free";
    if (cur == "quest") return "pack";
    return std::to_string(price) + (cur == "gem" ? " gems" : " coins");
}

} // namespace

// ---- Traces as lines -----------------------------------------------------------------------------

std::string RunTrace::toLine() const {
    // The result must stay a single line, because playAll splits the workers' output at newlines.
    // dump without an indent adds none and escapes those inside strings. A field added here needs
    // its counterpart in fromLine, or it is lost on the way from the worker.
    nlohmann::json j;
    j["seed"] = seed;
    j["survival"] = survival;
    j["level"] = level;
    j["kills"] = kills;
    j["bossKills"] = bossKills;
    j["coins"] = coins;
    j["firstBoss"] = firstBoss;
    j["levelTimes"] = levelTimes;
    j["dealt"] = dealt;
    j["taken"] = taken;
    j["deathBy"] = deathBy;
    j["offered"] = std::vector<int>(choices.offered.begin(), choices.offered.end());
    j["chosen"] = std::vector<int>(choices.taken.begin(), choices.taken.end());
    return j.dump();
}

std::optional<RunTrace> RunTrace::fromLine(const std::string& line) {
    // With exceptions turned off, text that is not JSON gives a discarded value. A missing field
    // or a wrong type still throws in at or get, and the catch below turns that into nullopt too.
    const auto j = nlohmann::json::parse(line, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return std::nullopt;
    try {
        RunTrace t;
        t.seed = j.at("seed").get<std::uint64_t>();
        t.survival = j.at("survival").get<double>();
        t.level = j.at("level").get<int>();
        t.kills = j.at("kills").get<int>();
        t.bossKills = j.at("bossKills").get<int>();
        t.coins = j.at("coins").get<int>();
        t.firstBoss = j.at("firstBoss").get<double>();
        t.levelTimes = j.at("levelTimes").get<std::vector<double>>();
        t.dealt = j.at("dealt").get<std::map<std::string, double>>();
        t.taken = j.at("taken").get<std::map<std::string, double>>();
        t.deathBy = j.at("deathBy").get<std::string>();
        const auto offered = j.at("offered").get<std::vector<int>>();
        const auto chosen = j.at("chosen").get<std::vector<int>>();
        // The copies below write into storage that already has its size, so the lengths have to
        // match first. A longer list would run past the end, and a shorter one would leave counts
        // unset.
        if (offered.size() != t.choices.offered.size() || chosen.size() != t.choices.taken.size())
            return std::nullopt;
        std::copy(offered.begin(), offered.end(), t.choices.offered.begin());
        std::copy(chosen.begin(), chosen.end(), t.choices.taken.begin());
        return t;
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

// ---- Playing -------------------------------------------------------------------------------------

RunTrace balanceReport::play(const ReportCase& c, std::uint64_t seed) const {
    RunTrace t;
    t.seed = seed;
    runSimulator sim;
    sim.dataDir = dataDir;
    sim.maxSeconds = maxSeconds;
    sim.bot = runBot::of(c.player);
    sim.skin = c.skin;
    sim.statusLevels = c.levels;
    // The simulator gets a pointer into t, and the watch below holds a reference to it, so t has
    // to stay in place until run returns.
    sim.choices = &t.choices;
    runWatch watch(t);
    sim.watch = [&watch](GameScene& gs) { watch.step(gs); };
    const SimSummary s = sim.run(seed);
    // The totals come from the summary, while the level, the first boss, the damage taken and the
    // cause of death were filled in by the watch during the run.
    t.survival = s.survivalSeconds;
    t.kills = s.kills;
    t.bossKills = s.bossKills;
    t.coins = s.coins;
    // Only entries whose name begins with dealt_ are damage by source. The prefix is six
    // characters long, so dealt_x is stored under x.
    for (const auto& [name, v] : s.specials)
        if (name.rfind("dealt_", 0) == 0) t.dealt[name.substr(6)] = v;
    // A run stopped by the time limit gets its own label in place of whatever the watch noted. Any
    // other run without a noted cause falls under "other", so deathBy is never empty in a returned
    // trace.
    if (s.cause == "time limit") t.deathBy = "alive at the limit";
    if (t.deathBy.empty()) t.deathBy = "other";
    return t;
}

// Forks the workers and stores each trace at the index of its run, so the result follows the order
// of `runs` whichever finishes first. error should be empty on entry, as it is set here but never
// cleared. When something fails the vector still has its full size, with default traces in the
// gaps, so callers have to test error.
std::vector<RunTrace> balanceReport::playAll(const std::vector<std::pair<ReportCase, std::uint64_t>>& runs,
                                             std::string& error) const {
    std::vector<RunTrace> out(runs.size());
    // No more workers than runs, but at least one: 8 jobs for 3 runs start 3 workers, and an empty
    // list starts one that ends without output.
    const int workers = std::max(1, std::min<int>(jobs, static_cast<int>(runs.size())));
    std::vector<int> fds;
    std::vector<pid_t> pids;
    for (int w = 0; w < workers; ++w) {
        int pipeFds[2];
        if (pipe(pipeFds) != 0) {
            error = "cannot make a pipe for a worker";
            break;
        }
        const pid_t pid = fork();
        if (pid < 0) {
            close(pipeFds[0]);
            close(pipeFds[1]);
            error = "cannot start a worker";
            // This leaves only the loop, not the function: workers already started still have to
            // be read to their end and waited for below.
            break;
        }
        if (pid == 0) {
            close(pipeFds[0]);
            FILE* to = fdopen(pipeFds[1], "w");
            // Worker w takes every workers-th run from w on: of three workers, worker 1 plays runs
            // 1, 4, 7 and so on. The runs of a case stand next to each other, so this spreads a
            // case over the workers instead of giving it to one.
            for (std::size_t i = static_cast<std::size_t>(w); i < runs.size();
                 i += static_cast<std::size_t>(workers)) {
                // The index in front tells the parent which slot the trace belongs to, since lines
                // of different workers arrive in no fixed order.
                const std::string line =
                    std::to_string(i) + " " + play(runs[i].first, runs[i].second).toLine() + "\n";
                std::fputs(line.c_str(), to);
                std::fflush(to);
            }
            std::fclose(to);
            // _exit skips the exit handlers and stdio buffers the child inherited from the parent;
            // with exit they would run and be flushed here as well. The pipe's own stream was
            // closed just before, so its output is out.
            _exit(0);
        }
        // The parent has to give up its copy of the writing end. Otherwise read would not report
        // the end of the output when the worker exits, and the loop below would wait forever.
        close(pipeFds[1]);
        fds.push_back(pipeFds[0]);
        pids.push_back(pid);
    }
    std::vector<std::string> pending(fds.size());
    std::vector<bool> got(runs.size(), false);
    std::size_t open = fds.size();
    // Listens to all pipes at once. Reading one worker to its end before the next could leave the
    // others blocked on full pipes.
    while (open > 0) {
        std::vector<pollfd> polls;
        std::vector<std::size_t> which;
        for (std::size_t i = 0; i < fds.size(); ++i)
            if (fds[i] >= 0) {
                polls.push_back({fds[i], POLLIN, 0});
                // Closed pipes are left out of polls, so positions there differ from those in fds;
                // which leads back from one to the other.
                which.push_back(i);
            }
        if (poll(polls.data(), polls.size(), -1) < 0) continue;
        for (std::size_t k = 0; k < polls.size(); ++k) {
            // A hang-up is answered with a read as well: bytes still in the pipe come out first,
            // and only then does read return 0, which closes this end and counts the pipe as done.
            if (!(polls[k].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            const std::size_t i = which[k];
            char buf[65536];
            const ssize_t n = read(fds[i], buf, sizeof buf);
            if (n <= 0) {
                close(fds[i]);
                fds[i] = -1;
                --open;
                continue;
            }
            // One read may stop in the middle of a line or bring several. Complete lines are taken
            // off the front, and the remainder waits in pending for the next read.
            pending[i].append(buf, static_cast<std::size_t>(n));
            for (std::size_t nl; (nl = pending[i].find('\n')) != std::string::npos;
                 pending[i].erase(0, nl + 1)) {
                const std::string line = pending[i].substr(0, nl);
                const std::size_t space = line.find(' ');
                const std::size_t index = std::stoul(line.substr(0, space));
                const auto trace = RunTrace::fromLine(line.substr(space + 1));
                // A line that does not parse is passed over here; its run stays unmarked in got
                // and is reported after the loop.
                if (index < out.size() && trace) {
                    out[index] = *trace;
                    got[index] = true;
                }
            }
        }
    }
    // All pipes have ended by now, so no worker is still held up by its output. A crash also just
    // closes the pipe, so only the exit status tells it from a normal end.
    for (pid_t pid : pids) {
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) error = "a worker failed";
    }
    // Set only when nothing else went wrong, so that a lost trace does not cover up the failure
    // that caused it.
    if (error.empty() && std::find(got.begin(), got.end(), false) != got.end())
        error = "a run's trace was lost";
    return out;
}

// ---- Buying status levels ------------------------------------------------------------------------

std::array<int, 8> balanceReport::upgradesFor(int coins) {
    std::array<int, 8> levels{};
    // A new profile's 1 ap, plus as many whole ap as its 1000 coins and the earned ones buy; the
    // integer division drops the coins left over. The status table has to be loaded for the prices
    // below.
    int ap = 1 + (1000 + coins) / gameValues::apPrice;
    const auto priceOf = [](StatusData s, int level) {
        const std::string col(EnumHelper::EnumToString(s));
        return snowmanComp::upgradePriceFor(DataManager::GetTable<int>(DataTable::status, "cost", col),
                                            DataManager::GetTable<int>(DataTable::status, "costTerm", col),
                                            level);
    };
    // Raises the lower of the two levels, and hp when they are equal, so the order is hp, att, hp,
    // att. It stops at the first step that cannot be paid, without trying the other one. A price
    // of zero or less also ends it, since ap would then not shrink and the loop could go on
    // without end.
    for (;;) {
        const StatusData next =
            levels[toInt(StatusData::att)] < levels[toInt(StatusData::hp)] ? StatusData::att : StatusData::hp;
        const int price = priceOf(next, levels[toInt(next)]);
        if (price <= 0 || price > ap) break;
        ap -= price;
        levels[toInt(next)] += 1;
    }
    return levels;
}

// Replaces only the text between the marks and keeps the marks themselves, so the same document
// can be filled again next time. The end mark is searched after the begin mark; if either is
// missing, doc stays as it was.
bool balanceReport::splice(std::string& doc, const std::string& section) {
    const std::size_t begin = doc.find(beginMark);
    if (begin == std::string::npos) return false;
    const std::size_t from = begin + std::string(beginMark).size();
    const std::size_t end = doc.find(endMark, from);
    if (end == std::string::npos) return false;
    doc.replace(from, end - from, "\n" + section + "\n");
    return true;
}

// ---- The report ----------------------------------------------------------------------------------

bool balanceReport::write(const std::string& dir, std::string& error) {
    const std::string data = dataDir.empty() ? std::string(PELLORA_DEFAULT_DATA_DIR) : dataDir;
    if (!DataManager::LoadTableData(data + "/tables")) {
        error = "the data tables did not load from " + data + "/tables";
        return false;
    }
    std::vector<SkinKeyList> skins;
    // The plain snowman is left out because it is what the skins are measured against, and the
    // good player's case already plays it. Of the rest, only skins whose enable column reads TRUE
    // take part.
    for (int k = 0; k < toInt(SkinKeyList::max); ++k) {
        const auto s = static_cast<SkinKeyList>(k);
        if (s != SkinKeyList::snowman &&
            DataManager::GetTable<std::string>(DataTable::skin, EnumHelper::EnumToString(s), "enable") ==
                "TRUE")
            skins.push_back(s);
    }
    std::map<SkinKeyList, std::string> prices;
    for (SkinKeyList s : skins)
        prices[s] = priceOf(s);
    // Skins and prices have been copied out, so the tables can go before the runs start. They are
    // loaded once more for upgradesFor.
    DataManager::clear();

    const ReportCase careful{"careful, new profile", botSkill::careful, std::nullopt, std::nullopt};
    const ReportCase good{"good, new profile", botSkill::good, std::nullopt, std::nullopt};
    // The code below counts on this order: case 0 is the careful player, case 1 the good one, and
    // skin i is case 2 + i.
    std::vector<ReportCase> cases{careful, good};
    for (SkinKeyList s : skins)
        cases.push_back({std::string(EnumHelper::EnumToString(s)), botSkill::good, std::nullopt, s});
    // The careful player plays `seeds` runs; the good player and each skin `skinSeeds`, so that the
    // skins are compared with the plain snowman over as many runs.
    std::vector<std::pair<ReportCase, std::uint64_t>> runs;
    std::vector<std::size_t> firstRun;
    for (std::size_t c = 0; c < cases.size(); ++c) {
        // firstRun[c] is where case c begins in runs, and the entry added after the loop marks the
        // end of the last case. With seeds 20 and skinSeeds 10 each case has 20 runs, so the
        // starts are 0, 20, 40 and so on.
        firstRun.push_back(runs.size());
        const int n = c == 0 ? seeds : std::max(seeds, skinSeeds);
        // Every case starts from the same first seed, so run i of one case has the same seed as
        // run i of another and the cases differ by player and skin.
        for (int i = 0; i < n; ++i)
            runs.emplace_back(cases[c], firstSeed + static_cast<std::uint64_t>(i));
    }
    firstRun.push_back(runs.size());
    std::vector<RunTrace> traces = playAll(runs, error);
    if (!error.empty()) return false;
    // Each line holds the case name, a tab and the trace. The runs of the upgraded profile are
    // played later and do not go into this file.
    if (!tracesFile.empty()) {
        std::ofstream lines(tracesFile, std::ios::binary);
        for (std::size_t i = 0; i < traces.size(); ++i)
            lines << runs[i].first.name << '\t' << traces[i].toLine() << '\n';
        if (!lines) {
            error = "cannot write " + tracesFile;
            return false;
        }
    }
    // The first `n` runs of case `c`.
    const auto casesRuns = [&](std::size_t c, int n) {
        // Copies the runs out of the full list. Asking for more than the case has gives what there
        // is: 30 asked of a case with 20 runs returns 20.
        const auto from = traces.begin() + static_cast<std::ptrdiff_t>(firstRun[c]);
        return std::vector<RunTrace>(
            from,
            from + std::min<std::ptrdiff_t>(n, static_cast<std::ptrdiff_t>(firstRun[c + 1] - firstRun[c])));
    };

    // The upgraded profile: what the good player's first five runs earned.
    int fiveRuns = 0;
    // Both are cuts of case 1, which played the larger of the two counts. goodRuns is set beside
    // the other players over `seeds` runs, plainRuns beside the skins over `skinSeeds`.
    const std::vector<RunTrace> goodRuns = casesRuns(1, seeds);
    const std::vector<RunTrace> plainRuns = casesRuns(1, skinSeeds);
    // With fewer than five seeds the sum covers the runs there are.
    for (int i = 0; i < std::min(5, seeds); ++i)
        fiveRuns += goodRuns[static_cast<std::size_t>(i)].coins;
    if (!DataManager::LoadTableData(data + "/tables")) {
        error = "the data tables did not load from " + data + "/tables";
        return false;
    }
    const std::array<int, 8> bought = upgradesFor(fiveRuns);
    DataManager::clear();
    // This profile depends on coins earned in the first batch, so its runs cannot be part of that
    // batch and need a second call of playAll.
    const ReportCase upgraded{"good, upgraded", botSkill::good, bought, std::nullopt};
    std::vector<std::pair<ReportCase, std::uint64_t>> more;
    for (int i = 0; i < seeds; ++i)
        more.emplace_back(upgraded, firstSeed + static_cast<std::uint64_t>(i));
    const std::vector<RunTrace> upgradedRuns = playAll(more, error);
    if (!error.empty()) return false;

    const std::vector<RunTrace> carefulRuns = casesRuns(0, seeds);
    const std::vector<std::pair<std::string, std::vector<RunTrace>>> profiles{
        {careful.name, carefulRuns}, {good.name, goodRuns}, {upgraded.name, upgradedRuns}};

    std::filesystem::create_directories(dir);
    std::string md;
    md += "Written by `pellora-sim --report` (`make balance`): seeds " + std::to_string(firstSeed) + " to " +
          std::to_string(firstSeed + static_cast<std::uint64_t>(seeds) - 1) +
          " of each player and profile, seeds " + std::to_string(firstSeed) + " to " +
          std::to_string(firstSeed + static_cast<std::uint64_t>(skinSeeds) - 1) +
          " of each skin (the plain snowman's over the same seeds), runs stopped at " + fixed(maxSeconds) +
          " s.\n\n";

    // Profiles.
    md += "| player, profile | survival median | median by chance | quartiles | range | level | kills | "
          "first boss met within 3:00 | median first boss | bosses killed | coins |\n"
          "|---|---|---|---|---|---|---|---|---|---|---|\n";
    for (const auto& [name, rs] : profiles) {
        const auto v = survivals(rs);
        // Values above 1e8 are printed as never. That bound lies far beyond a real run time but
        // below the 1e9 used for runs without a boss, so it also catches a median that falls
        // between the two.
        const double fb = medianFirstBoss(rs);
        int bosses = 0;
        for (const RunTrace& r : rs)
            bosses += r.bossKills;
        const auto [lo, hi] = medianSpread(v);
        md += "| " + name + " | " + minutes(median(v)) + " (" + fixed(median(v)) + " s) | " + minutes(lo) +
              "–" + minutes(hi) + " | " + minutes(svg::quantile(v, 0.25)) + "–" +
              minutes(svg::quantile(v, 0.75)) + " | " + minutes(svg::quantile(v, 0)) + "–" +
              minutes(svg::quantile(v, 1)) + " | " +
              fixed(medianOf(rs, [](const RunTrace& r) { return r.level; })) + " | " +
              fixed(medianOf(rs, [](const RunTrace& r) { return r.kills; })) + " | " +
              std::to_string(metWithin(rs, 180)) + " of " + std::to_string(rs.size()) + " | " +
              (fb > 1e8 ? std::string("never") : minutes(fb)) + " | " + std::to_string(bosses) + " | " +
              fixed(medianOf(rs, [](const RunTrace& r) { return r.coins; })) + " |\n";
    }
    md += "\n\"Median by chance\": the 10th to 90th percentile of the median of " + std::to_string(seeds) +
          " runs drawn again from the same runs (1000 draws): a median of this many runs moves that much by "
          "chance alone.\n";
    md += "\nThe upgraded profile holds what a new profile (1000 coins, 1 ap) buys with the " +
          std::to_string(fiveRuns) + " coins of the good player's first five runs: hp level " +
          std::to_string(bought[toInt(StatusData::hp)]) + " and att level " +
          std::to_string(bought[toInt(StatusData::att)]) + ".\n\n";

    // Skins.
    const double plain = median(survivals(plainRuns));
    const auto [plainLo, plainHi] = medianSpread(survivals(plainRuns));
    md += "| skin | price | survival median | against the snowman | level | kills | coins "
          "|\n|---|---|---|---|---|---|---|\n";
    md += "| snowman | free | " + minutes(plain) + " | — (by chance " + minutes(plainLo) + "–" +
          minutes(plainHi) + ") | " + fixed(medianOf(plainRuns, [](const RunTrace& r) { return r.level; })) +
          " | " + fixed(medianOf(plainRuns, [](const RunTrace& r) { return r.kills; })) + " | " +
          fixed(medianOf(plainRuns, [](const RunTrace& r) { return r.coins; })) + " |\n";
    std::vector<std::string> skinsOutside;
    for (std::size_t i = 0; i < skins.size(); ++i) {
        const auto rs = casesRuns(2 + i, skinSeeds);
        const double m = median(survivals(rs));
        // The change against the plain snowman: medians of 300 s and 240 s give 300 / 240 - 1 =
        // 0.25, shown as +25 %. A plain median of zero gives 0 in place of a division by zero.
        const double rel = plain > 0 ? m / plain - 1 : 0;
        const std::string name(EnumHelper::EnumToString(skins[i]));
        // Exactly 25 % still counts as within. The names gathered here become the text of the skin
        // target, and an empty list means that it is met.
        if (std::fabs(rel) > 0.25)
            skinsOutside.push_back(name + " (" + (rel > 0 ? "+" : "") + fixed(rel * 100) + " %, " +
                                   prices[skins[i]] + ")");
        md += "| " + name + " | " + prices[skins[i]] + " | " + minutes(m) + " | " + (rel >= 0 ? "+" : "") +
              fixed(rel * 100) + " % | " + fixed(medianOf(rs, [](const RunTrace& r) { return r.level; })) +
              " | " + fixed(medianOf(rs, [](const RunTrace& r) { return r.kills; })) + " | " +
              fixed(medianOf(rs, [](const RunTrace& r) { return r.coins; })) + " |\n";
    }

    // Level-up choices of the good player on a new profile.
    BotChoices all;
    // The counts are summed before the shares are taken, so a run with many level-ups weighs more
    // than one with few.
    for (const RunTrace& r : goodRuns)
        for (int k = 0; k < toInt(SkillKeyList::max); ++k) {
            const auto key = static_cast<SkillKeyList>(k);
            all.offered[key] += r.choices.offered[key];
            all.taken[key] += r.choices.taken[key];
        }
    md += "\nThe good player's level-up choices on a new profile (all 20 runs): how often each key was "
          "offered and "
          "taken.\n\n| key | offered | taken | share |\n|---|---|---|---|\n";
    double worstShare = 0;
    std::string worstKey = "none";
    // present gets no row, since the panel never offers it. A key that was not offered has share 0
    // instead of a division by zero. The highest share is kept for the last target, and on a tie
    // the earlier key stays.
    for (int k = 0; k < toInt(SkillKeyList::present); ++k) {
        const auto key = static_cast<SkillKeyList>(k);
        const int o = all.offered[key], t = all.taken[key];
        const double sh = o > 0 ? static_cast<double>(t) / o : 0;
        if (sh > worstShare) {
            worstShare = sh;
            worstKey = std::string(EnumHelper::EnumToString(key));
        }
        md += "| " + std::string(EnumHelper::EnumToString(key)) + " | " + std::to_string(o) + " | " +
              std::to_string(t) + " | " + fixed(sh * 100) + " % |\n";
    }

    // Targets.
    const double goodMedian = median(survivals(goodRuns)), carefulMedian = median(survivals(carefulRuns)),
                 upMedian = median(survivals(upgradedRuns)), goodFirstBoss = medianFirstBoss(goodRuns);
    md += "\n| target | measured | |\n|---|---|---|\n";
    // The limits are tested on the unrounded median, so 359.6 s prints as 6:00 and still counts as
    // missed.
    md += "| good player, new profile: median survival 6:00 to 10:00 | " + minutes(goodMedian) + " | " +
          pass(goodMedian >= 360 && goodMedian <= 600) + " |\n";
    md += "| good player, new profile: first boss met within 3:00 (median) | " +
          (goodFirstBoss > 1e8 ? std::string("never") : minutes(goodFirstBoss)) + ", " +
          std::to_string(metWithin(goodRuns, 180)) + " of " + std::to_string(goodRuns.size()) + " runs | " +
          pass(goodFirstBoss <= 180) + " |\n";
    md += "| careful new player: median survival at least 3:00 | " + minutes(carefulMedian) + " | " +
          pass(carefulMedian >= 180) + " |\n";
    // The upgraded median against the good player's own: 420 s over 300 s gives +40 %. A plus sign
    // is added only from a ratio of 1 on, as a loss brings its own minus. With a good median of
    // zero there is no ratio, and the target counts as missed.
    md += "| five runs' status upgrades: good player's median +30 % or more | " +
          (goodMedian > 0
               ? (upMedian / goodMedian >= 1 ? "+" : "") + fixed((upMedian / goodMedian - 1) * 100) + " %"
               : std::string("—")) +
          " | " + pass(goodMedian > 0 && upMedian >= 1.3 * goodMedian) + " |\n";
    std::string outside;
    for (const std::string& s : skinsOutside)
        outside += (outside.empty() ? "" : ", ") + s;
    md += "| every skin's median within 25 % of the snowman's | " +
          (outside.empty() ? std::string("all within") : outside) + " | " + pass(skinsOutside.empty()) +
          " |\n";
    md += "| no level-up key taken in more than half of its offers | highest: " + worstKey + " " +
          fixed(worstShare * 100) + " % | " + pass(worstShare <= 0.5) + " |\n";

    // Charts.
    std::vector<svg::Box> boxes;
    for (const auto& [name, rs] : profiles)
        boxes.push_back({name, survivals(rs)});
    for (std::size_t i = 0; i < skins.size(); ++i)
        boxes.push_back(
            {std::string(EnumHelper::EnumToString(skins[i])), survivals(casesRuns(2 + i, skinSeeds))});
    std::vector<svg::Line> levels;
    for (const auto& [name, rs] : profiles) {
        svg::Line l{name, {}};
        // One point for every 10 s. The line ends at the first step without a point: as t grows,
        // runs only drop out, so later steps could not have one either.
        for (double t = 0; t <= maxSeconds; t += 10) {
            const auto at = levelAt(rs, t);
            if (!at) break;
            l.points.emplace_back(t, *at);
        }
        levels.push_back(l);
    }
    svg::Bars dealt, taken, death;
    std::vector<std::map<std::string, double>> dealtMeans, takenMeans, deaths;
    // Names and maps are added in the same order, because fill makes one row per map and the row
    // belongs to the series at the same position. Damage is a mean per run, while deaths are plain
    // counts of runs.
    for (const auto& [name, rs] : profiles) {
        dealt.series.push_back(name);
        taken.series.push_back(name);
        death.series.push_back(name);
        dealtMeans.push_back(meanOf(rs, &RunTrace::dealt));
        takenMeans.push_back(meanOf(rs, &RunTrace::taken));
        std::map<std::string, double> d;
        for (const RunTrace& r : rs)
            d[r.deathBy] += 1;
        deaths.push_back(d);
    }
    const auto fill = [](svg::Bars& b, const std::vector<std::map<std::string, double>>& maps,
                         std::size_t n) {
        // The categories are chosen over all profiles together, so that a position means the same
        // source in each row. A profile without that source gets 0; count is asked first because
        // at throws on a missing key.
        b.categories = topKeys(maps, n);
        for (const auto& m : maps) {
            std::vector<double> row;
            for (const std::string& k : b.categories)
                row.push_back(m.count(k) ? m.at(k) : 0);
            b.values.push_back(row);
        }
    };
    fill(dealt, dealtMeans, 18);
    fill(taken, takenMeans, 14);
    fill(death, deaths, 14);
    // The same 360 to 600 s as the good player's survival target in the table above; the two have
    // to change together.
    const std::vector<svg::Band> target{{360, 600, "6:00 to 10:00"}};
    const std::vector<std::pair<std::string, std::string>> charts{
        {"survival.svg", svg::boxPlot("Survival by player, profile (" + std::to_string(seeds) +
                                          " seeds) and skin (" + std::to_string(skinSeeds) + " seeds)",
                                      "survival, s", boxes, target)},
        {"level.svg", svg::lineChart("Median level over time (while half the runs live)", "run time, s",
                                     "level", levels, {})},
        {"damage_dealt.svg", svg::barChart("Damage dealt by source, mean of a run", "damage", dealt)},
        {"damage_taken.svg", svg::barChart("Damage taken by source, mean of a run", "hit points", taken)},
        {"death.svg",
         svg::barChart("Cause of death (" + std::to_string(seeds) + " runs each)", "runs", death)},
    };
    // The first file that fails ends the report, and charts written before it stay in the folder.
    for (const auto& [file, text] : charts)
        if (!writeFile(dir + "/" + file, text)) {
            error = "cannot write " + dir + "/" + file;
            return false;
        }
    // The text is the same for both places and only the path to the charts differs: none for
    // report.md, which lies beside them, and a relative one for the document named by into.
    const auto withCharts = [&](const std::string& prefix) {
        std::string text = md + "\n";
        for (const char* f : {"survival", "level", "damage_dealt", "damage_taken", "death"})
            text += "![" + std::string(f) + "](" + prefix + f + ".svg)\n";
        return text;
    };
    if (!writeFile(dir + "/report.md", withCharts(""))) {
        error = "cannot write " + dir + "/report.md";
        return false;
    }
    if (into.empty()) return true;
    std::ifstream in(into, std::ios::binary);
    // A file that cannot be opened reads as empty text. splice then finds no mark in it, so the
    // call fails before anything is written to that path.
    std::string doc((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto folder = std::filesystem::absolute(into).parent_path();
    // The links have to work from the document's own folder: with dir docs/balance and into
    // docs/notes.md the prefix is balance/. Both paths are made absolute first, since a bare file
    // name has no parent folder to start from.
    const std::string prefix =
        std::filesystem::relative(std::filesystem::absolute(dir), folder).generic_string() + "/";
    if (!splice(doc, withCharts(prefix))) {
        error = into + " has no report marks (" + beginMark + " ... " + endMark + ")";
        return false;
    }
    if (!writeFile(into, doc)) {
        error = "cannot write " + into;
        return false;
    }
    return true;
}

} // namespace pellora

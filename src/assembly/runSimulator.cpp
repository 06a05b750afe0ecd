// runSimulator: building the run scene headless, stepping it with the bot and summing it up.
#include "assembly/runSimulator.h"

#include "assembly/GameSceneTemplate.h"
#include "assembly/RunRecorder.h"
#include "assembly/RunReplay.h"
#include "assembly/runBot.h"
#include "foundation/BaseManager.h"
#include "foundation/DataManager.h"
#include "foundation/EnumHelper.h"
#include "foundation/UserGameData.h"
#include "platform/Backend.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "player/PlayerCtrl.h"
#include "run/GameScene.h"
#include "run/upgradePopup.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

namespace pellora {

namespace {

// Plays one run from start to end on its own engine and turns it into a summary and a replay. A
// bot's run and a replayed one share one path, play, and differ in the feed that gives each step's
// input word, the starting profile and the step limit. play sets process-wide state (store,
// profile, tables, resources) before the scene loads and clears it on each way out, so two runs
// must not overlap in one process.
constexpr double frameStep = 1.0 / 60;
constexpr int gameSceneIndex = 3;

std::string quoted(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f", v);
    return buf;
}

// The snowman's tally as the summary lists it.
std::vector<std::pair<std::string, double>> specialsOf(const SpecialTally& t) {
    std::vector<std::pair<std::string, double>> out;
    // Keys go in enum order and the fixed entries follow, zero or not. The order matters because
    // sameRun compares the lists entry by entry.
    for (int k = 0; k < toInt(SkillKeyList::max); ++k) {
        const auto key = static_cast<SkillKeyList>(k);
        if (t.dealt[key] > 0)
            out.emplace_back("dealt_" + std::string(EnumHelper::EnumToString(key)), t.dealt[key]);
    }
    out.emplace_back("shield_hits", t.shieldHits);
    out.emplace_back("shield_absorbed", t.shieldAbsorbed);
    out.emplace_back("invincible_hits", t.invincibleHits);
    out.emplace_back("wild_peak", t.wildPeak);
    out.emplace_back("vampire_heal", t.vampireHeal);
    out.emplace_back("snowball_freezes", t.snowballFreezes);
    out.emplace_back("criticals", t.criticals);
    out.emplace_back("slows_refused", t.slowsRefused);
    out.emplace_back("rebirths", t.rebirths);
    out.emplace_back("ice_healed", t.iceHealed);
    out.emplace_back("regen_healed", t.regenHealed);
    out.emplace_back("presents_taken", t.presentsTaken);
    // Rounded as the summary prints them, so that a run compares equal to its printed self.
    for (auto& [name, v] : out)
        v = std::floor(v * 1000 + 0.5) / 1000;
    return out;
}

// Each return of play after the tables are asked for comes through here, so the next run starts
// from nothing left by this one.
void clearProcessState() {
    BaseManager::userGameData.reset();
    BaseManager::setStore(nullptr);
    Resources::clear();
    DataManager::clear();
}

} // namespace

std::string SimSummary::json() const {
    return "{\"seed\":" + std::to_string(seed) + ",\"survival_seconds\":" + number(survivalSeconds) +
           ",\"level\":" + std::to_string(level) + ",\"kills\":" + std::to_string(kills) +
           ",\"boss_kills\":" + std::to_string(bossKills) + ",\"coins\":" + std::to_string(coins) +
           ",\"gems\":" + std::to_string(gems) + ",\"cause\":" + quoted(cause) + ",\"skin\":" + quoted(skin) +
           ",\"first_skill\":" + quoted(firstSkill) + ",\"specials\":" + specialsJson() +
           ",\"frames\":" + std::to_string(frames) + ",\"wall_seconds\":" + number(wallSeconds) +
           ",\"median_frame_ms\":" + number(medianFrameMs) + ",\"worst_frame_ms\":" + number(worstFrameMs) +
           "}";
}

std::string SimSummary::specialsJson() const {
    std::string out = "{";
    // The opening brace makes the length 1, so only the first entry goes without a comma; an empty
    // list gives {}.
    for (const auto& [name, v] : specials)
        out += (out.size() > 1 ? "," : "") + quoted(name) + ":" + number(v);
    return out + "}";
}

bool SimSummary::sameRun(const SimSummary& o) const {
    // The doubles can be compared exactly because play and specialsOf have already rounded them to
    // thousandths.
    return seed == o.seed && survivalSeconds == o.survivalSeconds && level == o.level && kills == o.kills &&
           bossKills == o.bossKills && coins == o.coins && gems == o.gems && cause == o.cause &&
           frames == o.frames && skin == o.skin && firstSkill == o.firstSkill && specials == o.specials;
}

SimSummary runSimulator::run(std::uint64_t seed) {
    RunReplay unused;
    return record(seed, unused);
}

SimSummary runSimulator::record(std::uint64_t seed, RunReplay& replay) {
    // Gives one word for each step: the stick while no level-up panel is open, else the index of
    // the bot's pick. It never returns an empty word, so this feed does not end the run itself.
    auto drive = [this](GameScene& gs) -> std::optional<std::uint16_t> {
        upgradePopup* panel = gs.upgrade;
        if (!panel || !panel->gameObject().activeSelf()) return ReplayInput::stick(bot.steer(gs));
        const std::size_t i = bot.pick(gs, *panel);
        // An index past the offers is still sent as the pick but not counted. With three offers,
        // each gets one more in `offered` and the chosen one gets one more in `taken`.
        if (choices && i < panel->Offered().size()) {
            for (SkillKeyList k : panel->Offered())
                choices->offered[k] += 1;
            choices->taken[panel->Offered()[i]] += 1;
        }
        return ReplayInput::pick(i);
    };
    // The default 3600 s at 1/60 s a step comes to about 216000 steps; a longer time is cut at
    // what a replay may hold.
    const auto limit =
        std::min<std::uint64_t>(static_cast<std::uint64_t>(maxSeconds / frameStep), RunReplay::maxSteps);
    SimSummary s = play(seed, nullptr, limit, drive, replay);
    // Set after play, which assigns the whole replay from the recorder and would overwrite it.
    replay.firstSkill = firstSkill ? static_cast<std::uint8_t>(toInt(*firstSkill)) : RunReplay::noSkill;
    return s;
}

SimSummary runSimulator::replay(const RunReplay& replay, RunOutcome& outcome) {
    // play reads the forced skill from the member, so the replay's skill is put there for the run
    // and the caller's own setting goes back afterwards.
    const std::optional<SkillKeyList> ownSkill = firstSkill;
    firstSkill.reset();
    // A value at or past max, such as the mark for no skill, leaves the member empty.
    if (replay.firstSkill < toInt(SkillKeyList::max))
        firstSkill = static_cast<SkillKeyList>(replay.firstSkill);
    std::size_t next = 0;
    // Hands out the recorded words in order, one a call, and an empty one when they run out.
    auto drive = [&replay, &next](GameScene&) -> std::optional<std::uint16_t> {
        if (next >= replay.steps.size()) return std::nullopt;
        return replay.steps[next++];
    };
    RunReplay replayed;
    SimSummary s = play(replay.seed, &replay.profile, replay.steps.size(), drive, replayed);
    outcome = replayed.outcome;
    firstSkill = ownSkill;
    return s;
}

SimSummary runSimulator::play(std::uint64_t seed, const std::string* profile, std::uint64_t limit,
                              const RunInput::Feed& drive, RunReplay& made) {
    using clock = std::chrono::steady_clock;
    SimSummary s;
    s.seed = seed;
    // Stays in the summary when play returns early, so a caller can tell a failed start from a
    // played run.
    s.cause = "no run";
    if (skin) s.skin = EnumHelper::EnumToString(*skin);
    if (firstSkill) s.firstSkill = EnumHelper::EnumToString(*firstSkill);

    const auto begin = clock::now();
    {
        Engine engine(makeBackend ? makeBackend() : makeHeadlessBackend(), EngineOptions{frameStep, seed});
        Resources::setDataDir(dataDir.empty() ? std::string(PELLORA_DEFAULT_DATA_DIR) : dataDir);
        if (!DataManager::LoadTableData()) {
            Log::error("pellora-sim: the data tables did not load");
            clearProcessState();
            return s;
        }
        DataManager::loadCatalogs();
        // The result banks and saves the simulated run: into a store of its own, never the player's.
        BaseManager::setStore(KeyValueStore::open(":memory:"));
        BaseManager::userGameData = std::make_unique<UserGameData>();
        // The simulator's status levels and skin shape only a new profile; a replay's profile
        // brings its own. They must be set before the text is taken below, as the profile is
        // rebuilt from that text.
        if (statusLevels && !profile) {
            BaseManager::userGameData->StatusLevel(*statusLevels);
            BaseManager::userGameData->applyLevel();
        }
        if (skin && !profile) {
            BaseManager::userGameData->Skin(toInt(*skin));
            BaseManager::userGameData->applySkin();
        }
        // A recorded run and its replays start from the profile's text, so they start alike.
        const std::string own = BaseManager::userGameData->getUserData();
        if (const std::string* text = profile ? profile : &own) {
            const auto entity = UserEntity::loadData(*text);
            if (!entity) {
                Log::error("pellora-sim: the replay's profile is unreadable");
                clearProcessState();
                return s;
            }
            BaseManager::userGameData = std::make_unique<UserGameData>();
            BaseManager::userGameData->setUserEntity(*entity);
            // The stats bought with status levels, as the lobby derives them before a run.
            BaseManager::userGameData->applyLevel();
            const int worn = BaseManager::userGameData->Skin();
            // A skin number outside the enum leaves the summary's skin name as it was.
            if (worn >= 0 && worn < toInt(SkinKeyList::max))
                s.skin = EnumHelper::EnumToString(static_cast<SkinKeyList>(worn));
        }
        engine.scenes().registerScene(gameSceneIndex, "GameScene", buildGameScene);
        // Loaded as the lobby loads it, within a step, so the run's clocks restart at the same point
        // of a step as in the game; every step's word, the first included, comes from `drive`.
        RunRecorder::nextRun(seed, drive);
        engine.scenes().LoadSceneAsync(gameSceneIndex);
        // This step starts the scene and is kept out of the frame costs, which are measured only
        // in the loop below.
        engine.step();
        GameObject* holder = GameObject::Find("GameScene");
        GameScene* gs = holder ? holder->GetComponent<GameScene>() : nullptr;
        GameObject* recorderObject = GameObject::Find("runRecorder");
        RunRecorder* recorder = recorderObject ? recorderObject->GetComponent<RunRecorder>() : nullptr;
        if (!gs || !recorder || !gs->StagePlay()) {
            Log::error("pellora-sim: the run did not start");
            clearProcessState();
            return s;
        }

        // Learnt after the first step in recorded and replayed runs alike; another moment would
        // make a replay drift from its recording.
        if (firstSkill) gs->Player()->getSkill(*firstSkill);
        if (invincible) gs->Player()->IsInvinc(true);

        std::vector<double> costs;
        // Caps the memory set aside at 1048576 entries (8 MiB of doubles) however large the limit
        // is; the vector still grows if more are needed.
        costs.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(limit, 1u << 20)));
        bool going = true;
        // The limit counts the input words taken, not the turns of this loop, so the words of the
        // starting step count too.
        while (going && !gs->GameOver() && gs->runInput().words().size() < limit) {
            const auto t0 = clock::now();
            // With drawEvery at 4, a step is drawn when the word count before it is 0, 4, 8 and so
            // on. Testing for 1 or less first also keeps a zero out of the remainder.
            going = engine.step(drawEvery <= 1 || gs->runInput().words().size() % drawEvery == 0);
            costs.push_back(std::chrono::duration<double, std::milli>(clock::now() - t0).count());
            // Both callbacks run after the cost is noted, so their time, such as a shown replay's
            // pacing, is not in the frame times.
            if (watch) watch(*gs);
            if (afterStep && !afterStep()) going = false;
        }
        recorder->finish(*gs);
        made = recorder->replay();
        s.frames = made.steps.size();
        s.cause = gs->GameOver() ? "death" : "time limit";
        // Rounded to thousandths like the specials: 12.34567 becomes 12.346, the value the JSON
        // prints.
        s.survivalSeconds = std::floor(gs->RecordTime() * 1000 + 0.5) / 1000;
        s.level = gs->Lvl();
        s.kills = gs->MobKill();
        s.bossKills = gs->BossKill();
        s.coins = static_cast<int>(gs->CoinCount());
        s.gems = gs->GemCount();
        s.specials = specialsOf(gs->Player()->Tally());
        if (!costs.empty()) {
            s.worstFrameMs = *std::max_element(costs.begin(), costs.end());
            // The median is the element at half the size, the upper of the two middle ones for an
            // even count: 9, 3, 5, 4 gives 5. nth_element reorders the costs, so their order in
            // time is lost from here on.
            const auto mid = costs.begin() + static_cast<std::ptrdiff_t>(costs.size() / 2);
            std::nth_element(costs.begin(), mid, costs.end());
            s.medianFrameMs = *mid;
        }
    }
    // Comes after the block, so the engine is destroyed before the tables, resources and profile
    // are cleared.
    clearProcessState();
    s.wallSeconds = std::chrono::duration<double>(clock::now() - begin).count();
    return s;
}

} // namespace pellora

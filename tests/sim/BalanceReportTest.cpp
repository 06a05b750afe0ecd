// The balance report: its charts, its traces across the workers' pipes, the status levels a
// profile buys, the marked section of a page, and a small report written whole.
#include "sim/balanceReport.h"
#include "foundation/DataManager.h"
#include "foundation/Enums.h"
#include "platform/Log.h"
#include "sim/svgPlot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>

namespace pellora {
namespace {

// Reads the whole file in binary, so the bytes come back unchanged. A file that cannot be opened
// gives an empty string, which then fails the caller's search for its text.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(BalanceCharts, QuantilesInterpolateBetweenOrderStatistics) {
    struct Case {
        std::vector<double> values;
        double q, expected;
    };
    // The values need not be sorted, and an empty list gives 0. The quantile sits at position q *
    // (n - 1) of the sorted values: for 4, 1, 3, 2 and q 0.5 that is 1.5, halfway between 2 and 3,
    // so 2.5. For 0 and 10 at q 0.25 it is 2.5 as well.
    const Case cases[] = {
        {{}, 0.5, 0},         {{7}, 0.5, 7},        {{3, 1, 2}, 0.5, 2},  {{4, 1, 3, 2}, 0.5, 2.5},
        {{4, 1, 3, 2}, 0, 1}, {{4, 1, 3, 2}, 1, 4}, {{0, 10}, 0.25, 2.5},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(svg::quantile(c.values, c.q), c.expected) << c.q;
}

TEST(BalanceCharts, EveryChartIsOneWholeSvgWithItsLabelsEscapedAndTheSameBytesEachTime) {
    // The labels carry the characters that markup reserves, and the second box has no values, so
    // escaping and an empty series are covered in one go.
    const std::vector<svg::Box> boxes{{"a <b> & \"c\"", {1, 2, 3, 400}}, {"empty", {}}};
    const std::vector<svg::Line> lines{{"line & more", {{0, 1}, {10, 2}, {20, 5}}}};
    // The second row has one value fewer than the first, so the chart must also cope with rows of
    // unequal length.
    svg::Bars bars{{"mob_fire", "shot <x>"}, {"one", "two"}, {{1, 2}, {3}}};
    const std::string charts[] = {svg::boxPlot("Boxes", "s", boxes, {{360, 600, "target"}}),
                                  svg::lineChart("Lines", "t", "level", lines, {}),
                                  svg::barChart("Bars", "hp", bars)};
    for (const std::string& c : charts) {
        EXPECT_EQ(c.rfind("<svg xmlns=\"http://www.w3.org/2000/svg\"", 0), 0u);
        // The closing tag and its newline are 7 characters; nothing may follow them.
        EXPECT_EQ(c.substr(c.size() - 7), "</svg>\n");
        // No raw markup characters inside any text: every < opens an element of the chart.
        for (std::size_t at = c.find('<'); at != std::string::npos; at = c.find('<', at + 1))
            EXPECT_TRUE(
                std::regex_search(c.substr(at, 8), std::regex("^</?(svg|rect|line|text|path|circle)")))
                << c.substr(at, 20);
    }
    EXPECT_NE(charts[0].find("a &lt;b&gt; &amp; &quot;c&quot;"), std::string::npos);
    EXPECT_NE(charts[2].find("shot &lt;x&gt;"), std::string::npos);
    EXPECT_EQ(charts[0], svg::boxPlot("Boxes", "s", boxes, {{360, 600, "target"}}));
}

// Fills a trace, sends it through toLine and fromLine, and then feeds fromLine lines that must be
// refused.
TEST(BalanceTraces, ATraceCrossesAPipeLineWholeAndADamagedLineIsRefused) {
    RunTrace t;
    t.seed = 12;
    t.survival = 431.25;
    t.level = 14;
    t.kills = 512;
    t.bossKills = 2;
    t.coins = 600;
    t.firstBoss = 170.5;
    t.levelTimes = {12.5, 30, 61.75};
    t.dealt = {{"snowball", 1234.5}, {"hail", 20}};
    t.taken = {{"mob_deer", 40}, {"shot lightning", 12.5}};
    t.deathBy = "shot lightning";
    t.choices.offered[SkillKeyList::hail] = 3;
    t.choices.taken[SkillKeyList::hail] = 1;
    const std::string line = t.toLine();
    // The newline separates traces on the pipe, so a trace may not contain one itself.
    EXPECT_EQ(line.find('\n'), std::string::npos);
    const auto back = RunTrace::fromLine(line);
    ASSERT_TRUE(back);
    // Writing the parsed trace again compares every field that toLine writes in a single check. A
    // field that toLine left out would go unnoticed, which is why a choice count is also read
    // directly below.
    EXPECT_EQ(back->toLine(), line);
    EXPECT_EQ(back->choices.taken[SkillKeyList::hail], 1);
    // Four kinds of damage: nothing at all, a line cut in half, valid JSON of another shape, and a
    // number replaced by a text.
    for (const std::string& bad :
         {std::string(""), line.substr(0, line.size() / 2), std::string("[1,2]"),
          std::regex_replace(line, std::regex("\"kills\":512"), "\"kills\":\"many\"")})
        EXPECT_FALSE(RunTrace::fromLine(bad)) << bad;
}

TEST(BalanceUpgrades, AProfileBuysHpAndAttInTurnAtTheTablesPrices) {
    Log::setConsoleLevel(LogLevel::error);
    // The prices come from the loaded tables, so they must be in place before upgradesFor is
    // called; they are cleared again at the end of the test.
    ASSERT_TRUE(DataManager::LoadTableData());
    struct Case {
        int coins, hp, att;
    };
    // 1 ap and 1000 coins of its own, 1 ap a 1000 coins; levels 0-4 cost 1 ap, 5-9 cost 2.
    const Case cases[] = {{0, 1, 1}, {999, 1, 1}, {1000, 2, 1}, {8000, 5, 5}, {10000, 6, 5}, {12000, 6, 6}};
    // Worked through: 8000 coins and the 1000 of its own buy 9 ap, with the first one 10, enough
    // for five levels each of hp and att. The sixth level costs 2 ap, so hp gets it at 10000 coins
    // and att at 12000. 999 coins buy no more than 0 do, as a part of 1000 counts for nothing.
    for (const Case& c : cases) {
        const auto levels = balanceReport::upgradesFor(c.coins);
        EXPECT_EQ(levels[toInt(StatusData::hp)], c.hp) << c.coins;
        EXPECT_EQ(levels[toInt(StatusData::att)], c.att) << c.coins;
        EXPECT_EQ(levels[toInt(StatusData::def)], 0);
    }
    DataManager::clear();
}

TEST(BalanceReportPage, TheReportReplacesOnlyTheTextBetweenItsMarks) {
    const std::string b = balanceReport::beginMark, e = balanceReport::endMark;
    std::string doc = "# Balance\nintro\n" + b + "\nold table\n" + e + "\nafter\n";
    ASSERT_TRUE(balanceReport::splice(doc, "new table"));
    EXPECT_EQ(doc, "# Balance\nintro\n" + b + "\nnew table\n" + e + "\nafter\n");
    // The second call works on the result of the first, so it succeeds only if the marks
    // themselves were kept.
    ASSERT_TRUE(balanceReport::splice(doc, "newer"));
    EXPECT_EQ(doc, "# Balance\nintro\n" + b + "\nnewer\n" + e + "\nafter\n");
    for (std::string missing :
         {std::string("no marks"), b + " only the first", e + " " + b + " in the wrong order"}) {
        // splice changes its argument in place, so a copy is needed to show that a refused page is
        // left as it was.
        const std::string before = missing;
        EXPECT_FALSE(balanceReport::splice(missing, "x"));
        EXPECT_EQ(missing, before);
    }
}

// Plays the same four runs, two players with two seeds each, first with one job and then with
// three, and compares the traces one by one.
TEST(BalanceWorkers, TheTracesDoNotDependOnTheNumberOfWorkers) {
    balanceReport report;
    report.maxSeconds = 40;
    std::vector<std::pair<ReportCase, std::uint64_t>> runs;
    for (botSkill s : {botSkill::careful, botSkill::good})
        for (std::uint64_t seed : {1u, 2u})
            runs.emplace_back(ReportCase{"case", s, std::nullopt, std::nullopt}, seed);
    std::string error;
    report.jobs = 1;
    const auto one = report.playAll(runs, error);
    ASSERT_EQ(error, "");
    // Four runs do not divide evenly among three jobs, so the order in which they finish need not
    // be the order in which they were asked for.
    report.jobs = 3;
    const auto three = report.playAll(runs, error);
    ASSERT_EQ(error, "");
    ASSERT_EQ(one.size(), runs.size());
    for (std::size_t i = 0; i < runs.size(); ++i) {
        EXPECT_EQ(one[i].toLine(), three[i].toLine()) << i;
        // The result at an index must belong to the run at that index, whichever worker played it.
        EXPECT_EQ(one[i].seed, runs[i].second);
        // Rules out a match between traces that are equal because nothing happened in them.
        EXPECT_GT(one[i].kills, 0);
    }
}

TEST(BalanceReportPage, ASmallReportWritesItsTablesAndChartsIntoTheMarkedPage) {
    const std::string dir = ::testing::TempDir() + "balance_report_test/charts";
    // Clears what an earlier run of the test left, so that every file found below was written by
    // this one.
    std::filesystem::remove_all(::testing::TempDir() + "balance_report_test");
    std::filesystem::create_directories(dir);
    // The page lies one folder above the charts. The same chart is therefore linked as
    // survival.svg from report.md and as charts/survival.svg from the page.
    const std::string page = ::testing::TempDir() + "balance_report_test/balance.md";
    {
        // The inner block closes the stream, so the page is fully on disk before the report reads
        // it.
        std::ofstream f(page);
        f << "# Balance\n" << balanceReport::beginMark << "\n" << balanceReport::endMark << "\nend\n";
    }
    balanceReport report;
    report.seeds = 2;
    report.skinSeeds = 3;
    report.maxSeconds = 30;
    report.jobs = 2;
    report.into = page;
    std::string error;
    ASSERT_TRUE(report.write(dir, error)) << error;
    const std::string md = readFile(dir + "/report.md");
    for (const char* part :
         {"| careful, new profile |", "| good, new profile |", "| good, upgraded |", "| rockman |",
          "| iceshield |", "median survival 6:00 to 10:00", "](survival.svg)"})
        EXPECT_NE(md.find(part), std::string::npos) << part;
    EXPECT_EQ(md.find("| dragonman |"), std::string::npos) << "a skin not offered is not measured";
    for (const char* chart : {"survival", "level", "damage_dealt", "damage_taken", "death"})
        EXPECT_EQ(readFile(dir + "/" + chart + ".svg").rfind("<svg", 0), 0u) << chart;
    const std::string doc = readFile(page);
    EXPECT_NE(doc.find("](charts/survival.svg)"), std::string::npos)
        << "charts linked from the page's folder";
    EXPECT_NE(doc.find("| good, new profile |"), std::string::npos);
    // The text after the end mark must survive the replacement; "end" and its newline are 4
    // characters.
    EXPECT_EQ(doc.substr(doc.size() - 4), "end\n");
}

} // namespace
} // namespace pellora

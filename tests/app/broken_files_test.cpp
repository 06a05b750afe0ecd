// Broken files as a player's machine may have them, one per reader and kind of damage: each stops a
// headless start with a non-zero code and an error naming the file, the place and the problem, and
// the device store is left byte for byte as it was.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// code is the exit status, or -1 when no pipe was opened or the command did not exit normally;
// output holds the standard and error streams together.
struct Outcome {
    int code;
    std::string output;
};

// The command goes through the shell, so args are split at spaces and error messages join the
// output through 2>&1.
Outcome runGame(const std::string& args) {
    const std::string command = std::string(PELLORA_BUILD_DIR) + "/pellora " + args + " 2>&1";
    Outcome o{-1, {}};
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return o;
    std::array<char, 512> buffer{};
    // fgets takes at most 511 characters at a time; a longer line arrives in pieces that are
    // joined again here. Reading to the end keeps the game from blocking on a full pipe.
    while (fgets(buffer.data(), buffer.size(), pipe))
        o.output += buffer.data();
    // pclose waits for the command to end and gives its wait status, from which the exit code
    // still has to be taken.
    const int status = pclose(pipe);
    o.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return o;
}

// Binary mode keeps the bytes as they are, for the store comparison and for putting files back. A
// file that cannot be opened reads as an empty string.
std::string readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void writeAll(const fs::path& file, const std::string& text) {
    // The temporary stream is closed at the end of this statement, so the text is on file before
    // the game is started.
    std::ofstream(file, std::ios::binary) << text;
}

// Replaces the first `from` in the file with `to`.
void replaceIn(const fs::path& file, const std::string& from, const std::string& to) {
    std::string text = readAll(file);
    const auto at = text.find(from);
    // A pattern that is no longer in the shipped data fails the test here instead of leaving the
    // file sound. The assertion leaves just this function; the caller goes on.
    ASSERT_NE(at, std::string::npos) << from << " not in " << file;
    text.replace(at, from.size(), to);
    writeAll(file, text);
}

// One case: the damage function gets the full path of the file in the copied data folder, and the
// error must appear somewhere in the game's output.
struct Damage {
    const char* name;
    const char* file; // under the data folder
    std::function<void(const fs::path&)> damage;
    const char* error; // a part of the error text
};

// The data copy, the save folder and the store bytes are static, made once for the suite, so every
// case starts from the same sound state.
class BrokenFiles : public ::testing::Test {
protected:
    static inline fs::path root;
    static inline fs::path data;
    static inline fs::path save;
    static inline std::string storeBytes;

    static void SetUpTestSuite() {
        // The process id keeps test programs running at the same time out of each other's folders.
        root = fs::temp_directory_path() / ("pellora-broken-" + std::to_string(::getpid()));
        data = root / "data";
        save = root / "save";
        fs::create_directories(save);
        fs::copy(PELLORA_DEFAULT_DATA_DIR, data, fs::copy_options::recursive);
        // A first, sound start leaves the store as a player's machine has it.
        const Outcome first = runGame(args());
        // Shows that the undamaged copy starts, so a later failure can be put down to the damage.
        ASSERT_EQ(first.code, 0) << first.output;
        storeBytes = readAll(save / "store.db");
        // readAll gives an empty string for a missing file too, so without this check a store that
        // was never made would compare as unchanged.
        ASSERT_FALSE(storeBytes.empty());
    }
    static void TearDownTestSuite() { fs::remove_all(root); }

    // 150 frames of 0.016 s make 2.4 s of game time. The sound start and the damaged ones use the
    // same arguments, so they differ in the data alone.
    static std::string args() {
        // Past the team logo (1.5 s), so the logo scene has read every file.
        return "--headless --frames 150 --fixed-dt 0.016 --seed 1 --data " + data.string() + " --save-dir " +
               save.string();
    }
};

TEST_F(BrokenFiles, EachStopsTheHeadlessStartNamingTheFaultAndLeavesTheStore) {
    const Damage cases[] = {
        {"a word in a numeric cell", "tables/monster.csv",
         [](const fs::path& f) { replaceIn(f, "mob_fire,불꽃,10,", "mob_fire,불꽃,abc,"); },
         "monster.csv: row \"mob_fire\", column \"hp\": \"abc\" is not an integer"},
        {"an unknown skin effect", "tables/skin.csv",
         [](const fs::path& f) { replaceIn(f, "TRUE,standard,0,n,n,n,", "TRUE,standard,0,n,n,glow,"); },
         "skin.csv: row \"snowman\", column \"typeF\": \"glow\" is no skin effect"},
        {"an empty table", "tables/quest.csv", [](const fs::path& f) { writeAll(f, ""); },
         "quest.csv: no header row"},
        {"a missing table", "tables/enproj.csv", [](const fs::path& f) { fs::remove(f); },
         "enproj.csv: cannot be read"},
        {"an unclosed quote", "tables/boss.csv",
         [](const fs::path& f) { writeAll(f, readAll(f) + "boss_x,\"1,2\n"); }, "quoted cell is not closed"},
        {"a table without a row", "tables/status.csv",
         [](const fs::path& f) { writeAll(f, "key,hp,att,def,hpgen,cool,exp,coin,skin\n"); },
         "status.csv: row \"origin\" is missing"},
        {"a recipe number beyond a double", "audio/Lobby.json",
         [](const fs::path& f) { replaceIn(f, "\"peak\": 0.45", "\"peak\": 1e309"); },
         "Lobby.json: a number is out of range"},
        {"a recipe number out of its range", "audio/Lobby.json",
         [](const fs::path& f) { replaceIn(f, "\"peak\": 0.45", "\"peak\": 7"); },
         "Lobby.json: peak: 7 is outside 0.01 to 1"},
        {"a recipe cut short", "audio/Lobby.json",
         [](const fs::path& f) { writeAll(f, readAll(f).substr(0, 40)); }, "Lobby.json: not valid JSON"},
        {"a picture width of a dot", "art/sprite/skills/att.svg",
         [](const fs::path& f) { replaceIn(f, "width=\"128\"", "width=\".\""); },
         "att.svg: width \".\" is not a size"},
        {"a picture viewBox of dots", "art/sprite/skills/att.svg",
         [](const fs::path& f) {
             // width and height go as well, so the viewBox is the one place left to take a size
             // from.
             replaceIn(f, "width=\"128\" height=\"128\" viewBox=\"0 0 128 128\"", "viewBox=\"0 0 10 ..\"");
         },
         "att.svg: viewBox \"0 0 10 ..\" is not four numbers with a usable size"},
        {"a picture width of 46 digits", "art/sprite/skills/att.svg",
         [](const fs::path& f) { replaceIn(f, "width=\"128\"", "width=\"" + std::string(46, '9') + "\""); },
         "att.svg: width \"9999999999"},
        {"a picture without a size", "art/sprite/skills/att.svg",
         [](const fs::path& f) {
             // Takes out all three attributes that could give a size and leaves a valid one in
             // their place, so the file still parses as a picture.
             replaceIn(f, "width=\"128\" height=\"128\" viewBox=\"0 0 128 128\"", "fill=\"none\"");
         },
         "att.svg: no size"},
        {"a rig cut short", "rigs/sample.json",
         [](const fs::path& f) { writeAll(f, readAll(f).substr(0, 200)); },
         "sample.json: [json.exception.parse_error.101] parse error at line 8"},
        {"a rig bone with a misspelt field", "rigs/sample.json",
         [](const fs::path& f) { replaceIn(f, "{ \"name\": \"root\" }", "{ \"nome\": \"root\" }"); },
         "sample.json: bones[0]: unknown field \"nome\""},
        {"settings that are not JSON", "settings.json",
         [](const fs::path& f) { writeAll(f, "{\"server_url\": "); }, "settings.json is not valid JSON"},
        {"a setting of the wrong kind", "settings.json",
         [](const fs::path& f) { writeAll(f, "{\"server_url\": 5}"); }, "\"server_url\" must be a string"},
    };
    for (const Damage& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = data / c.file;
        const bool existed = fs::exists(file);
        // Kept before the damage, because one case deletes its file and others overwrite it whole.
        const std::string original = existed ? readAll(file) : std::string();
        c.damage(file);
        const Outcome o = runGame(args());
        // These checks are EXPECT and not ASSERT so that a failing case still reaches the line
        // that puts its file back.
        EXPECT_NE(o.code, 0) << o.output;
        EXPECT_NE(o.output.find(c.error), std::string::npos) << o.output;
        EXPECT_EQ(readAll(save / "store.db"), storeBytes);
        // Without this the earlier fault would still stop the next start and hide the new one.
        // Several cases also share a file, such as Lobby.json, and look for its original text.
        if (existed) writeAll(file, original);
    }
}

} // namespace

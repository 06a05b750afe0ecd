// The game's entry point: reads the command line and the settings, checks the data folder, opens
// the device store and the window (or the headless backend), and runs the frame loop from the
// base scene.
#include "app/HeadlessBotPlay.h"
#include "app/LaunchOptions.h"
#include "app/ReplayWatch.h"
#include "app/SaveFolderLock.h"
#include "app/SceneList.h"
#include "app/SoundOutput.h"
#include "assembly/RunRecorder.h"
#include "foundation/BaseManager.h"
#include "platform/Application.h"
#include "platform/Backend.h"
#include "platform/Engine.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/ReadFaults.h"
#include "platform/Renderer.h"
#include "platform/Resources.h"
#include "platform/Settings.h"
#include "platform/audio/Audio.h"

#include <cstdio>
#include <filesystem>
#include <memory>

#include <unistd.h>

using namespace pellora;

namespace {

int fail(const std::string& message, int code = 1) {
    std::fprintf(stderr, "pellora: %s\n", message.c_str());
    return code;
}

} // namespace

int main(int argc, char** argv) {
    std::string error;
    auto options = LaunchOptions::parse(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) return fail(error + " (see --help)", 2);
    if (options->help) {
        std::fputs(LaunchOptions::usage(), stdout);
        return 0;
    }
    if (options->version) {
        std::printf("pellora %s\n", Application::version());
        return 0;
    }

    namespace fs = std::filesystem;
    std::string dataDir = options->dataDir.empty() ? Resources::dataDir() : options->dataDir;
    std::error_code ec;
    if (!fs::is_directory(dataDir, ec)) return fail("data folder " + dataDir + " not found");
    if (!fs::is_directory(fs::path(dataDir) / "tables", ec) ||
        !fs::is_directory(fs::path(dataDir) / "art", ec))
        return fail("data folder " + dataDir + " has no tables/ or art/ folder");
    Resources::setDataDir(dataDir);

    std::string settingsFile = options->settingsFile;
    if (settingsFile.empty() && fs::exists(fs::path(dataDir) / "settings.json"))
        settingsFile = (fs::path(dataDir) / "settings.json").string();
    if (!settingsFile.empty()) {
        auto settings = Settings::load(settingsFile, error);
        if (!settings) return fail(error);
        Settings::setCurrent(*settings);
    }

    if (!options->saveDir.empty()) Application::setPersistentDataPath(options->saveDir);
    std::string saveDir = Application::persistentDataPath();
    if (!fs::is_directory(saveDir, ec)) return fail("save folder " + saveDir + " cannot be made");
    // A second instance never writes into the running game's store and log: a window stops, a
    // headless run (a screenshot taken during play) works in a folder of its own.
    auto lock = std::make_unique<SaveFolderLock>(saveDir);
    std::string privateDir;
    if (!lock->held()) {
        if (!options->headless)
            return fail("another Pellora is running on the save folder " + saveDir +
                        "; close it or start this one with --save-dir DIR");
        privateDir = (fs::temp_directory_path() / ("pellora-" + std::to_string(::getpid()))).string();
        fs::create_directories(privateDir, ec);
        std::fprintf(stderr,
                     "pellora: %s is in use by another instance; this run keeps its store and log in %s\n",
                     saveDir.c_str(), privateDir.c_str());
        Application::setPersistentDataPath(privateDir);
        saveDir = privateDir;
        lock = std::make_unique<SaveFolderLock>(saveDir);
    }
    Log::toFile((fs::path(saveDir) / "pellora.log").string());
    auto store =
        KeyValueStore::openOrSetAside((fs::path(saveDir) / "store.db").string(), BaseManager::storeSetAside);
    if (!store) return fail("the device store in " + saveDir + " cannot be opened");
    BaseManager::setStore(std::move(store));

    std::unique_ptr<Backend> backend;
    const bool bot = options->botRuns > 0;
    if (bot) {
        const bool drawing = !options->screenshot.empty();
        backend = HeadlessBotPlay::makeBackend(drawing ? options->width : 0, drawing ? options->height : 0);
    } else if (options->headless) {
        bool drawing = !options->screenshot.empty();
        backend = makeHeadlessBackend(drawing ? options->width : 0, drawing ? options->height : 0);
    } else {
        backend = makeSdlBackend(WindowOptions{options->width, options->height, "Pellora"});
    }
    if (!backend) return fail("cannot start the display (is there one? try --headless)");

    // Headless runs are silent; a window plays through SDL_mixer when an output device opens.
    std::unique_ptr<AudioDevice> audio;
    if (!options->headless && soundOutputPresent()) audio = makeSdlAudioDevice();
    if (!options->headless && !audio) Log::info("no sound output on this machine: the game plays silent");
    Audio::setDevice(audio ? std::move(audio) : makeSilentAudioDevice());

    if (!options->replay.empty()) {
        const int code = watchReplay(options->replay, options->replaySpeed, std::move(backend), error);
        Audio::setDevice(nullptr);
        return code == 0 ? 0 : fail(error.empty() ? "the replay's run did not start" : error, code);
    }

    // Every run played is kept as a replay beside the store, the newest few (RunRecorder).
    RunRecorder::keepIn((fs::path(saveDir) / "replays").string());

    // A window steps the game at a fixed 60 steps a second whatever the display's rate; headless
    // runs step once a frame, on the real clock unless --fixed-dt is given; a bot's runs step at
    // the fixed 60 steps a second of the game's logic, as fast as the machine goes.
    EngineOptions engineOptions;
    engineOptions.fixedStep =
        options->fixedDt > 0 ? options->fixedDt : (options->headless && !bot ? 0 : 1.0 / 60);
    engineOptions.seed =
        options->seedGiven ? options->seed : static_cast<std::uint64_t>(backend->clock() * 1e6);
    Engine engine(std::move(backend), engineOptions);
    Log::info("Pellora {} starting", Application::version());
    registerGameScenes(engine.scenes());
    engine.scenes().LoadScene(0);

    int code = 0;
    long frames = options->frames > 0 ? options->frames : (options->headless ? 300 : -1);
    if (bot)
        code = HeadlessBotPlay(engine, options->botRuns, options->screenshot).play();
    else if (options->headless)
        engine.run(frames);
    else
        engine.runAtFixedRate(frames);

    // A headless run is a check of the game's files: a damaged table, recipe, picture or rig fails it.
    if (options->headless)
        for (const std::string& fault : ReadFaults::all())
            code = fail(fault);
    if (!options->screenshot.empty() && !bot) {
        Renderer* renderer = engine.renderer();
        if (!renderer || !renderer->saveScreenshot(options->screenshot))
            code = fail("cannot write the screenshot " + options->screenshot);
        else
            Log::info("screenshot written to {}", options->screenshot);
    }
    engine.scenes().unloadAll();
    Audio::setDevice(nullptr);
    if (!privateDir.empty()) fs::remove_all(privateDir, ec);
    return code;
}

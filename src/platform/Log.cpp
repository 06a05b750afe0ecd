#include "Log.h"

#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <mutex>

namespace pellora {

namespace {

constexpr std::size_t kLogFileBytes = 4 * 1024 * 1024;
constexpr std::size_t kLogFilesKept = 5;

spdlog::level::level_enum toSpd(LogLevel level) {
    switch (level) {
    case LogLevel::debug:
        return spdlog::level::debug;
    case LogLevel::info:
        return spdlog::level::info;
    case LogLevel::warn:
        return spdlog::level::warn;
    case LogLevel::error:
        return spdlog::level::err;
    }
    return spdlog::level::info;
}

struct LogState {
    std::mutex mutex;
    std::shared_ptr<spdlog::logger> logger;
    std::shared_ptr<spdlog::sinks::stderr_color_sink_mt> console;
    std::vector<std::vector<std::string>*> captures;

    LogState() {
        console = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
        console->set_level(spdlog::level::info);
        logger = std::make_shared<spdlog::logger>("pellora", console);
        logger->set_level(spdlog::level::debug);
        logger->set_pattern("[%H:%M:%S.%e] [%l] %v");
    }
};

LogState& state() {
    static LogState s;
    return s;
}

} // namespace

void Log::write(LogLevel level, std::string_view line) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    for (auto* capture : s.captures)
        capture->emplace_back(line);
    s.logger->log(toSpd(level), "{}", line);
}

void Log::toFile(const std::string& path) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    try {
        // Each start moves the earlier logs one name on (pellora.1.log ... pellora.5.log), so a crashed
        // start's log survives the next start; a long session rolls over at the size limit as well.
        auto file =
            std::make_shared<spdlog::sinks::rotating_file_sink_mt>(path, kLogFileBytes, kLogFilesKept, true);
        file->set_level(spdlog::level::debug);
        s.logger->sinks().push_back(file);
        // Every line reaches the file as it is written, so a crash keeps the lines before it.
        s.logger->flush_on(spdlog::level::debug);
    } catch (const spdlog::spdlog_ex& e) {
        s.logger->warn("cannot write the log file {}: {}", path, e.what());
    }
}

void Log::setConsoleLevel(LogLevel level) {
    state().console->set_level(toSpd(level));
}

LogCapture::LogCapture() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.captures.push_back(&lines_);
}

LogCapture::~LogCapture() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    std::erase(s.captures, &lines_);
}

bool LogCapture::contains(std::string_view line) const {
    return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
}

} // namespace pellora

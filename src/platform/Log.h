// The developer log. Lines go to spdlog (standard error and, once configured, a log file);
// nothing written here ever reaches the player. Tests can capture the lines with LogCapture.
#pragma once

#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pellora {

enum class LogLevel { debug, info, warn, error };

namespace Log {
void write(LogLevel level, std::string_view line);
// Sends the log to a file as well as standard error (the game does this at start). Each line is
// flushed as it is written; the file is rotated at every call (the last five logs are kept as
// name.1.ext ... name.5.ext) and when it grows past 4 MB.
void toFile(const std::string& path);
// Sets the lowest level written to standard error (tests keep it quiet with warn).
void setConsoleLevel(LogLevel level);

// A line without arguments is written as it stands, without a formatted copy: the field's objects
// log from within the frame, which allocates nothing.
inline void debug(std::string_view line) {
    write(LogLevel::debug, line);
}
inline void info(std::string_view line) {
    write(LogLevel::info, line);
}
inline void warn(std::string_view line) {
    write(LogLevel::warn, line);
}
inline void error(std::string_view line) {
    write(LogLevel::error, line);
}
template <typename... Args> void debug(fmt::format_string<Args...> f, Args&&... a) {
    write(LogLevel::debug, fmt::format(f, std::forward<Args>(a)...));
}
template <typename... Args> void info(fmt::format_string<Args...> f, Args&&... a) {
    write(LogLevel::info, fmt::format(f, std::forward<Args>(a)...));
}
template <typename... Args> void warn(fmt::format_string<Args...> f, Args&&... a) {
    write(LogLevel::warn, fmt::format(f, std::forward<Args>(a)...));
}
template <typename... Args> void error(fmt::format_string<Args...> f, Args&&... a) {
    write(LogLevel::error, fmt::format(f, std::forward<Args>(a)...));
}
} // namespace Log

// Collects every log line written while it lives (all levels), for tests of diagnostic lines.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    const std::vector<std::string>& lines() const { return lines_; }
    bool contains(std::string_view line) const;
    void clear() { lines_.clear(); }

private:
    std::vector<std::string> lines_;
};

} // namespace pellora

// FileWrite: writing a whole file and knowing that it was written.
//
// A buffered write can fail late: on a full disk the bytes are accepted and the error appears only
// when the buffer is flushed or the file closed. writeWholeFile checks every step, and on failure
// removes the partial file (a regular file only) so no broken file is left looking like a good one.
#pragma once

#include <string>
#include <string_view>

namespace pellora {

// Writes `bytes` to `path`, replacing it. False with `error` set (the system's reason) on failure.
bool writeWholeFile(const std::string& path, std::string_view bytes, std::string& error);

} // namespace pellora

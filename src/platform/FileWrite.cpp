// Checked whole-file writes; see FileWrite.h.
#include "platform/FileWrite.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace pellora {

bool writeWholeFile(const std::string& path, std::string_view bytes, std::string& error) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        error = std::strerror(errno);
        return false;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // The flush stands left of `&&` so that it runs even after a short write.
    ok = std::fflush(file) == 0 && ok;
    // errno is copied before fclose can overwrite it; a failed close gives the reason only when
    // nothing failed earlier.
    int reason = ok ? 0 : errno;
    if (std::fclose(file) != 0 && ok) {
        ok = false;
        reason = errno;
    }
    if (ok) return true;
    error = std::strerror(reason);
    std::error_code ec;
    // The type test keeps a device or pipe given as `path` from being deleted.
    if (std::filesystem::is_regular_file(path, ec)) std::filesystem::remove(path, ec);
    return false;
}

} // namespace pellora

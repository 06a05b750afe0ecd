// The process-wide list of faults found in the game's files; see ReadFaults.h.
#include "platform/ReadFaults.h"

#include "platform/Log.h"

#include <mutex>

namespace pellora::ReadFaults {

namespace {

struct List {
    std::mutex mutex;
    std::vector<std::string> faults;
};

// Built on first use; C++ runs this initialisation once even when threads race to it.
List& list() {
    static List l;
    return l;
}

} // namespace

void report(const std::string& text) {
    // Logged before the lock is taken, so the list's mutex is not held during logging.
    Log::error("{}", text);
    auto& l = list();
    std::lock_guard lock(l.mutex);
    l.faults.push_back(text);
}

std::vector<std::string> all() {
    auto& l = list();
    std::lock_guard lock(l.mutex);
    // Copied under the lock, so callers can walk the result while others report.
    return l.faults;
}

bool any() {
    auto& l = list();
    std::lock_guard lock(l.mutex);
    return !l.faults.empty();
}

void clear() {
    auto& l = list();
    std::lock_guard lock(l.mutex);
    l.faults.clear();
}

} // namespace pellora::ReadFaults

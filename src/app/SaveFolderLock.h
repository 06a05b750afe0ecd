// SaveFolderLock: one running game per save folder. The folder's device store and log belong to
// the game that took the lock; a second instance started on the same folder learns that it is
// taken instead of writing into the first one's profile and log.
#pragma once

#include <string>

namespace pellora {

class SaveFolderLock {
public:
    // Takes the lock file "pellora.lock" in `folder`; held() tells whether it was free.
    explicit SaveFolderLock(const std::string& folder);
    ~SaveFolderLock();
    SaveFolderLock(const SaveFolderLock&) = delete;
    SaveFolderLock& operator=(const SaveFolderLock&) = delete;

    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

} // namespace pellora

// Saves the profile to a device store over and over until killed: save number i carries i coins and
// i as its last server time. After each save that the store confirmed it prints "saved i" on its own
// line, so a test that kills it knows which profile was last written in full.
#include "foundation/DataManager.h"
#include "foundation/UserGameData.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"

#include <cstdio>

int main(int argc, char** argv) {
    using namespace pellora;
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s STORE_PATH\n", argv[0]);
        return 2;
    }
    Log::setConsoleLevel(LogLevel::error);
    if (!DataManager::LoadTableData()) return 3;
    auto store = KeyValueStore::open(argv[1]);
    if (!store) return 4;
    UserGameData profile;
    profile.NickName("크래시 테스트 눈사람의 아주 긴 닉네임");
    for (int i = 1;; ++i) {
        profile.Coin(i);
        profile.LastSave(i);
        profile.WholeAccessTime(i);
        if (!profile.saveOffLineData(*store)) return 5;
        std::printf("saved %d\n", i);
        std::fflush(stdout);
    }
}

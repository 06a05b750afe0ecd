// ArtFolder: a data folder of the test's own holding one art folder, in use while the object
// lives (the previous data folder and an empty cache come back after). One per process, since
// CTest runs tests of one program side by side.
#pragma once

#include "platform/Resources.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace pellora::test {

class ArtFolder {
public:
    // `folder` is the art folder under art/ ("ui", "test") that svg() writes into.
    ArtFolder(const std::string& name, std::string folder)
        : dir_(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()))),
          folder_(std::move(folder)) {
        std::filesystem::create_directories(dir_ / "art" / folder_);
        Resources::clear();
        Resources::setDataDir(dir_.string());
    }
    ~ArtFolder() {
        Resources::clear();
        Resources::setDataDir(previous_);
        std::filesystem::remove_all(dir_);
    }
    ArtFolder(const ArtFolder&) = delete;
    ArtFolder& operator=(const ArtFolder&) = delete;

    // Writes art/<folder>/<name>.svg.
    void svg(const std::string& name, const std::string& text) const {
        std::ofstream(dir_ / "art" / folder_ / (name + ".svg")) << text;
    }

private:
    std::filesystem::path dir_;
    std::string folder_;
    std::string previous_ = Resources::dataDir();
};

} // namespace pellora::test

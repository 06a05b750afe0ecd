/*
 * Keeps one process-wide store of object factories and of sprites read from SVG files. A sprite
 * request goes from the cache to the file, whose header gives the size and optional slicing
 * borders, and the outcome is cached under its path. A folder request lists the SVG files and
 * passes each through the single-sprite lookup, so both ways share one cache. The data folder
 * should be set before the first sprite request, because cached results are not looked up again.
 */
#include "Resources.h"

#include "GameObject.h"
#include "Log.h"
#include "ReadFaults.h"
#include "SvgHeader.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace pellora {

namespace fs = std::filesystem;

namespace {

struct Store {
    std::string dataDir = PELLORA_DEFAULT_DATA_DIR;
    std::map<std::string, Resources::Factory, std::less<>> templates;
    std::map<std::string, Sprite, std::less<>> sprites;
    std::map<std::string, std::vector<Sprite>, std::less<>> folders;
};

// The static is built on first call, so a template registered during static initialisation already
// finds a constructed store.
Store& store() {
    static Store s;
    return s;
}

// Reads the border insets of `data-slice` (see Sprite.h); false when the value is malformed or
// the borders overlap.
bool readSlice(const std::string& value, SpriteData& data) {
    std::istringstream in(value);
    std::vector<float> v;
    float f = 0;
    while (in >> f)
        v.push_back(f);
    in >> std::ws;
    // The loop ends at the first thing that is not a number. Only a value read to its end leaves
    // eof set, so "4 x" is refused, as are an empty value and a fifth number.
    if (!in.eof() || v.empty() || v.size() > 4 ||
        std::any_of(v.begin(), v.end(), [](float x) { return x < 0; }))
        return false;
    // Missing values are filled in from those given, in the order top, right, bottom, left: "4 8"
    // gives top 4, right 8, bottom 4, left 8.
    const float top = v[0], right = v.size() > 1 ? v[1] : top, bottom = v.size() > 2 ? v[2] : top,
                left = v.size() > 3 ? v[3] : right;
    // Borders may meet but not overlap: at width 20, left 10 and right 10 pass, while 12 and 12 do
    // not.
    if (left + right > data.width || top + bottom > data.height) return false;
    data.border = {left, top, right, bottom};
    return true;
}

// Reads the size of an SVG picture from its root element and its slicing borders; false with
// `error` naming the fault when the header is unreadable.
bool readSvgRoot(const fs::path& file, SpriteData& data, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot be read";
        return false;
    }
    std::string head(2048, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    // A file shorter than the buffer ends the read early; gcount cuts off the unused zero bytes
    // before parsing.
    head.resize(static_cast<size_t>(in.gcount()));
    const auto header = parseSvgHeader(head, error);
    if (!header) return false;
    data.width = header->width;
    data.height = header->height;
    // Width and height must be set by now, since readSlice checks against them. A bad slice leaves
    // the border untouched and the picture still loads.
    if (header->slice && !readSlice(*header->slice, data))
        Log::warn("sprite {} has an unusable data-slice \"{}\"; it is drawn unsliced", data.path,
                  *header->slice);
    return true;
}

Sprite loadFile(const fs::path& file, const std::string& path) {
    auto data = std::make_shared<SpriteData>();
    data->name = file.stem().string();
    data->path = path;
    data->file = file.string();
    std::string error;
    if (!readSvgRoot(file, *data, error)) {
        ReadFaults::report("picture " + data->file + ": " + error);
        return nullptr;
    }
    return data;
}

} // namespace

void Resources::setDataDir(const std::string& dir) {
    store().dataDir = dir;
}
const std::string& Resources::dataDir() {
    return store().dataDir;
}

void Resources::registerTemplate(const std::string& path, Factory factory) {
    store().templates[path] = std::move(factory);
}

bool Resources::hasTemplate(const std::string& path) {
    return store().templates.contains(path);
}

std::vector<std::string> Resources::templatePaths() {
    std::vector<std::string> paths;
    for (const auto& [path, factory] : store().templates)
        paths.push_back(path);
    return paths;
}

GameObject* Resources::Instantiate(const std::string& path, GameObject* parent) {
    auto it = store().templates.find(path);
    if (it == store().templates.end()) {
        Log::warn("no template at {}", path);
        return nullptr;
    }
    return it->second(parent);
}

Sprite Resources::LoadSprite(const std::string& path) {
    if (path.empty()) return nullptr; // no picture asked for: a plain-colour image
    auto& s = store();
    if (auto it = s.sprites.find(path); it != s.sprites.end()) return it->second;
    fs::path file = fs::path(s.dataDir) / "art" / (path + ".svg");
    Sprite sprite;
    if (fs::exists(file))
        sprite = loadFile(file, path);
    else
        Log::warn("no sprite at {}", path);
    // Failures are cached too, so a missing or unreadable picture is reported once and not looked
    // for again until clear().
    s.sprites[path] = sprite;
    return sprite;
}

std::vector<Sprite> Resources::LoadAllSprites(const std::string& folder) {
    auto& s = store();
    if (auto it = s.folders.find(folder); it != s.folders.end()) return it->second;
    std::vector<Sprite> out;
    fs::path dir = fs::path(s.dataDir) / "art" / folder;
    std::error_code ec;
    if (fs::is_directory(dir, ec)) {
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(dir, ec))
            if (entry.path().extension() == ".svg") files.push_back(entry.path());
        // Directory iteration has no defined order, so sorting is what makes the result
        // repeatable.
        std::sort(files.begin(), files.end());
        for (const auto& f : files)
            if (Sprite sp = LoadSprite(folder + "/" + f.stem().string())) out.push_back(sp);
    } else {
        Log::warn("no sprite folder {}", folder);
    }
    s.folders[folder] = out;
    return out;
}

// The data folder is kept, so sprites can be loaded again straight away, but templates must be
// registered anew.
void Resources::clear() {
    auto& s = store();
    s.templates.clear();
    s.sprites.clear();
    s.folders.clear();
}

} // namespace pellora

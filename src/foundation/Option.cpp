// Option's JSON form.
#include "foundation/Option.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace pellora {

std::string Option::saveData() const {
    nlohmann::ordered_json j;
    j["BgmVol"] = BgmVol;
    j["SfxVol"] = SfxVol;
    j["StickMode"] = static_cast<int>(stickMode);
    j["ReducedMotion"] = ReducedMotion;
    return j.dump();
}

std::optional<Option> Option::loadData(std::string_view text) {
    // With exceptions off, broken text comes back as a discarded value, which the next line turns
    // away along with valid JSON that is not an object.
    const auto j = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) return std::nullopt;
    Option o;
    for (auto [name, slot] : {std::pair{"BgmVol", &o.BgmVol}, std::pair{"SfxVol", &o.SfxVol}}) {
        const auto it = j.find(name);
        if (it == j.end()) continue;
        // A member of the wrong type rejects the whole text, while a missing one only keeps its
        // default.
        if (!it->is_number()) return std::nullopt;
        *slot = std::clamp(it->get<float>(), 0.0f, 1.0f);
    }
    if (const auto it = j.find("StickMode"); it != j.end()) {
        if (!it->is_number_integer()) return std::nullopt;
        // The range is tested on the plain int before the cast, so a stored -1 never becomes a
        // StickMode.
        const int mode = it->get<int>();
        o.stickMode = mode >= 0 && mode < stickModeCount ? static_cast<StickMode>(mode) : StickMode::floating;
    }
    if (const auto it = j.find("ReducedMotion"); it != j.end()) {
        if (!it->is_boolean()) return std::nullopt;
        o.ReducedMotion = it->get<bool>();
    }
    return o;
}

} // namespace pellora

// Option: the player's options kept on the device under the store key "option": the two sound
// volumes, where the run's stick stands and the reduced-motion switch (no camera shake, no hit
// flashes).
//
// The JSON is {"BgmVol":v,"SfxVol":v,"StickMode":n,"ReducedMotion":b}. Reading keeps the default of
// a missing member (so options saved before the stick and motion choices read as before), clamps
// volumes into 0..1, reads a stick mode out of range as floating and reports an unreadable text as
// a value (the caller keeps its options); nothing throws.
#pragma once

#include "platform/ui/StickMode.h"

#include <optional>
#include <string>
#include <string_view>

namespace pellora {

struct Option {
    static constexpr std::string_view storeKey = "option";

    float BgmVol = 1.0f;
    float SfxVol = 1.0f;
    StickMode stickMode = StickMode::floating;
    bool ReducedMotion = false;

    std::string saveData() const;
    static std::optional<Option> loadData(std::string_view text);
};

} // namespace pellora

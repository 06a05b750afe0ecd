// Option: the two sound volumes kept on the device under the store key "option".
//
// The JSON is {"BgmVol":v,"SfxVol":v}. Reading keeps the default of a missing member, clamps volumes
// into 0..1 and reports an unreadable text as a value (the caller keeps its options); nothing throws.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pellora {

struct Option {
    static constexpr std::string_view storeKey = "option";

    float BgmVol = 1.0f;
    float SfxVol = 1.0f;

    std::string saveData() const;
    static std::optional<Option> loadData(std::string_view text);
};

} // namespace pellora

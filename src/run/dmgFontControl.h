// dmgFontControl: one pooled floating number (damage, healing, shield, pick-up bonus). It is a
// world-space text: it rises one unit per second and frees itself after one second. The rise is
// counted in Update (not a routine), since numbers come with most hits.
#pragma once

#include "foundation/Enums.h"
#include "platform/Drawable.h"

#include <string>

namespace pellora {

class dmgFontControl : public Drawable {
public:
    static constexpr float lifetime = 1.0f;
    static constexpr float textSize = 64.f; // reference pixels

    void Init(std::string val, dmgTxtType type);
    bool IsUse() const { return isUse; }
    const std::string& Text() const { return text; }

    static Color colorOf(dmgTxtType type);

    void Update() override;
    void draw(DrawContext& context) override;

private:
    std::string text;
    Color color;
    float t = 0;
    bool isUse = false;
};

} // namespace pellora

// snowfallCtrl: the run's snowfall, drawn over the field in screen space with its four
// intensities: master (scales everything), snow (more and bigger flakes), wind (sideways drift)
// and fog (a pale veil). The flakes are a fixed array moved every frame; nothing is allocated
// after the first frame.
#pragma once

#include "platform/Drawable.h"
#include "platform/Sprite.h"

#include <array>

namespace pellora {

class snowfallCtrl : public Drawable {
public:
    static constexpr int maxFlakes = 180;

    Sprite flake; // template reference

    void setIntensity(float master, float snow, float wind, float fog);
    float Master() const { return master_; }
    float Snow() const { return snow_; }
    float Wind() const { return wind_; }
    float Fog() const { return fog_; }

    void Awake() override;
    void Update() override;
    void draw(DrawContext& context) override;

private:
    struct Flake {
        Vector2 pos;
        float speed, size, sway;
    };
    int visibleFlakes() const;
    std::array<Flake, maxFlakes> flakes{};
    float master_ = 1, snow_ = 0, wind_ = 0, fog_ = 0;
};

} // namespace pellora

// Snowfall: the falling-snow weather over the field and the lobby, with four intensities set at
// run time, each 0..1:
//   master  scales the whole effect (0 shows nothing);
//   snow    adds the heavy snow of the blizzard on top of the light flakes that fall whenever
//           master is above 0;
//   wind    blows every flake sideways and slants the fall;
//   fog     drifts large pale banks across the view.
// The run's standard snowfall is (1, 0, 0, 0) and the blizzard (1, 1, 0.5, 0.5); the lobby uses
// master and snow 0.5.
//
// A Behaviour that owns three child objects with ParticleEmitters (flakes, heavy snow, fog); it
// follows the main camera in LateUpdate so the weather covers whatever the camera shows, while the
// flakes themselves stay in the world and scroll with it. A change of intensity applies to the
// rates and the wind at once; flakes already out live out their lives, so the weather thickens and
// clears over a second or two rather than jumping.
#pragma once

#include "../Component.h"

namespace pellora {

class ParticleEmitter;

class Snowfall : public Behaviour {
public:
    void setIntensities(float master, float snow, float wind, float fog);
    void setMaster(float value);
    void setSnow(float value);
    void setWind(float value);
    void setFog(float value);
    float master() const { return master_; }
    float snow() const { return snow_; }
    float wind() const { return wind_; }
    float fog() const { return fog_; }

    // The emitters, for tests and tuning; null before Awake.
    ParticleEmitter* flakes() const { return flakes_; }
    ParticleEmitter* heavy() const { return heavy_; }
    ParticleEmitter* fogBanks() const { return fogBanks_; }

    void Awake() override;
    void LateUpdate() override;

private:
    void apply();
    void follow();

    float master_ = 1, snow_ = 0, wind_ = 0, fog_ = 0;
    ParticleEmitter* flakes_ = nullptr;
    ParticleEmitter* heavy_ = nullptr;
    ParticleEmitter* fogBanks_ = nullptr;
};

} // namespace pellora

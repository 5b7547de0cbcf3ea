// The environment variable that fixes the plug-in's time step: a renderer, a benchmark or a test
// sets it before the module's clock first runs, so every frame advances the animation by the same
// seconds and renders repeat exactly. The framework reads it (fx::fixedTimeStep); hosts set it.
#pragma once

namespace fx {

inline constexpr char kFixedStepVariable[] = "ZARUV_FIXED_DT";

}  // namespace fx

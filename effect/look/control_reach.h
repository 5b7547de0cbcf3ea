// Whether a control changes the picture under the current look: the style's preset and the look
// switches decide which parameters a frame reads at all. The studio's panel and the table in
// docs/controls.md both come from this one function, so what a user is told cannot drift from
// what the frame does.
#pragma once

#include "effect/look/param_table.h"

namespace plumora {

struct ControlReach {
  bool acts = true;
  // Why the control changes nothing, in a few words a control panel shows beside it ("acts in
  // Custom only"); null while it acts.
  const char* why = nullptr;
};

// The reach of `control` with every other control at the value in `params`.
ControlReach controlReach(Control control, const PlumoraParams& params);

}  // namespace plumora

// The environment variable that asks the plug-in for exact frames after a change: with it set (to
// any value) when an instance is made, every rebuild of the title's fields finishes in the frame
// that asks for it. Without it a live host's edit of the title may take a few frames to show, each
// frame drawing the title it had meanwhile. Renderers and exports, which need every frame exactly
// as its values say, set it; the effect reads it (Plumora::liveEdits).
#pragma once

namespace fx {

inline constexpr char kExactEditsVariable[] = "ZARUV_EXACT_EDITS";

}  // namespace fx

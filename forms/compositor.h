// SPDX-License-Identifier: MIT
#pragma once

namespace forms {

// Whether the Wayland compositor that WAYLAND_DISPLAY names draws its windows' frames itself: it
// offers the xdg-decoration protocol (sway and KWin do; mutter does not). Asks its registry over a
// connection of its own, closed again; false where no compositor answers.
bool CompositorDrawsFrames();

}  // namespace forms

// SPDX-License-Identifier: MIT
#pragma once

namespace forms {

// Makes the layer's controls readable by screen readers: windowed controls list their graphic
// children (labels, images) and a status bar its panels, each with a name, a role, a value and a
// rectangle. Called once by the application object.
void InstallAccessibility();

}  // namespace forms

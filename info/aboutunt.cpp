// SPDX-License-Identifier: MIT
#include "aboutunt.h"

// Keeps the About window's global pointer, null at first, and closes the window from its button.
TAbout* About = nullptr;

void TAbout::Button1Click(forms::TComponent*) {
  Close();
}

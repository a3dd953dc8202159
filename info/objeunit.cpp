// SPDX-License-Identifier: MIT
#include "objeunit.h"

// Keeps the Objectives window's global pointer, null at first, and closes the window from its
// button.
TObje* Obje = nullptr;

void TObje::Button1Click(forms::TComponent*) {
  Close();
}

// SPDX-License-Identifier: MIT
#pragma once

// Readies the application object and creates the program's three windows in their fixed order:
// the first created, the board, becomes the main window; the other two stay hidden.
void StartDorvanta();

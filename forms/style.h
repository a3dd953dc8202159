// SPDX-License-Identifier: MIT
#pragma once

class QStyle;

namespace forms {

// The classic style, with the menu bar's overflow arrow loaded only when it is first drawn.
QStyle* CreateClassicStyle();

}  // namespace forms

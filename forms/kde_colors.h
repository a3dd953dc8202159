// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <optional>
#include <vector>

#include "scheme.h"

namespace forms {

// KDE keeps the colour scheme a user chose in kdeglobals: its name ([General] ColorScheme) and
// its colours ([Colors:Button], [Colors:Selection], [Colors:View]). Where the name says it is a
// high-contrast scheme, its colours as system colours; otherwise none. `files` are the contents
// of the kdeglobals found, the system's first, each overridden by those after it.
std::optional<TColorScheme> KdeHighContrastScheme(const std::vector<QByteArray>& files);

// The contents of the kdeglobals files there are, in the order KDE reads them.
std::vector<QByteArray> ReadKdeGlobals();

}  // namespace forms

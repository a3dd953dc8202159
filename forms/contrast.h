// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <optional>

#include "scheme.h"

namespace forms {

// What the desktop asks of a program's colours: higher contrast or not, and the colours of the
// high-contrast scheme it names, where it names one.
struct TContrastRequest {
  bool high = false;
  std::optional<TColorScheme> scheme;
  bool operator==(const TContrastRequest&) const = default;
};

// Follows the desktop's contrast setting, wherever the desktop keeps it: the desktop portal's
// appearance setting, GNOME's accessibility key (through the portal), a KDE colour scheme, and
// the toolkit's own word from Qt 6.10. Nothing waits: the files are read at once, the portal is
// asked and answers later. `changed` is called on the main thread with each request that differs
// from the last (the first differs from no request at all). A second call replaces the first.
void FollowDesktopContrast(std::function<void(const TContrastRequest&)> changed);

}  // namespace forms

// SPDX-License-Identifier: MIT
#include "facts.h"

#include <QGuiApplication>
#include <QLibraryInfo>
#include <QVersionNumber>

namespace forms {

namespace {

// The version of xdg-shell that brought the toplevel's suspended state.
constexpr uint32_t kSuspendedStateSince = 6;

// The xdg-shell version the toolkit binds at most, where the compositor offers more.
uint32_t ToolkitShellVersion() {
  const QVersionNumber qt = QLibraryInfo::version();
  if (qt >= QVersionNumber(6, 7)) return 6;
  if (qt >= QVersionNumber(6, 5)) return 4;
  return 2;
}

}  // namespace

bool OnWayland() {
  return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

bool ToolkitTeardownMayHang() {
  return OnWayland();
}

bool HidingRacesFrameAnswer() {
  return OnWayland() && QLibraryInfo::version() == QVersionNumber(6, 4, 2);
}

bool CanBeSuspended(std::optional<uint32_t> offered) {
  return OnWayland() && ToolkitShellVersion() >= kSuspendedStateSince &&
         offered.value_or(kSuspendedStateSince) >= kSuspendedStateSince;
}

bool FreeAreaCornerUnscaled() {
  return QGuiApplication::platformName() == QLatin1String("xcb") &&
         QLibraryInfo::version() >= QVersionNumber(6, 11);
}

}  // namespace forms

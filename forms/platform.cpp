// SPDX-License-Identifier: MIT
#include "platform.h"

#include "compositor.h"

#include <QByteArrayList>
#include <QGuiApplication>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace forms {

namespace {

// The user's own choice of platform, as it was before the program chose for itself.
std::optional<QByteArray> userPlatform;

bool WaylandDisplayReachable() {
  // A compositor names its socket in WAYLAND_DISPLAY; a relative name lies in XDG_RUNTIME_DIR,
  // without which the Wayland library can only complain on standard error.
  const QByteArray display = qgetenv("WAYLAND_DISPLAY");
  return !display.isEmpty() &&
         (display.startsWith('/') || !qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"));
}

struct HeldMessage {
  QtMsgType type;
  std::string category;
  QString text;
};

std::mutex heldMutex;
std::vector<HeldMessage> held;
QtMessageHandler passOn = nullptr;

void HoldMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  // The toolkit's only fatal message while it connects: no platform of the list could start.
  if (type == QtFatalMsg) NoWindowSystem();
  const std::lock_guard lock(heldMutex);
  if (qstrcmp(context.category, "qt.qpa.plugin") == 0) {
    held.clear();  // a platform gave way: this and all it said before
    return;
  }
  // The toolkit only looks there for a sandbox's marker; the program keeps nothing in it.
  if (text.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set"))) return;
  held.push_back({type, context.category ? context.category : "", text});
}

// Qt 6.4's Wayland plugin brings up EGL, Mesa and LLVM only to learn whether it could draw window
// frames, even where the compositor draws them (and Qt then draws none): 80 MB resident instead
// of 30, and two to four times the start-up. Where the compositor draws them, Qt is told it need
// not, unless the user said otherwise.
void LeaveFramesToCompositor() {
  if (!qEnvironmentVariableIsSet("QT_WAYLAND_DISABLE_WINDOWDECORATION") &&
      WaylandDisplayReachable() && CompositorDrawsFrames())
    qputenv("QT_WAYLAND_DISABLE_WINDOWDECORATION", "1");
}

}  // namespace

bool OnWayland() {
  // "wayland", or a variant for one graphics stack such as "wayland-egl".
  return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

void ChooseWindowSystem() {
  if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    userPlatform = qgetenv("QT_QPA_PLATFORM");
    if (userPlatform->startsWith("wayland")) LeaveFramesToCompositor();
    return;
  }
  // Wayland stays the fallback, should the X server turn the connection down.
  QByteArrayList platforms;
  if (!qEnvironmentVariableIsEmpty("DISPLAY")) platforms << "xcb";
  if (WaylandDisplayReachable()) platforms << "wayland";
  if (platforms.isEmpty()) NoWindowSystem();
  qputenv("QT_QPA_PLATFORM", platforms.join(';'));
  if (platforms.first() == "wayland") LeaveFramesToCompositor();
}

void NoWindowSystem() {
  const auto described = [](const char* name, const std::optional<QByteArray>& value) {
    return value ? name + ("=\"" + value->toStdString() + '"') : name + std::string(" unset");
  };
  const auto variable = [](const char* name) {
    return qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt;
  };
  std::string looked = userPlatform ? described("QT_QPA_PLATFORM", userPlatform) + ", " : "";
  looked += described("DISPLAY", variable("DISPLAY")) + ", " +
            described("WAYLAND_DISPLAY", variable("WAYLAND_DISPLAY"));
  std::fprintf(stderr, "%s: no window system could be reached (%s)\n",
               program_invocation_short_name, looked.c_str());
  std::fflush(stderr);
  // At once: the toolkit is half made, and nothing the program holds needs saving.
  std::_Exit(1);
}

ConnectingToWindowSystem::ConnectingToWindowSystem() {
  passOn = qInstallMessageHandler(HoldMessage);
}

ConnectingToWindowSystem::~ConnectingToWindowSystem() {
  qInstallMessageHandler(passOn);
  std::vector<HeldMessage> messages;
  {
    const std::lock_guard lock(heldMutex);
    messages.swap(held);
  }
  for (const HeldMessage& message : messages)
    passOn(message.type, QMessageLogContext(nullptr, 0, nullptr, message.category.c_str()),
           message.text);
}

}  // namespace forms

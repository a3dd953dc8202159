// SPDX-License-Identifier: MIT
#include "choice.h"

#include <QByteArrayList>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "ending.h"
#include "window_system.h"

namespace forms {

namespace {

// The user's own choice of platform, as it was before the program chose for itself.
std::optional<QByteArray> userPlatform;

// What the compositor answered before the toolkit started, where it was asked.
std::optional<Compositor> asked;

WindowSystemEnvironment ReadEnvironment() {
  WindowSystemEnvironment environment;
  if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    environment.platform = qgetenv("QT_QPA_PLATFORM");
  environment.display = !qEnvironmentVariableIsEmpty("DISPLAY");
  // A compositor names its socket in WAYLAND_DISPLAY; a relative name lies in XDG_RUNTIME_DIR,
  // without which the Wayland library can only complain on standard error.
  const QByteArray socket = qgetenv("WAYLAND_DISPLAY");
  environment.waylandDisplay =
      !socket.isEmpty() &&
      (socket.startsWith('/') || !qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"));
  environment.waylandSocket = !qEnvironmentVariableIsEmpty("WAYLAND_SOCKET");
  environment.framesSetting = qEnvironmentVariableIsSet("QT_WAYLAND_DISABLE_WINDOWDECORATION");
  return environment;
}

}  // namespace

bool AsksCompositor(const WindowSystemEnvironment& environment) {
  const bool waylandWanted = !environment.platform || environment.platform->contains("wayland");
  return waylandWanted && environment.waylandDisplay && !environment.waylandSocket;
}

WindowSystemChoice DecideWindowSystem(const WindowSystemEnvironment& environment,
                                      const std::optional<Compositor>& compositor) {
  WindowSystemChoice choice;
  // Qt 6.4's Wayland plugin brings up EGL, Mesa and LLVM only to learn whether it could draw
  // window frames, even where the compositor draws them (and Qt then draws none): 80 MB resident
  // instead of 30, and two to four times the start-up. Qt is told so whichever platform comes
  // first, so that a fallback to Wayland is as light.
  choice.leaveFramesToCompositor =
      compositor && compositor->drawsFrames && !environment.framesSetting;
  if (environment.platform) return choice;
  QByteArrayList platforms;
  if (environment.display) platforms << "xcb";
  // X11 keeps the designed window positions, but where the compositor would scale an X11 window
  // it would blur every line of it: there the program draws at the screen's scale. A connection
  // a launcher handed over is the launcher's word that the program is for that compositor.
  if ((compositor && compositor->scalesX11Windows) || environment.waylandSocket)
    platforms.prepend("wayland");
  else if (compositor)
    platforms << "wayland";
  choice.platforms = platforms.join(';');
  choice.none = platforms.isEmpty();
  return choice;
}

void ChooseWindowSystem() {
  const WindowSystemEnvironment environment = ReadEnvironment();
  userPlatform = environment.platform;
  asked = AsksCompositor(environment) ? AskCompositor(environment.display) : std::nullopt;
  const WindowSystemChoice choice = DecideWindowSystem(environment, asked);
  if (choice.none) NoWindowSystem();
  if (choice.leaveFramesToCompositor) qputenv("QT_WAYLAND_DISABLE_WINDOWDECORATION", "1");
  if (!choice.platforms.isEmpty()) qputenv("QT_QPA_PLATFORM", choice.platforms);
}

std::optional<uint32_t> OfferedShellVersion() {
  if (!asked) return std::nullopt;
  return asked->shellVersion;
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
  // At once: the toolkit is half made, and nothing the program holds needs saving.
  ExitFlushed(1);
}

}  // namespace forms

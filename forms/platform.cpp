// SPDX-License-Identifier: MIT
#include "platform.h"

#include "compositor.h"
#include "ending.h"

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

struct HeldMessage {
  QtMsgType type;
  std::string category;
  QString text;
};

std::mutex heldMutex;
std::vector<HeldMessage> held;
QtMessageHandler passOn = nullptr;

// What later versions of the toolkit say of their own doings, which asks nothing of the player:
// - Qt 6.5 and later take the UTF-8 form of a locale of another character set (LANG=C) and say so
//   in four lines; the program's texts are Unicode whatever the locale;
// - Qt 6.7 and later, when a fractional scale arrives from the compositor between a window's
//   painting and its showing, ask for a bug report; the window is painted again at that scale.
bool NothingAmiss(const QString& text) {
  return (text.startsWith(QLatin1String("Detected locale")) &&
          text.contains(QLatin1String("which is not UTF-8"))) ||
         text.startsWith(QLatin1String("The cached device pixel ratio value was stale"));
}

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
  if (NothingAmiss(text)) return;
  held.push_back({type, context.category ? context.category : "", text});
}

// Qt's Wayland plugin reads the connection on two threads: when the compositor goes away, both
// may say so, word for word, before either ends the process. A message repeated back to back is
// said once; the lock keeps the second caller waiting until the first has said it. Once the
// connection is lost, the process ends on the first word of it (see WindowSystemLost).
void SayRepeatsOnce(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  static std::mutex mutex;
  static auto* last = new QString;  // never destroyed: messages may come while the process ends
  if (NothingAmiss(text)) return;
  const std::lock_guard lock(mutex);
  if (text == *last) return;
  *last = text;
  passOn(type, context, text);
  if (WindowSystemLost(text)) EndProcessNow(1);
}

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

namespace {

bool OnWayland() {
  // "wayland", or a variant for one graphics stack such as "wayland-egl".
  return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

}  // namespace

bool CanGrabPointer() {
  return !OnWayland();
}

bool CanActivateOwnWindows() {
  return !OnWayland();
}

bool ToolkitTeardownMayHang() {
  return OnWayland();
}

bool UnshownWindowsMayBeSuspended() {
  return OnWayland();
}

bool WindowSystemLost(const QString& message) {
  return message.startsWith(QLatin1String("The Wayland connection broke")) ||
         message.startsWith(QLatin1String("The Wayland connection experienced a fatal error"));
}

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
  // X11 keeps the designed window positions, but where the compositor would enlarge an X11 window
  // it would blur every line of it: there the program draws at the screen's scale. A connection
  // a launcher handed over is the launcher's word that the program is for that compositor.
  if ((compositor && compositor->enlargesX11Windows) || environment.waylandSocket)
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
  const std::optional<Compositor> compositor =
      AsksCompositor(environment) ? AskCompositor() : std::nullopt;
  const WindowSystemChoice choice = DecideWindowSystem(environment, compositor);
  if (choice.none) NoWindowSystem();
  if (choice.leaveFramesToCompositor) qputenv("QT_WAYLAND_DISABLE_WINDOWDECORATION", "1");
  if (!choice.platforms.isEmpty()) qputenv("QT_QPA_PLATFORM", choice.platforms);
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
  qInstallMessageHandler(SayRepeatsOnce);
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

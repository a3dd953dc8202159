// SPDX-License-Identifier: MIT
#include "platform.h"

#include "compositor.h"
#include "ending.h"

#include <qpa/qplatformnativeinterface.h>
#include <qpa/qplatformscreen.h>
#include <wayland-client-core.h>
#include <QByteArrayList>
#include <QEvent>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QRect>
#include <QScreen>
#include <QTimer>
#include <QVersionNumber>
#include <QWidget>
#include <QWindow>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

namespace forms {

namespace {

// The user's own choice of platform, as it was before the program chose for itself.
std::optional<QByteArray> userPlatform;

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

// The version of xdg-shell that brought the toplevel's suspended state.
constexpr uint32_t kSuspendedStateSince = 6;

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

bool HidingRacesFrameAnswer() {
  return OnWayland() && QLibraryInfo::version() == QVersionNumber(6, 4, 2);
}

namespace {

// Longer than the 100 ms Qt waits for a frame's answer before it takes the window as out of sight.
constexpr int kUnansweredMs = 1000;

// The window whose waiting hide runs now: what it hides or closes goes at once.
QWindow* hidingNow = nullptr;

// A hide waiting for the answer to the window's last frame. Qt 6.4.2 delivers a requested update
// only once no answer is outstanding: from the main thread where none is, else as the frame thread
// has read it, after it freed the frame's callback (so hiding no longer frees it) but while it
// still holds the window's frame lock, which requestUpdate takes. Taken once more, that lock
// tells the thread has let go of the window, which may then be hidden and destroyed.
class FrameAnswerWait : public QObject {
 public:
  FrameAnswerWait(QWindow& window, std::function<void()> hide)
      : QObject(&window), window_(window), hide_(std::move(hide)) {
    window.installEventFilter(this);
    QTimer::singleShot(kUnansweredMs, this, [this] { Hide(); });
    window.requestUpdate();
  }

  void Hide() {
    if (!hide_) return;
    window_.removeEventFilter(this);
    setParent(nullptr);
    deleteLater();
    const std::function<void()> hide = std::exchange(hide_, {});
    window_.requestUpdate();
    QWindow* const outer = std::exchange(hidingNow, &window_);
    hide();
    hidingNow = outer;
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::UpdateRequest || !hide_) return false;
    // No new frame: the window goes.
    Hide();
    return true;
  }

 private:
  QWindow& window_;
  std::function<void()> hide_;
};

FrameAnswerWait* WaitingHide(const QWindow& window) {
  for (QObject* child : window.children())
    if (auto* wait = dynamic_cast<FrameAnswerWait*>(child)) return wait;
  return nullptr;
}

}  // namespace

bool HideOnceFrameAnswered(QWindow& window, std::function<void()> hide) {
  if (!HidingRacesFrameAnswer() || &window == hidingNow || !window.handle() || !window.isVisible())
    return false;
  if (WaitingHide(window)) return true;
  new FrameAnswerWait(window, std::move(hide));
  return true;
}

bool HidesLater(QWidget& window, bool visible) {
  QWindow* handle = window.windowHandle();
  if (!handle) return false;
  if (visible) {
    delete WaitingHide(*handle);
    return false;
  }
  return window.isVisible() && HideOnceFrameAnswered(*handle, [shown = QPointer<QWidget>(&window)] {
           if (shown) shown->hide();
         });
}

bool CanBeSuspended(QWindow& window) {
  if (!OnWayland()) return false;
  QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
  auto* toplevel =
      native ? static_cast<wl_proxy*>(native->nativeResourceForWindow("xdg_toplevel", &window))
             : nullptr;
  return toplevel && wl_proxy_get_version(toplevel) >= kSuspendedStateSince;
}

QRect AvailableArea(const QScreen& screen) {
  const QPlatformScreen* native = screen.handle();
  if (!native) return screen.availableGeometry();
  // The toolkit's own scale: what it adds to the window system's (a Wayland screen's is that
  // screen's). A screen's corner stays in the window system's pixels, for every release.
  const qreal scale = screen.devicePixelRatio() / native->devicePixelRatio();
  const QRect area = native->availableGeometry();
  const QPoint corner = screen.geometry().topLeft();
  return {(area.topLeft() - corner) / scale + corner, area.size() / scale};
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
  const std::optional<Compositor> compositor =
      AsksCompositor(environment) ? AskCompositor(environment.display) : std::nullopt;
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
  // At once: the toolkit is half made, and nothing the program holds needs saving.
  ExitFlushed(1);
}

}  // namespace forms

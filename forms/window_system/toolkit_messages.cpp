// SPDX-License-Identifier: MIT
#include "toolkit_messages.h"

#include <QGuiApplication>
#include <mutex>
#include <string>
#include <vector>

#include "choice.h"
#include "window_system.h"

namespace forms {

namespace {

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
bool ToolkitsOwnNotice(const QString& text) {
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
  if (ToolkitsOwnNotice(text)) return;
  held.push_back({type, context.category ? context.category : "", text});
}

// Qt's Wayland plugin reads the connection on two threads: when the compositor goes away, both
// may say so, word for word, before either ends the process. A message repeated back to back is
// said once; the lock keeps the second caller waiting until the first has said it. Once the
// connection is lost, the process ends on the first word of it (see WindowSystemLost).
void SayRepeatsOnce(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  static std::mutex mutex;
  static auto* last = new QString;  // never destroyed: messages may come while the process ends
  if (ToolkitsOwnNotice(text)) return;
  const std::lock_guard lock(mutex);
  if (text == *last) return;
  *last = text;
  passOn(type, context, text);
  if (WindowSystemLost(text)) EndProcessNow(1);
}

}  // namespace

// On X11, Qt up to 6.8 ends the process with status 1 itself once it has said so; Qt 6.11 goes
// on, and the program would end with status 0 as if the player had quit.
bool WindowSystemLost(const QString& message) {
  return message.startsWith(QLatin1String("The X11 connection broke")) ||
         message.startsWith(QLatin1String("The Wayland connection broke")) ||
         message.startsWith(QLatin1String("The Wayland connection experienced a fatal error"));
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

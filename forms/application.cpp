// SPDX-License-Identifier: MIT
#include "application.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <csignal>

#include "accessible.h"
#include "dispatch.h"
#include "drag.h"
#include "exception.h"
#include "look.h"
#include "menu.h"
#include "window_system/window_system.h"

namespace forms {

TApplication* Application = nullptr;

namespace {

// The last safety net: handlers are already guarded where the layer calls them.
class GuardedApplication : public QApplication {
 public:
  using QApplication::QApplication;
  bool notify(QObject* receiver, QEvent* event) override {
    try {
      return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
      ShowHandlerException(e);
    } catch (...) {
      ShowUnknownHandlerException();
    }
    return false;
  }
};

// Hidden once its last frame is answered where hiding it may race that answer (HidesLater).
class MessageBox : public QMessageBox {
 public:
  using QMessageBox::QMessageBox;
  void setVisible(bool visible) override {
    if (!HidesLater(*this, visible)) QMessageBox::setVisible(visible);
  }
};

}  // namespace

void ShowHandlerException(const std::exception& e) noexcept {
  if (Application)
    Application->ShowException(e);
  else
    qCritical("%s", e.what());
}

void ShowUnknownHandlerException() noexcept {
  ShowHandlerException(Exception(Application ? Application->UnknownError() : QString()));
}

QString ExceptionText(const QString& message) {
  if (!message.isEmpty() && message.back().unicode() > u'.') return message + u'.';
  return message;
}

TApplication::TApplication() {
  Application = this;
  // A write to an X server that has just gone would end the process by SIGPIPE before the
  // toolkit saw the connection break; ignored, the write fails, the toolkit says the connection
  // broke, and the process ends with status 1 (see toolkit_messages.cpp).
  std::signal(SIGPIPE, SIG_IGN);
}

TApplication::~TApplication() {
  // Nothing reaches the windows while they go: no key routing, no menu action, no drag.
  if (qApp) qApp->removeEventFilter(this);
  pendingMenuAction_ = {};
  mainForm_ = nullptr;
  if (qApp) drag::Cancel();
  while (!forms_.empty()) forms_.pop_back();
  if (Application == this) Application = nullptr;
}

void TApplication::Initialize(const TProgramDescription& program) {
  unknownError_ = program.unknownError;
  keepsNothingPastItsWindows_ = program.keepsNothingPastItsWindows;
  SetFontStandIns(program.fontStandIns);
  if (!qApp) {
    ChooseWindowSystem();
    PrepareToolkit();
    // The font configuration loads while the toolkit connects to the display; it is done
    // before any window can measure text.
    const std::jthread fonts = PreloadFontConfiguration();
    const ConnectingToWindowSystem connecting;
    // A fixed command line: the toolkit's own options (style sheets, plugin paths) would
    // otherwise read files or load code named by whoever starts the program.
    toolkitName_ = program.name;
    toolkitArgv_[0] = toolkitName_.data();
    toolkit_ = std::make_unique<GuardedApplication>(toolkitArgc_, toolkitArgv_);
  }
  InstallClassicLook();
  InstallAccessibility();
  QApplication::setQuitOnLastWindowClosed(false);
  qApp->installEventFilter(this);
}

void TApplication::SetTitle(const QString& title) {
  // Not the toolkit's display name: the toolkit would append that to every window's title.
  title_ = title;
}

void TApplication::SetIcon(const QIcon& icon) {
  QApplication::setWindowIcon(icon);
}

void TApplication::Run() {
  if (mainForm_) mainForm_->Show();
  if (!terminated_) QApplication::exec();
}

int TApplication::Finish() {
  if (EndsWithoutTeardown()) EndProcessNow(0);
  return 0;
}

bool TApplication::EndsWithoutTeardown() const {
  return keepsNothingPastItsWindows_ && forms::EndsWithoutTeardown();
}

void TApplication::Terminate() {
  QMetaObject::invokeMethod(
      this,
      [this] {
        terminated_ = true;
        QCoreApplication::exit(0);
      },
      Qt::QueuedConnection);
}

void TApplication::ShowException(const std::exception& e) {
  const auto* own = dynamic_cast<const Exception*>(&e);
  const QString text = ExceptionText(own ? own->Message() : QString::fromLocal8Bit(e.what()));
  if (showingException_) {
    // Nothing can reach a handler under the box; should it happen, say it rather than stack boxes.
    qWarning("%s", qPrintable(text));
    return;
  }
  showingException_ = true;
  const QPointer<QWidget> active = QApplication::activeWindow();
  {
    MessageBox box(QMessageBox::Critical, title_, text, QMessageBox::Ok);
    box.setWindowModality(Qt::ApplicationModal);
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // Screen readers read an alert's description; Orca 50 and later take its text label, which
    // a click can focus, for a control.
    box.setAccessibleDescription(text);
#else
    // Orca 43, which goes with Qt 6.4 (Debian 12), may come to a box that opened on a mouse
    // button's release after the box has the focus, and then says only its button: the text is
    // said as soon as the box shows, too.
    QTimer::singleShot(0, &box, [&box, text] { Announce(&box, text); });
#endif
    // Hidden to be shown anew, the box ends its loop: it goes on until answered.
    bool showAgain = false;
    box.winId();
    WatchFirstFrame(*box.windowHandle(), [&box, &showAgain](QSize) {
      // The box sizes itself to its text as it shows.
      showAgain = true;
      box.hide();
    });
    do {
      showAgain = false;
      box.exec();
    } while (showAgain);
  }
  showingException_ = false;
  // The toolkit leaves no window active after a modal box: give the focus back.
  if (active && active->isVisible()) active->activateWindow();
}

bool TApplication::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
    auto& key = static_cast<QKeyEvent&>(*event);
    return IsLateAltPress(watched, key) || RouteKey(watched, key);
  }
  // Closing the main window ends the program; any other window is only hidden.
  if (event->type() == QEvent::Close && mainForm_ && watched == mainForm_->Window()) {
    Terminate();
    // Where the process ends without the toolkit's teardown, the window stands until it goes
    // with the process (Finish): hiding it first would only race the toolkit's frame thread,
    // which aborts the process on Qt 6.4.2 (HidingRacesFrameAnswer).
    if (EndsWithoutTeardown()) {
      event->ignore();
      return true;
    }
  }
  // Any other window closes once its last frame is answered where closing it may race that
  // answer (HideOnceFrameAnswered).
  if (event->type() == QEvent::Close && watched->isWindowType()) {
    auto* window = static_cast<QWindow*>(watched);
    if ((window->type() == Qt::Window || window->type() == Qt::Dialog) &&
        HideOnceFrameAnswered(*window, [window = QPointer<QWindow>(window)] {
          if (window) window->close();
        })) {
      event->ignore();
      return true;
    }
  }
  if (pendingMenuAction_) AwaitMainWindow(watched, *event);
  return false;
}

void TApplication::AwaitMainWindow(QObject* watched, const QEvent& event) {
  // The menu key's action waits for the activation it asked for, and for nothing later: a click,
  // another window of the program coming to the front or the program losing the focus means the
  // player went on (the window system may have turned the activation down).
  const auto* widget = qobject_cast<QWidget*>(watched);
  switch (event.type()) {
    case QEvent::WindowActivate:
      if (!widget || !widget->isWindow()) break;
      if (mainForm_ && widget == mainForm_->Window())
        QMetaObject::invokeMethod(this, std::exchange(pendingMenuAction_, {}),
                                  Qt::QueuedConnection);
      else
        pendingMenuAction_ = {};
      break;
    case QEvent::ApplicationStateChange:
      if (static_cast<const QApplicationStateChangeEvent&>(event).applicationState() !=
          Qt::ApplicationActive)
        pendingMenuAction_ = {};
      break;
    case QEvent::MouseButtonPress:
      pendingMenuAction_ = {};
      break;
    default:
      break;
  }
}

void TApplication::InMainWindow(std::function<void()> action) {
  if (mainForm_->Window()->isActiveWindow() || !CanActivateOwnWindows()) {
    action();
    return;
  }
  pendingMenuAction_ = std::move(action);
  mainForm_->Show();
}

bool TApplication::IsLateAltPress(const QObject* receiver, const QKeyEvent& key) {
  // The accessibility bridge (Qt 6.4 to 6.11) holds keys back while a screen reader listens,
  // but not the menu bar's shortcuts: Alt with a letter opens its menu at once, and the Alt
  // press comes after, into the open menu, which closes on it. It is known by the window it
  // went to: while a menu is open, keys go to the menu's own.
  const QWidget* popup = QApplication::activePopupWidget();
  return popup && key.type() == QEvent::KeyPress && key.key() == Qt::Key_Alt &&
         !key.spontaneous() && receiver->isWindowType() && receiver != popup->windowHandle();
}

bool TApplication::RouteKey(QObject* receiver, QKeyEvent& key) {
  // Each key once: at its first receiver, before it travels up. A key need not come straight
  // from the keyboard: while a screen reader listens, the toolkit's accessibility bridge holds
  // each key back, asks the reader, and delivers the ones it did not take again, as a copy sent
  // by the program. An open popup menu is the one other sender: it hands its menu bar the keys
  // it does not use, and those were the menu's.
  auto* widget = qobject_cast<QWidget*>(receiver);
  if (!widget || !mainForm_ || !mainForm_->Menu() || QApplication::activePopupWidget())
    return false;
  TForm* form = TForm::FromWindow(widget->window());
  const QWidget* first = widget->window()->focusWidget();
  if (!form || widget != (first ? first : widget->window())) return false;
  // The main window's menu keys work from every window of the program while none is blocked.
  if (QApplication::activeModalWidget() || !mainForm_->Window()->isEnabled()) return false;
  const bool routed = (key.type() == QEvent::KeyPress && mainForm_->Menu()->IsShortCut(key)) ||
                      RouteMenuKey(*form, key);
  if (routed) key.accept();
  return routed;
}

bool TApplication::RouteMenuKey(TForm& form, const QKeyEvent& key) {
  TMainMenu& menu = *mainForm_->Menu();
  const bool press = key.type() == QEvent::KeyPress;
  // Alt alone: pressed, then released with no other key between.
  const bool alt = key.key() == Qt::Key_Alt;
  const bool altAlone = alt && !press && altAlone_;
  if (!alt || !press)
    altAlone_ = false;
  else if (!key.isAutoRepeat())
    altAlone_ = true;
  if (press && key.key() == Qt::Key_F10 && key.modifiers() == Qt::NoModifier) {
    InMainWindow([&menu] { menu.EnterKeyboardMode(); });
    return true;
  }
  // In the main window its menu bar handles Alt and the access letters itself, but only while
  // the application holds that window for the active one, which is what the menu bar's own
  // shortcuts ask; isActiveWindow() also asks the window system, and can say yes when they would
  // not fire. On Wayland the keys reach a window as soon as the compositor gives it the focus,
  // while the toolkit makes it active only after a round trip; and where the focus leaves and
  // comes back within one read of the connection, the toolkit can miss the return for good.
  if (&form == mainForm_ && QApplication::activeWindow() == form.Window()) return false;
  if (TMenuItem* item = press ? menu.AccessKeyItem(key) : nullptr) {
    InMainWindow([&menu, item] { menu.Open(*item); });
    return true;
  }
  if (altAlone) {
    InMainWindow([&menu] { menu.EnterKeyboardMode(); });
    return true;
  }
  return false;
}

}  // namespace forms

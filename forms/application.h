// SPDX-License-Identifier: MIT
#pragma once

#include <QIcon>
#include <QObject>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "form.h"
#include "look.h"

class QApplication;
class QKeyEvent;

namespace forms {

// What the program tells the layer of itself before the toolkit starts.
struct TProgramDescription {
  // The toolkit's name for the program: the window class and the name on the accessibility bus.
  std::string name;
  // What the error display says of a failure that is no exception of a known kind.
  QString unknownError;
  // The typefaces that stand in for the families the program's layouts name.
  std::vector<TFontStandIn> fontStandIns;
  // Nothing the program keeps outlives its windows: where the toolkit's own teardown may hang,
  // its process ends without it (Finish), the windows standing until then.
  bool keepsNothingPastItsWindows = false;
};

// The application object: title, icon, the windows in order of creation (the first is the main
// window), the event loop, and the one display of exceptions that escape event handlers.
class TApplication : public QObject {
 public:
  TApplication();
  ~TApplication() override;

  // Readies the toolkit (fonts, look, key routing), creating it unless it already exists. The
  // toolkit never sees the process's arguments: its command line is the program's name alone.
  void Initialize(const TProgramDescription& program);

  const QString& Title() const { return title_; }
  const QString& UnknownError() const { return unknownError_; }
  void SetTitle(const QString& title);
  void SetIcon(const QIcon& icon);

  template <class T>
  void CreateForm(T*& reference) {
    auto form = std::make_unique<T>();
    reference = form.get();
    if (!mainForm_) mainForm_ = form.get();
    forms_.push_back(std::move(form));
  }
  TForm* MainForm() const { return mainForm_; }

  // Shows the main window and dispatches events until terminated.
  void Run();
  // Once Run has returned: ends the process here where it ends without the toolkit's teardown
  // (TProgramDescription::keepsNothingPastItsWindows); else returns the status for main.
  int Finish();
  // Asks the loop to end once the events already waiting have been handled.
  void Terminate();
  bool Terminated() const { return terminated_; }

  // The default error display: a modal box captioned with the title, error icon, OK only.
  void ShowException(const std::exception& e);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool EndsWithoutTeardown() const;
  static bool IsLateAltPress(const QObject* receiver, const QKeyEvent& key);
  bool RouteKey(QObject* receiver, QKeyEvent& key);
  bool RouteMenuKey(TForm& form, const QKeyEvent& key);
  // Activates the main window and then works its menu, which needs the window active where the
  // program can activate its windows.
  void InMainWindow(std::function<void()> action);
  void AwaitMainWindow(QObject* watched, const QEvent& event);

  std::string toolkitName_;
  int toolkitArgc_ = 1;
  char* toolkitArgv_[2] = {nullptr, nullptr};
  QString unknownError_;
  bool keepsNothingPastItsWindows_ = false;
  std::unique_ptr<QApplication> toolkit_;
  QString title_;
  std::vector<std::unique_ptr<TForm>> forms_;
  TForm* mainForm_ = nullptr;
  bool terminated_ = false;
  bool showingException_ = false;
  bool altAlone_ = false;
  std::function<void()> pendingMenuAction_;  // until the main window comes to the front
};

// The one application object of the process, while it exists.
extern TApplication* Application;

// The text the error display shows: the message, with a "." added unless it ends in one of
// the characters up to and including ".".
QString ExceptionText(const QString& message);

}  // namespace forms

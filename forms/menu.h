// SPDX-License-Identifier: MIT
#pragma once

#include <QKeyCombination>
#include <QMenuBar>
#include <QPointer>
#include <vector>

#include "component.h"

class QAction;
class QKeyEvent;
class QMenu;

namespace forms {

// One entry of a menu: a command, a submenu (once it has entries) or, captioned "-", a separator.
class TMenuItem : public TComponent {
 public:
  TMenuItem();
  ~TMenuItem() override;

  void SetCaption(const QString& caption);
  // Shown at the right of the entry; the application routes the key to OnClick.
  void SetShortCut(QKeyCombination key);
  QKeyCombination ShortCut() const { return shortCut_; }
  void Add(TMenuItem& item);

  QAction* Action() const { return action_; }
  const std::vector<TMenuItem*>& Items() const { return items_; }
  // Runs OnClick as a choice of the entry would.
  void Click();

  TNotifyEvent OnClick;

 private:
  void UpdateText();

  QAction* action_;
  QMenu* submenu_ = nullptr;
  QString caption_;
  QKeyCombination shortCut_;
  std::vector<TMenuItem*> items_;
};

// A window's menu bar.
class TMainMenu : public TComponent {
 public:
  TMainMenu();
  ~TMainMenu() override;

  void Add(TMenuItem& item);
  QMenuBar* Bar() const { return bar_; }
  // Runs the entry whose shortcut the key is; says whether there was one.
  bool IsShortCut(const QKeyEvent& key);
  // The entry whose access letter Alt and the key name, if any.
  TMenuItem* AccessKeyItem(const QKeyEvent& key) const;
  // Opens an entry's menu, as its access letter does.
  void Open(TMenuItem& item);
  // Opens the first menu for the keyboard, as Alt alone or F10 does.
  void EnterKeyboardMode();

 private:
  QPointer<QMenuBar> bar_;
  std::vector<TMenuItem*> items_;
};

}  // namespace forms

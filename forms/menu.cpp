// SPDX-License-Identifier: MIT
#include "menu.h"

#include <QAction>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

#include "dispatch.h"

namespace forms {

TMenuItem::TMenuItem() : action_(new QAction) {
  QObject::connect(action_, &QAction::triggered, [this] { Click(); });
}

TMenuItem::~TMenuItem() {
  delete submenu_;
  delete action_;
}

void TMenuItem::SetCaption(const QString& caption) {
  caption_ = caption;
  action_->setSeparator(caption == QLatin1String("-"));
  UpdateText();
}

void TMenuItem::SetShortCut(QKeyCombination key) {
  shortCut_ = key;
  UpdateText();
}

void TMenuItem::UpdateText() {
  // The text after a tab is drawn right-aligned; no toolkit shortcut is registered, so the key
  // reaches the entry only through the application's routing (and never under a modal box).
  QString text = caption_;
  if (shortCut_.key() != Qt::Key_unknown)
    text += QLatin1Char('\t') + QKeySequence(shortCut_).toString(QKeySequence::NativeText);
  action_->setText(text);
}

void TMenuItem::Add(TMenuItem& item) {
  if (!submenu_) {
    submenu_ = new QMenu;
    action_->setMenu(submenu_);
  }
  items_.push_back(&item);
  submenu_->addAction(item.Action());
}

void TMenuItem::Click() {
  Dispatch(OnClick, this);
}

TMainMenu::TMainMenu() : bar_(new QMenuBar) {
  bar_->setNativeMenuBar(false);
}

TMainMenu::~TMainMenu() {
  delete bar_.data();
}

void TMainMenu::Add(TMenuItem& item) {
  items_.push_back(&item);
  bar_->addAction(item.Action());
}

namespace {
TMenuItem* FindShortCut(const std::vector<TMenuItem*>& items, QKeyCombination key) {
  for (TMenuItem* item : items) {
    if (!item->Action()->isEnabled()) continue;
    if (item->ShortCut() == key) return item;
    if (TMenuItem* found = FindShortCut(item->Items(), key)) return found;
  }
  return nullptr;
}
}  // namespace

bool TMainMenu::IsShortCut(const QKeyEvent& key) {
  TMenuItem* item = FindShortCut(items_, key.keyCombination());
  if (!item) return false;
  item->Click();
  return true;
}

}  // namespace forms

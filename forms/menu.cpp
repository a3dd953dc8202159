// SPDX-License-Identifier: MIT
#include "menu.h"

#include <QAction>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

#include "dispatch.h"

namespace forms {

// Wraps each menu entry in a QAction that the bar or a parent's submenu displays. Choosing the
// entry and pressing a shortcut routed through IsShortCut() both end in Click(), which dispatches
// OnClick. Parents hold plain pointers to the entries added to them and never delete them, so an
// entry has to stay alive while its menu is in use.
TMenuItem::TMenuItem() : action_(new QAction) {
  QObject::connect(action_, &QAction::triggered, [this] { Click(); });
}

TMenuItem::~TMenuItem() {
  // The entries inside the submenu survive this: addAction() takes no ownership of their actions.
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
  // A default QKeyCombination holds Qt::Key_unknown, so an entry given no shortcut gets no tab.
  if (shortCut_.key() != Qt::Key_unknown)
    text += QLatin1Char('\t') + QKeySequence(shortCut_).toString(QKeySequence::NativeText);
  action_->setText(text);
}

void TMenuItem::Add(TMenuItem& item) {
  // The submenu is made on the first Add(), which leaves an entry without children a plain
  // command.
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
  // The QPointer reads null if a parent widget has already deleted the bar, and the delete then
  // does nothing.
  delete bar_.data();
}

void TMainMenu::Add(TMenuItem& item) {
  items_.push_back(&item);
  bar_->addAction(item.Action());
}

namespace {
QChar AccessLetter(const QString& caption) {
  const qsizetype at = caption.indexOf(u'&');
  return at >= 0 && at + 1 < caption.size() ? caption.at(at + 1).toUpper() : QChar();
}

// Depth first, in the order of adding: the first match wins, and a disabled entry hides its whole
// submenu from the search.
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

TMenuItem* TMainMenu::AccessKeyItem(const QKeyEvent& key) const {
  // Shift and the keypad flag are ignored, but Ctrl+Alt+F is no access key.
  if ((key.modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier)) != Qt::AltModifier)
    return nullptr;
  if (key.key() < Qt::Key_A || key.key() > Qt::Key_Z) return nullptr;
  // Key codes A to Z are consecutive: Qt::Key_F lies 5 after Qt::Key_A, giving 'F'.
  const QChar letter(u'A' + (key.key() - Qt::Key_A));
  for (TMenuItem* item : items_)
    if (AccessLetter(item->Action()->text()) == letter) return item;
  return nullptr;
}

void TMainMenu::Open(TMenuItem& item) {
  bar_->setActiveAction(item.Action());
}

void TMainMenu::EnterKeyboardMode() {
  if (!items_.empty()) Open(*items_.front());
}

}  // namespace forms

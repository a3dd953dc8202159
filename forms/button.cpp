// SPDX-License-Identifier: MIT
#include "button.h"

#include <QKeyEvent>
#include <QPushButton>

#include "dispatch.h"

namespace forms {

namespace {

class ButtonWidget : public QPushButton {
 public:
  explicit ButtonWidget(TButton& owner) : owner_(owner) {
    setAutoDefault(true);  // Enter presses the focused button, as Space does
    // OnClick is read at the moment of the click, so a handler may be assigned or replaced after
    // construction.
    connect(this, &QPushButton::clicked, [this] { Dispatch(owner_.OnClick, &owner_); });
  }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    // The access letter alone presses the button too, as in a dialog.
    const QChar letter = AccessLetter();
    // Ctrl, Alt or Meta held down leaves the key to QPushButton; Shift does not matter, since both
    // sides are compared in upper case.
    if (!letter.isNull() && !(event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) &&
        event->text().size() == 1 && event->text().at(0).toUpper() == letter) {
      animateClick();
      return;
    }
    QPushButton::keyPressEvent(event);
  }

 private:
  // A doubled "&" is a literal one and is skipped whole, and a final "&" marks nothing: "R&&D &Ok"
  // gives O. Null means no access letter.
  QChar AccessLetter() const {
    const QString caption = text();
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
      if (caption.at(i) != u'&') continue;
      if (caption.at(i + 1) != u'&') return caption.at(i + 1).toUpper();
      ++i;
    }
    return {};
  }

  TButton& owner_;
};

}  // namespace

TButton::TButton() : TWinControl(new ButtonWidget(*this)) {}

QPushButton* TButton::Button() const {
  // The cast holds because the constructor hands TWinControl a ButtonWidget as its handle.
  return static_cast<QPushButton*>(Handle());
}

void TButton::SetCaption(const QString& caption) {
  TWinControl::SetCaption(caption);
  // AccessLetter() reads the widget's text, so the letter follows the caption from here.
  Button()->setText(caption);
}

}  // namespace forms

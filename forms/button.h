// SPDX-License-Identifier: MIT
#pragma once

#include "control.h"

class QPushButton;

namespace forms {

// A push button. Its access letter presses it with or without Alt; Enter and Space press it
// while it has the focus.
class TButton : public TWinControl {
 public:
  TButton();

  void SetCaption(const QString& caption) override;
  QPushButton* Button() const;

  TNotifyEvent OnClick;
};

}  // namespace forms

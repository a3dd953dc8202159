// SPDX-License-Identifier: MIT
#pragma once

#include <vector>

#include "control.h"

namespace forms {

// A status bar: panels with lowered bevels, the last one reaching the right end, and a size grip.
class TStatusBar : public TWinControl {
 public:
  TStatusBar();

  // Adds a panel of the given width; returns its index. The name is what assistive technology
  // calls the panel.
  int AddPanel(int width, const QString& text = {}, const QString& accessibleName = {});
  int PanelCount() const { return static_cast<int>(panels_.size()); }
  const QString& PanelText(int index) const;
  const QString& PanelAccessibleName(int index) const;
  void SetPanelText(int index, const QString& text);
  // The panel's text is spoken whenever a handler changes it (see SpokenChanges).
  void SetPanelLive(int index);
  // A panel's rectangle in the bar's coordinates; the last one stretches to the right end.
  QRect PanelRect(int index) const;
  QRect SizeGripRect() const;

 protected:
  void PaintWindow(QPainter& painter) override;

 private:
  struct Panel {
    int width;
    QString text;
    QString accessibleName;
  };
  std::vector<Panel> panels_;
};

}  // namespace forms

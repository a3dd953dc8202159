// SPDX-License-Identifier: MIT
#include "statusbar.h"

#include <QAccessible>
#include <QPainter>
#include <QWidget>

#include "accessible.h"
#include "bevel.h"

namespace forms {

namespace {
// Lays out and paints a row of text panels with a size grip in the bottom right corner. Panels
// stay in the order they were added, and the index AddPanel returns selects one in the other
// methods. PanelRect works out positions afresh from the stored widths and the bar's size, for
// painting and for SetPanelText's partial repaint alike.
constexpr int kTopGap = 2;      // a line of button face above the panels
constexpr int kPanelGap = 2;    // between two panels
constexpr int kTextIndent = 2;  // from a panel's bevel to its text
constexpr int kGripSize = 12;
}  // namespace

TStatusBar::TStatusBar() {
  SetColor(clBtnFace);
}

int TStatusBar::AddPanel(int width, const QString& text, const QString& accessibleName) {
  panels_.push_back({width, text, accessibleName});
  // The whole bar, since the panel that was last until now shrinks to its own width.
  Invalidate();
  return PanelCount() - 1;
}

const QString& TStatusBar::PanelText(int index) const {
  return panels_.at(index).text;
}

const QString& TStatusBar::PanelAccessibleName(int index) const {
  return panels_.at(index).accessibleName;
}

void TStatusBar::SetPanelText(int index, const QString& text) {
  Panel& panel = panels_.at(index);
  // Unchanged text causes neither a repaint nor an accessibility event.
  if (panel.text == text) return;
  panel.text = text;
  Handle()->update(PanelRect(index));
  if (QAccessible::isActive()) {
    QAccessibleEvent event(Handle(), QAccessible::DescriptionChanged);
    event.setChild(index);
    QAccessible::updateAccessibility(&event);
  }
}

void TStatusBar::SetPanelLive(int index) {
  WatchSpoken(this, index);
}

QRect TStatusBar::PanelRect(int index) const {
  int left = 0;
  for (int i = 0; i < index; ++i) left += panels_.at(i).width;
  // Widths 100 and 80 in a bar 300 wide: the first panel spans 0 to 98, the second starts at 100
  // and takes the remaining 200, its own width unused.
  const bool last = index == PanelCount() - 1;
  const int right = last ? Width() : left + panels_.at(index).width - kPanelGap;
  return QRect(left, kTopGap, right - left, Height() - kTopGap);
}

QRect TStatusBar::SizeGripRect() const {
  return QRect(Width() - kGripSize, Height() - kGripSize, kGripSize, kGripSize);
}

void TStatusBar::PaintWindow(QPainter& painter) {
  painter.fillRect(Handle()->rect(), ToQColor(Color()));
  painter.setFont(Font());
  painter.setPen(ToQColor(clWindowText));
  for (int i = 0; i < PanelCount(); ++i) {
    const QRect rect = PanelRect(i);
    DrawBevel(painter, rect, bvLowered);
    const QRect text = rect.adjusted(1 + kTextIndent, 1, -1, -1);
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, panels_[i].text);
  }
  // The grip: three diagonal ridges, each a highlight line above two shadow lines.
  const QRect grip = SizeGripRect();
  for (int ridge = 0; ridge < 3; ++ridge) {
    for (int line = 0; line < 3; ++line) {
      // Offsets run 1 to 3, 5 to 7 and 9 to 11; diagonals 4 and 8 stay undrawn and part the
      // ridges.
      const int offset = ridge * 4 + line + 1;
      painter.setPen(ToQColor(line == 0 ? clBtnHighlight : clBtnShadow));
      painter.drawLine(grip.right() - offset + 1, grip.bottom(), grip.right(),
                       grip.bottom() - offset + 1);
    }
  }
}

}  // namespace forms

// SPDX-License-Identifier: MIT
#pragma once

#include <QFlags>
#include <QFont>
#include <QString>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace forms {

enum TFontStyle { fsBold = 1 };
using TFontStyles = QFlags<TFontStyle>;

// A typeface of the machine's that stands in for a family the layouts name.
struct TFontStandIn {
  QString family;
  QString standIn;
};

// The program's stand-ins; set before the first font is made.
void SetFontStandIns(std::vector<TFontStandIn> standIns);
// The typeface that stands in for a family the layouts name, or the family itself.
QString Family(const QString& name);

// A font as the layouts give it: a negative height is the character height in pixels, a
// positive one the whole cell height.
QFont MakeFont(const QString& name, int height, TFontStyles style = {});

// A font as a layout declares it, made into a toolkit font when first used: converting a cell
// height loads the face, which a window that is not shown yet should not pay for.
class TFont {
 public:
  TFont(QString name, int height, TFontStyles style = {})
      : name_(std::move(name)), height_(height), style_(style) {}
  // An already made toolkit font.
  TFont(const QFont& font) : font_(font) {}  // NOLINT(google-explicit-constructor)

  const QFont& Get() const {
    if (!font_) font_ = MakeFont(name_, height_, style_);
    return *font_;
  }

 private:
  QString name_;
  int height_ = 0;
  TFontStyles style_;
  mutable std::optional<QFont> font_;
};

// Settings that must precede the toolkit's creation.
void PrepareToolkit();
// Reads the system's font configuration on a second thread, which the toolkit would otherwise do
// when it first measures text; the thread is joined when the returned object is destroyed.
std::jthread PreloadFontConfiguration();
// The classic look: its default font (MS Sans Serif, 8 points, through the stand-ins), palette and
// style; its colours follow the desktop's request for high contrast (contrast.h).
void InstallClassicLook();

}  // namespace forms

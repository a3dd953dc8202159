// SPDX-License-Identifier: MIT
#include "look.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPalette>
#include <QStyleFactory>
#include <cmath>

#include "colors.h"

namespace forms {

namespace {

// Open typefaces from the distribution stand in for the families the layouts name, so the
// layout never depends on the fonts a machine happens to have.
struct Substitute {
  const char* family;
  const char* replacement;
  // Hinting snaps the dot of the geometric face's "i" into its stem.
  QFont::HintingPreference hinting;
};
constexpr Substitute kSubstitutes[] = {
    {"MS Sans Serif", "Liberation Sans", QFont::PreferDefaultHinting},
    {"Arial Black", "Liberation Sans", QFont::PreferDefaultHinting},
    {"Futura Md BT", "URW Gothic", QFont::PreferNoHinting},
};

QPalette ClassicPalette() {
  QPalette palette(QColor::fromRgb(clWindowText), QColor::fromRgb(clBtnFace),
                   QColor::fromRgb(clBtnHighlight), QColor::fromRgb(clBtnShadow),
                   QColor::fromRgb(clBtnShadow), QColor::fromRgb(clWindowText),
                   QColor::fromRgb(clWindow));
  palette.setColor(QPalette::Midlight, QColor::fromRgb(cl3DLight));
  palette.setColor(QPalette::Shadow, QColor::fromRgb(cl3DDkShadow));
  palette.setColor(QPalette::Highlight, QColor::fromRgb(clHighlight));
  palette.setColor(QPalette::HighlightedText, QColor::fromRgb(clHighlightText));
  palette.setColor(QPalette::Disabled, QPalette::Text, QColor::fromRgb(clGrayText));
  palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor::fromRgb(clGrayText));
  palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor::fromRgb(clGrayText));
  return palette;
}

}  // namespace

QFont MakeFont(const QString& name, int height, TFontStyles style) {
  QFont font(name);
  for (const Substitute& s : kSubstitutes)
    if (name == QLatin1String(s.family)) font.setHintingPreference(s.hinting);
  font.setBold(style.testFlag(fsBold));
  font.setPixelSize(std::abs(height));
  if (height > 0) {
    // A cell height: scale the character size so ascent plus descent comes to it.
    const int cell = QFontMetrics(font).height();
    if (cell > 0) font.setPixelSize(std::max(1, (height * height + cell / 2) / cell));
  }
  return font;
}

void PrepareToolkit() {
  // The look is the program's own; a desktop theme plugin would only cost start-up time.
  QGuiApplication::setDesktopSettingsAware(false);
  QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
}

void InstallClassicLook() {
  for (const Substitute& s : kSubstitutes)
    QFont::insertSubstitution(QString::fromLatin1(s.family), QString::fromLatin1(s.replacement));
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Windows")));
  QApplication::setPalette(ClassicPalette());
  QApplication::setFont(MakeFont(QStringLiteral("MS Sans Serif"), -11));
}

}  // namespace forms

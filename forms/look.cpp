// SPDX-License-Identifier: MIT
#include "look.h"

#include <QApplication>
#include <QFontMetrics>
#include <QIcon>
#include <QPalette>
#include <QWidget>
#include <cmath>

#ifdef FORMS_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

#include "colors.h"
#include "contrast.h"
#include "scheme.h"
#include "style.h"

namespace forms {

namespace {

std::vector<TFontStandIn>& StandIns() {
  static std::vector<TFontStandIn> standIns;
  return standIns;
}

// The toolkit's palette (menus, buttons, boxes) in the system colours of the scheme in use.
QPalette SchemePalette() {
  QPalette palette(ToQColor(clWindowText), ToQColor(clBtnFace), ToQColor(clBtnHighlight),
                   ToQColor(clBtnShadow), ToQColor(clBtnShadow), ToQColor(clWindowText),
                   ToQColor(clWindow));
  palette.setColor(QPalette::Midlight, ToQColor(cl3DLight));
  palette.setColor(QPalette::Shadow, ToQColor(cl3DDkShadow));
  palette.setColor(QPalette::Highlight, ToQColor(clHighlight));
  palette.setColor(QPalette::HighlightedText, ToQColor(clHighlightText));
  palette.setColor(QPalette::Disabled, QPalette::Text, ToQColor(clGrayText));
  palette.setColor(QPalette::Disabled, QPalette::WindowText, ToQColor(clGrayText));
  palette.setColor(QPalette::Disabled, QPalette::ButtonText, ToQColor(clGrayText));
  return palette;
}

// The classic scheme, or a high-contrast one where the desktop asks for it: only colours
// change, so every window is just painted again.
void UseSchemeFor(const TContrastRequest& request) {
  const TColorScheme scheme =
      request.high ? request.scheme.value_or(HighContrastScheme()) : ClassicScheme();
  if (scheme == CurrentScheme()) return;
  SetCurrentScheme(scheme);
  QApplication::setPalette(SchemePalette());
  for (QWidget* widget : QApplication::allWidgets()) widget->update();
}

}  // namespace

void SetFontStandIns(std::vector<TFontStandIn> standIns) {
  StandIns() = std::move(standIns);
}

QString Family(const QString& name) {
  for (const TFontStandIn& s : StandIns())
    if (name == s.family) return s.standIn;
  return name;
}

QFont MakeFont(const QString& name, int height, TFontStyles style) {
  // The family is resolved here, once: each family the toolkit has to look up itself costs a
  // fontconfig search for it and its fallbacks at start-up.
  QFont font(Family(name));
  font.setBold(style.testFlag(fsBold));
  font.setPixelSize(std::abs(height));
  if (height > 0) {
    // A cell height: the largest character size whose ascent and descent fit in it together.
    const auto cellAt = [&font](int size) {
      font.setPixelSize(size);
      return QFontMetrics(font).height();
    };
    const int cell = std::max(1, cellAt(height));
    int size = std::max(1, (height * height + cell / 2) / cell);
    while (size > 1 && cellAt(size) > height) --size;
    while (size < height && cellAt(size + 1) <= height) ++size;
    font.setPixelSize(size);
  }
  return font;
}

void PrepareToolkit() {
  // The look is the program's own; a desktop theme plugin would only cost start-up time.
  QGuiApplication::setDesktopSettingsAware(false);
  QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
  // No control takes text, so an input method would never be asked for anything; loading one
  // costs a plugin, and for some methods a connection to their daemon.
  qputenv("QT_IM_MODULE", "none");
}

std::jthread PreloadFontConfiguration() {
#ifdef FORMS_FONTCONFIG
  return std::jthread([] { FcInit(); });
#else
  return {};
#endif
}

void InstallClassicLook() {
  // The title bars Qt draws itself on GNOME (adwaita) look up their buttons' pictures by walking
  // every folder of the icon theme named, then of its fallback, then of GNOME's own, on the main
  // thread before a window's first frame. A program blind to the desktop's settings names
  // hicolor, whose 1,400 folders hold none of them: walked twice for each of four pictures, in
  // every window. GNOME's own theme, named, holds them at once; the game shows no other icon.
  QIcon::setThemeName(QStringLiteral("Adwaita"));
  QApplication::setStyle(CreateClassicStyle());
  SetCurrentScheme(ClassicScheme());
  QApplication::setPalette(SchemePalette());
  FollowDesktopContrast(UseSchemeFor);
  QApplication::setFont(MakeFont(QStringLiteral("MS Sans Serif"), -11));
}

}  // namespace forms

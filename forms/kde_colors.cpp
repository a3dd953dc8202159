// SPDX-License-Identifier: MIT
#include "kde_colors.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QList>
#include <QMap>
#include <QRegularExpression>
#include <algorithm>

namespace forms {

namespace {

using Groups = QMap<QByteArray, QMap<QByteArray, QByteArray>>;

// The entries of a KDE configuration file, by group and key; later files override earlier ones.
void Parse(const QByteArray& text, Groups& groups) {
  QByteArray group;
  for (QByteArray line : text.split('\n')) {
    line = line.trimmed();
    if (line.isEmpty() || line.startsWith('#')) continue;
    if (line.startsWith('[') && line.endsWith(']')) {
      group = line.mid(1, line.size() - 2);
      continue;
    }
    const qsizetype equals = line.indexOf('=');
    if (equals <= 0) continue;
    QByteArray key = line.left(equals).trimmed();
    // An entry's options ("Key[$e]"); a translated entry ("Key[pt]") is another key.
    if (key.endsWith("[$e]") || key.endsWith("[$i]")) key.chop(4);
    groups[group][key] = line.mid(equals + 1).trimmed();
  }
}

// "r,g,b" as KDE writes colours, or "#rrggbb".
std::optional<TColor> ColorOf(const QByteArray& value) {
  const QList<QByteArray> parts = value.split(',');
  if (parts.size() == 3 || parts.size() == 4) {
    int rgb[3];
    for (int i = 0; i < 3; ++i) {
      bool ok = false;
      rgb[i] = parts[i].trimmed().toInt(&ok);
      if (!ok || rgb[i] < 0 || rgb[i] > 255) return std::nullopt;
    }
    return qRgb(rgb[0], rgb[1], rgb[2]);
  }
  const QColor color = QColor::fromString(QLatin1String(value));
  return color.isValid() ? std::optional(color.rgb()) : std::nullopt;
}

}  // namespace

std::optional<TColorScheme> KdeHighContrastScheme(const std::vector<QByteArray>& files) {
  Groups groups;
  for (const QByteArray& file : files) Parse(file, groups);
  static const QRegularExpression highContrast(QStringLiteral("high\\s*contrast"),
                                               QRegularExpression::CaseInsensitiveOption);
  if (!QString::fromUtf8(groups["General"]["ColorScheme"]).contains(highContrast))
    return std::nullopt;
  const auto color = [&](const char* group, const char* key) {
    return ColorOf(groups[QByteArray("Colors:") + group][key]);
  };
  const auto face = color("Button", "BackgroundNormal");
  const auto text = color("Button", "ForegroundNormal");
  if (!face || !text) return std::nullopt;
  // What a scheme leaves out comes from its own face and text.
  return HighContrastScheme(*face, *text, color("Button", "ForegroundInactive").value_or(*text),
                            color("Selection", "BackgroundNormal").value_or(*text),
                            color("Selection", "ForegroundNormal").value_or(*face),
                            color("View", "BackgroundNormal").value_or(*face));
}

std::vector<QByteArray> ReadKdeGlobals() {
  // Where KDE's configuration library looks: the system's folders, the least important last,
  // then the user's, which overrides them all.
  QStringList folders =
      QString::fromLocal8Bit(qgetenv("XDG_CONFIG_DIRS")).split(u':', Qt::SkipEmptyParts);
  if (folders.isEmpty()) folders << QStringLiteral("/etc/xdg");
  std::reverse(folders.begin(), folders.end());
  QString home = QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME"));
  if (home.isEmpty()) home = QDir::homePath() + QStringLiteral("/.config");
  folders << home;
  std::vector<QByteArray> files;
  for (const QString& folder : folders) {
    QFile file(folder + QStringLiteral("/kdeglobals"));
    if (file.open(QIODevice::ReadOnly)) files.push_back(file.readAll());
  }
  return files;
}

}  // namespace forms

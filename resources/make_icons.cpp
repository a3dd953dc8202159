// SPDX-License-Identifier: MIT
// Writes the icon for the icon theme: the 32 x 32 original and larger sizes, each pixel made a
// square block so the pixel art stays crisp. usage: make_icons OUTPUT-DIR
#include <QDir>
#include <QImage>

#include "dorvanta_icon.xpm"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const QImage icon(dorvanta_icon_xpm);
  for (const int size : {32, 48, 64, 128, 256}) {
    const QString dir =
        QStringLiteral("%1/%2x%2/apps").arg(QString::fromLocal8Bit(argv[1])).arg(size);
    QDir().mkpath(dir);
    const QImage scaled = icon.scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    if (!scaled.save(dir + QStringLiteral("/org.dorvanta.Dorvanta.png"))) return 1;
  }
  return 0;
}

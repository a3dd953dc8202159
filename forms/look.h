// SPDX-License-Identifier: MIT
#pragma once

#include <QFlags>
#include <QFont>
#include <QString>

namespace forms {

enum TFontStyle { fsBold = 1 };
using TFontStyles = QFlags<TFontStyle>;

// The open typeface that stands in for a family the layouts name.
QString Family(const QString& name);

// A font as the layouts give it: a negative height is the character height in pixels, a
// positive one the whole cell height.
QFont MakeFont(const QString& name, int height, TFontStyles style = {});

// Settings that must precede the toolkit's creation.
void PrepareToolkit();
// The program's own look: fonts for the family names the layouts use, classic palette and style.
void InstallClassicLook();

}  // namespace forms

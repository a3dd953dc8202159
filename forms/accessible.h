// SPDX-License-Identifier: MIT
#pragma once

#include <QAccessible>
#include <QString>

class QWidget;

namespace forms {

class TControl;

// Makes the layer's controls readable by screen readers: forms are top-level windows (the main
// one a frame, the others dialogs), windowed controls list their graphic children (labels,
// images) and a status bar its panels, each with a name, a role, a value, a rectangle and, for
// a control a mouse can drag, its drops as actions. Called once by the application object.
void InstallAccessibility();

// Tells screen readers that the name or the value of a graphic control changed.
void NotifyPartChanged(const TControl& part, QAccessible::Event type);

// Says a text to screen readers at once, whatever they are looking at, without moving the focus.
void Announce(QWidget* window, const QString& text);

// What SpokenChanges (dispatch.h) compares: a live control, or a panel of a status bar.
void WatchSpoken(const TControl* control, int panel = -1);
void ForgetSpoken(const TControl* control);

}  // namespace forms

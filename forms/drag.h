// SPDX-License-Identifier: MIT
#pragma once

namespace forms {

class TControl;

// The control-level drag: at most one at a time, for the whole application.
namespace drag {

// Starts dragging the control: the pointer is captured by the control's window until the left
// button is released (drop) or the capture is lost (cancel).
void Begin(TControl& source);
bool Active();
// Ends a drag under way as a lost capture does: nothing is dropped.
void Cancel();

// For assistive technology: whether a press on the control could start a drag now (it shows,
// takes the mouse, and nothing holds the program), and what a press on it and a release over
// the target do, through the same handlers: the control's press handler, then the drop. Nothing
// takes the pointer meanwhile.
bool CouldStart(const TControl& source);
void Perform(TControl& source, TControl& target);

}  // namespace drag
}  // namespace forms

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

}  // namespace drag
}  // namespace forms

// SPDX-License-Identifier: MIT
#pragma once

namespace forms {

// Flushes standard output and error and ends the process at once with the status, with no leak
// check: for a process that ends before the toolkit is made.
[[noreturn]] void ExitFlushed(int status);

}  // namespace forms

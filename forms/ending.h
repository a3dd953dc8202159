// SPDX-License-Identifier: MIT
#pragma once

namespace forms {

// Ends the process at once with the status, leaving the toolkit as it stands: standard output
// and error are flushed, and a build with LeakSanitizer first runs the leak check that a normal
// exit would have run, so that anything the program lost is still reported.
[[noreturn]] void EndProcessNow(int status);

}  // namespace forms

// SPDX-License-Identifier: MIT
#pragma once

namespace forms {

// Ends the process at once with the status, leaving the toolkit as it stands: standard output
// and error are flushed, and a build with LeakSanitizer first checks for leaks. That check finds
// memory nothing points to any more, what was lost while the program ran; everything still held
// (the toolkit, the windows open at that moment) is reachable and passes, where a normal exit
// would first have destroyed it and found what its destruction lost.
[[noreturn]] void EndProcessNow(int status);

// Flushes standard output and error and ends the process at once with the status.
[[noreturn]] void ExitFlushed(int status);

}  // namespace forms

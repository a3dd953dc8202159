// SPDX-License-Identifier: MIT
#include "ending.h"

#include <cstdio>
#include <cstdlib>

#include "facts.h"
#include "window_system.h"

#if defined(__SANITIZE_ADDRESS__)
#define FORMS_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#define FORMS_LEAK_CHECK 1
#endif
#endif

#ifdef FORMS_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

namespace forms {

bool EndsWithoutTeardown() {
  return ToolkitTeardownMayHang();
}

void EndProcessNow(int status) {
#ifdef FORMS_LEAK_CHECK
  // What the toolkit still holds is reachable from its objects; what the program lost is not.
  // A leak found ends the process with the sanitizer's own status.
  __lsan_do_leak_check();
#endif
  ExitFlushed(status);
}

void ExitFlushed(int status) {
  std::fflush(nullptr);
  std::_Exit(status);
}

}  // namespace forms

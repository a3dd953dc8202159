// SPDX-License-Identifier: MIT
// The program takes no command line: the arguments are not even passed on to the toolkit.
#include "forms/application.h"
#include "forms/ending.h"
#include "forms/platform.h"
#include "startup.h"

int main() {
  forms::TApplication application;
  StartDorvanta();
  application.Run();
  // The game keeps nothing once its windows go: where the toolkit's own teardown can hang, the
  // process ends without it, the windows with it.
  if (forms::ToolkitTeardownMayHang()) forms::EndProcessNow(0);
  return 0;
}

// SPDX-License-Identifier: MIT
// The program takes no command line: the arguments are not even passed on to the toolkit.
#include "forms/application.h"
#include "startup.h"

int main() {
  forms::TApplication application;
  StartDorvanta();
  application.Run();
  return application.Finish();
}

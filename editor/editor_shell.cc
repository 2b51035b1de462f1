#include "editor/editor_shell.h"

#include <cstdio>

int run_editor() {
  std::fputs("The interactive editor is being built.\n", stderr);
  return 1;
}

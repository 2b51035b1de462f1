#include "records/program_options.h"

#include <algorithm>
#include <cstdio>

#include "voidrake_version.h"

const char* voidrake_version() {
  return VOIDRAKE_VERSION;
}

int answer_program_options(int argc, char** argv, const char* program, const char* usage,
                           std::initializer_list<std::string_view> own_options) {
  // --help and --version win wherever they stand, as a sysop who adds one
  // to a door's command line to see what it is expects.
  const char* unknown = nullptr;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--help") {
      std::fputs(usage, stdout);
      return 0;
    }
    if (argument == "--version") {
      std::printf("%s (Voidrake) %s\n", program, voidrake_version());
      return 0;
    }
    if (unknown == nullptr && argument.starts_with("--") &&
        std::find(own_options.begin(), own_options.end(), argument) == own_options.end()) {
      unknown = argv[i];
    }
  }
  if (unknown != nullptr) {
    std::fprintf(stderr, "%s: unknown option %s\n", program, unknown);
    std::fputs(usage, stderr);
    return 2;
  }
  return -1;
}

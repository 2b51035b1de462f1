// The options every program of the suite answers before it reads its command
// line for anything else: --help (the usage on standard output, exit 0),
// --version (the suite's version, exit 0), and any other argument that
// starts with "--" and is not one of the program's own (the usage on
// standard error, exit 2). Every other argument is left to the program: a
// BBS passes a door configuration file name and perhaps LOCAL, and those
// keep their meaning.
#pragma once

#include <initializer_list>
#include <string_view>

// The version text: the project's version, then the git description of
// the tree it was built from when there was one, "1.0.0 (git 3081f40)".
const char* voidrake_version();

// -1 when the program goes on with its command line; otherwise the exit code
// of an answer already printed. `program` is the program's name as it
// prints it, `usage` its whole usage text (ending in a newline), and
// `own_options` its own "--" options, which are left to it.
int answer_program_options(int argc, char** argv, const char* program, const char* usage,
                           std::initializer_list<std::string_view> own_options = {});

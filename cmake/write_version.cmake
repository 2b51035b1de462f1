# Writes the version header at build time: the project's version, and the
# git description of the source tree when it is a git checkout (a build
# from a tarball without git gets the version alone). The header is
# rewritten only when its text changes, so a build after a new commit
# recompiles the one file that includes it and nothing else.
#   cmake -DSOURCE_DIR=... -DVERSION=... -DOUTPUT=... -P write_version.cmake
set(description "")
find_program(git_program git)
if(git_program AND EXISTS "${SOURCE_DIR}/.git")
  execute_process(
    COMMAND ${git_program} -C "${SOURCE_DIR}" describe --always --dirty
    OUTPUT_VARIABLE description
    OUTPUT_STRIP_TRAILING_WHITESPACE
    ERROR_QUIET
    RESULT_VARIABLE failed)
  if(failed)
    set(description "")
  endif()
endif()
set(text "${VERSION}")
if(description)
  string(APPEND text " (git ${description})")
endif()
set(contents "// Written by cmake/write_version.cmake at build time; do not edit.\n#pragma once\n\n#define VOIDRAKE_VERSION \"${text}\"\n")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
  if(old STREQUAL contents)
    return()
  endif()
endif()
file(WRITE "${OUTPUT}" "${contents}")

# libFuzzer targets for every parser of outside input: the record codecs and
# data files, the text files, the door configuration and the drop files, the
# caller's keys and line, the game's pictures, help and coded texts, the
# mail files and taunts, and the side game's oddcfg.dat and hand-over file.
#
# Built only with -DVOIDRAKE_FUZZ=ON and clang++ (scripts/fuzz does both); a
# normal build never sees any of this. In a fuzz build every target of the
# project is compiled with the fuzzer's coverage and with AddressSanitizer and
# UndefinedBehaviorSanitizer, so a fault anywhere below a parser is caught,
# not only in the parser's own file.
option(VOIDRAKE_FUZZ "Build the libFuzzer targets (needs clang++)" OFF)
if(NOT VOIDRAKE_FUZZ)
  return()
endif()
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "VOIDRAKE_FUZZ needs clang++: configure with -DCMAKE_CXX_COMPILER=clang++")
endif()

set(voidrake_fuzz_compile_flags
  -fsanitize=fuzzer-no-link,address,undefined
  -fno-sanitize-recover=undefined
  -fno-omit-frame-pointer
)
set(voidrake_sanitizer_link_flags -fsanitize=address,undefined)

# The folders' targets exist already (this file is included last), so the
# flags go onto each of them rather than into the directory defaults.
function(voidrake_instrument_directory directory)
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "STATIC_LIBRARY" OR type STREQUAL "EXECUTABLE")
      target_compile_options(${target} PRIVATE ${voidrake_fuzz_compile_flags})
    endif()
    if(type STREQUAL "EXECUTABLE")
      target_link_options(${target} PRIVATE ${voidrake_sanitizer_link_flags})
    endif()
  endforeach()
  get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory ${subdirectories})
    voidrake_instrument_directory(${subdirectory})
  endforeach()
endfunction()
voidrake_instrument_directory(${CMAKE_SOURCE_DIR})

# `ninja fuzzers` builds them all; scripts/fuzz runs each for a fixed time
# on its seeds from <folder>/fuzz_corpus/<name>/.
add_custom_target(fuzzers)

function(voidrake_fuzzer name library source)
  if(NOT TARGET ${library})
    message(FATAL_ERROR "fuzzers: ${name} needs the library ${library}, which no folder defines")
  endif()
  add_executable(${name} ${source})
  target_compile_options(${name} PRIVATE ${voidrake_fuzz_compile_flags})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(${name} PRIVATE ${library})
  add_dependencies(fuzzers ${name})
endfunction()

voidrake_fuzzer(record_codec_fuzzer records records/record_codec_fuzzer.cc)
voidrake_fuzzer(data_files_fuzzer records records/data_files_fuzzer.cc)
voidrake_fuzzer(text_file_fuzzer records records/text_file_fuzzer.cc)
voidrake_fuzzer(hand_over_fuzzer records records/hand_over_fuzzer.cc)
voidrake_fuzzer(door_config_fuzzer door door/door_config_fuzzer.cc)
voidrake_fuzzer(drop_file_fuzzer door door/drop_file_fuzzer.cc)
voidrake_fuzzer(caller_input_fuzzer door door/caller_input_fuzzer.cc)
voidrake_fuzzer(screen_model_fuzzer door door/screen_model_fuzzer.cc)
voidrake_fuzzer(ansi_screen_fuzzer game game/ansi_screen_fuzzer.cc)
voidrake_fuzzer(coded_text_fuzzer game game/coded_text_fuzzer.cc)
voidrake_fuzzer(help_file_fuzzer game game/help_file_fuzzer.cc)
voidrake_fuzzer(mail_file_fuzzer game game/mail_file_fuzzer.cc)
voidrake_fuzzer(side_files_fuzzer sidegame sidegame/side_files_fuzzer.cc)

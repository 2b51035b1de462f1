# The suite's one version: project(VERSION ...) in the top CMakeLists.txt,
# with the git description of the tree added at build time. Every program
# reports it through records/program_options (--version).
set(voidrake_generated_dir ${CMAKE_BINARY_DIR}/generated)
add_custom_target(voidrake_version_header
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DVERSION=${PROJECT_VERSION}
          -DOUTPUT=${voidrake_generated_dir}/voidrake_version.h
          -P ${CMAKE_SOURCE_DIR}/cmake/write_version.cmake
  BYPRODUCTS ${voidrake_generated_dir}/voidrake_version.h
  COMMENT "Version header"
  VERBATIM)

add_library(program_options STATIC ${CMAKE_SOURCE_DIR}/records/program_options.cc)
target_include_directories(program_options PRIVATE ${voidrake_generated_dir})
add_dependencies(program_options voidrake_version_header)

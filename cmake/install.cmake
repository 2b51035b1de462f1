# What `cmake --install` (and the Debian package of scripts/package) puts
# where, under any prefix and DESTDIR:
#   bin/                      voidrake, oddsnap, vredit, oddsetup, voidrake-setup,
#                             voidrake-who (services/CMakeLists.txt)
#   share/voidrake/           the shipped files of data/, which voidrake-setup
#                             copies into every game directory it makes
#   share/voidrake/web/       the web page (index.html, terminal.js, cp437.js,
#                             xterm/ with the xterm.js it runs on)
#   libexec/voidrake/connect  the web page's connection script, which websocketd
#                             starts for every browser tab
#   share/man/man6, man8      the manual pages
#   share/doc/voidrake/       README.md
# Nothing is installed into a game directory: the programs run in one made
# by voidrake-setup, and removing the installation leaves it alone.
include(GNUInstallDirs)

option(VOIDRAKE_INSTALL_WEB "Install the web page (fetches xterm.js with npm at install time)" ON)

set(voidrake_share_dir ${CMAKE_INSTALL_DATADIR}/voidrake)

install(TARGETS voidrake oddsnap vredit oddsetup RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The shipped files; guess.bat is run by the Game Room, so it stays a
# program. A file added to data/ is shipped without a change here.
file(GLOB voidrake_data_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/*)
list(REMOVE_ITEM voidrake_data_files ${CMAKE_SOURCE_DIR}/data/guess.bat)
install(FILES ${voidrake_data_files} DESTINATION ${voidrake_share_dir})
install(PROGRAMS ${CMAKE_SOURCE_DIR}/data/guess.bat DESTINATION ${voidrake_share_dir})

# voidrake-setup finds the shipped files relative to where it is installed,
# so the installed tree works from any prefix: the one line that names the
# relative path is written for this installation's layout.
file(RELATIVE_PATH voidrake_share_relative /prefix/${CMAKE_INSTALL_BINDIR}
     /prefix/${voidrake_share_dir})
file(READ ${CMAKE_SOURCE_DIR}/scripts/voidrake-setup voidrake_setup_text)
string(REPLACE "share_relative='../share/voidrake'" "share_relative='${voidrake_share_relative}'"
       voidrake_setup_installed "${voidrake_setup_text}")
if(voidrake_setup_installed STREQUAL voidrake_setup_text AND
   NOT voidrake_share_relative STREQUAL "../share/voidrake")
  message(FATAL_ERROR "scripts/voidrake-setup no longer holds the line share_relative='...'")
endif()
file(WRITE ${CMAKE_BINARY_DIR}/installed/voidrake-setup "${voidrake_setup_installed}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${CMAKE_SOURCE_DIR}/scripts/voidrake-setup)
install(PROGRAMS ${CMAKE_BINARY_DIR}/installed/voidrake-setup DESTINATION ${CMAKE_INSTALL_BINDIR})

# Manual pages, with this version in their headers, compressed as Debian
# keeps them.
set(voidrake_man_pages)
foreach(page voidrake.6 oddsnap.6 vredit.8 oddsetup.8 voidrake-setup.8 voidrake-who.8)
  configure_file(${CMAKE_SOURCE_DIR}/man/${page} ${CMAKE_BINARY_DIR}/man/${page} @ONLY)
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/man/${page}.gz
    COMMAND gzip -9nf -k ${CMAKE_BINARY_DIR}/man/${page}
    DEPENDS ${CMAKE_BINARY_DIR}/man/${page}
    COMMENT "Manual page ${page}")
  list(APPEND voidrake_man_pages ${CMAKE_BINARY_DIR}/man/${page}.gz)
  string(REGEX MATCH "[0-9]$" section ${page})
  install(FILES ${CMAKE_BINARY_DIR}/man/${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endforeach()
add_custom_target(voidrake_man_pages ALL DEPENDS ${voidrake_man_pages})

install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

if(VOIDRAKE_INSTALL_WEB)
  set(site ${CMAKE_BINARY_DIR}/web/site)
  set(xterm ${CMAKE_BINARY_DIR}/web/node_modules/@xterm/xterm)
  # The page as the build lays it out in web/site (web/CMakeLists.txt);
  # scripts/serve links xterm/ in there, which is installed on its own.
  install(DIRECTORY ${site}/ DESTINATION ${voidrake_share_dir}/web PATTERN xterm EXCLUDE)
  # The page runs on xterm.js, which package-lock.json pins; the build gets
  # it with npm (once per version of the lock file), as scripts/serve does.
  install(CODE "
    execute_process(COMMAND ${CMAKE_SOURCE_DIR}/web/install-packages ${CMAKE_BINARY_DIR}/web
                    RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR \"xterm.js for the web page could not be installed with npm; \"
                          \"configure with -DVOIDRAKE_INSTALL_WEB=OFF to install without the page\")
    endif()")
  install(FILES ${xterm}/lib/xterm.js DESTINATION ${voidrake_share_dir}/web/xterm/lib)
  install(FILES ${xterm}/css/xterm.css DESTINATION ${voidrake_share_dir}/web/xterm/css)
  install(FILES ${xterm}/LICENSE DESTINATION ${voidrake_share_dir}/web/xterm)
  install(PROGRAMS ${CMAKE_SOURCE_DIR}/web/connect
          DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/voidrake)
endif()

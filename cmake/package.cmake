# The Debian package (scripts/package builds it): everything the install
# rules put under /usr, the programs stripped, and the libraries they link
# declared as dependencies by dpkg-shlibdeps. The scripts need only what
# every Debian system has (sh, bash, coreutils, flock of util-linux); the
# web page needs websocketd to be served, so it is recommended, not
# required. The package holds no game directory and its removal touches
# none: game directories are made by voidrake-setup and belong to the sysop.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME voidrake)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "multi-player space-combat door game for BBS software")
# CPack puts the summary first and indents the rest as Debian wants.
set(CPACK_PACKAGE_DESCRIPTION
    "Voidrake is a door game for bulletin-board systems: the BBS starts it for\n"
    "one caller at a time on one of its nodes, and every pilot of the BBS shares\n"
    "one world kept in a game directory. With it come the sysop's editor vredit,\n"
    "the side game oddsnap and its setup tool oddsetup, the game-directory\n"
    "command voidrake-setup and a web page that plays the game in a browser.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_PACKAGE_CONTACT "Voidrake maintainers <voidrake@localhost>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS websocketd)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS socat)
include(CPack)

# The Debian package (cpack -G DEB, or scripts/package). Dependencies come from dpkg-shlibdeps, so
# they follow the libraries the binary really links.
set(CPACK_PACKAGE_NAME screw-puzzle)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Screw Puzzle developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "casual physics puzzle: free the planks by moving their screws")
# Wrapped by hand: dpkg shows the lines as they stand.
set(CPACK_PACKAGE_DESCRIPTION "Coloured planks are pinned to a board by screws. Tap a screw to lift it
and tap a free hole to drive it back in. A plank held by one screw swings,
held by none it falls off the board. Clear every plank to win a level.")
set(SCREWS_PACKAGE_MAINTAINER "The Screw Puzzle developers <screw-puzzle@localhost>"
    CACHE STRING "Maintainer field of the Debian package")
set(CPACK_PACKAGE_CONTACT ${SCREWS_PACKAGE_MAINTAINER})
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)

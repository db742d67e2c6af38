# Install layout (GNUInstallDirs): the game in bin/, its data in share/screw-puzzle/, and the desktop
# entry, icons, AppStream metainfo and man page where desktops and man look for them.
include(GNUInstallDirs)

set(SCREWS_APP_ID io.github.screwpuzzle.ScrewPuzzle)
set(SCREWS_DATA_DESTINATION ${CMAKE_INSTALL_DATADIR}/screw-puzzle)

# The game looks for its data relative to its own binary first, so that an installed tree can move
# (a package's scratch root, another prefix), then under the prefix it was built for.
file(RELATIVE_PATH SCREWS_RELATIVE_DATA_DIR ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR}/screw-puzzle)
set_property(SOURCE ${CMAKE_SOURCE_DIR}/engine/platform/asset_path.cpp APPEND PROPERTY COMPILE_DEFINITIONS
  SCREWS_RELATIVE_DATA_DIR="${SCREWS_RELATIVE_DATA_DIR}"
  SCREWS_INSTALL_DATA_DIR="${CMAKE_INSTALL_FULL_DATADIR}/screw-puzzle")
set_property(SOURCE ${CMAKE_SOURCE_DIR}/startup/cli/options.cpp ${CMAKE_SOURCE_DIR}/reporting/report/app_identity.cpp
  APPEND PROPERTY COMPILE_DEFINITIONS SCREWS_VERSION="${PROJECT_VERSION}")

install(TARGETS screws RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Every folder of assets/ is data the game reads at run time (fonts with their licence texts next to
# them, levels, languages, settings, skins, sounds, ...); only the desktop files go elsewhere (below).
file(GLOB SCREWS_ASSET_DIRS LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
list(FILTER SCREWS_ASSET_DIRS EXCLUDE REGEX "/desktop$")
foreach(dir ${SCREWS_ASSET_DIRS})
  if(IS_DIRECTORY ${dir})
    install(DIRECTORY ${dir} DESTINATION ${SCREWS_DATA_DESTINATION})
  endif()
endforeach()

set(SCREWS_DESKTOP_DIR ${CMAKE_SOURCE_DIR}/assets/desktop)
install(FILES ${SCREWS_DESKTOP_DIR}/${SCREWS_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${SCREWS_DESKTOP_DIR}/${SCREWS_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 16 22 24 32 48 64 128 256 512)
  install(FILES ${SCREWS_DESKTOP_DIR}/icons/${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME ${SCREWS_APP_ID}.png)
endforeach()
install(FILES ${SCREWS_DESKTOP_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/screw-puzzle)
# Written by tools/manpage from the same option table as --help.
install(FILES ${CMAKE_BINARY_DIR}/screws.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

if(SCREWS_TESTS)
  add_test(NAME desktop_entry_valid COMMAND desktop-file-validate ${SCREWS_DESKTOP_DIR}/${SCREWS_APP_ID}.desktop)
  add_test(NAME metainfo_valid COMMAND appstreamcli validate --no-net ${SCREWS_DESKTOP_DIR}/${SCREWS_APP_ID}.metainfo.xml)
  # Builds the package from this tree, installs it, plays the installed game and removes it again.
  add_test(NAME package_install COMMAND bash ${CMAKE_SOURCE_DIR}/tests/package/install_test.sh ${CMAKE_BINARY_DIR})
  set_tests_properties(package_install PROPERTIES SKIP_RETURN_CODE 77 RUN_SERIAL TRUE TIMEOUT 900)
endif()

# SPDX-License-Identifier: GPL-3.0-or-later
# What `cmake --install` puts where, and the Debian package CPack makes of it:
# `cpack -G DEB` in a Release build folder configured with -DCMAKE_INSTALL_PREFIX=/usr
# (scripts/package does it all). Included at the end of CMakeLists.txt.

# Debian's documentation folder is named after the package, not the project.
set(SKYPRINT_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/skyprint)
set(SKYPRINT_METAINFO_ID org.skyprintradio.Skyprint)
set(SKYPRINT_MAINTAINER "Skyprint developers <developers@skyprintradio.org>")

# Manual pages carry the version; installed gzipped, without a name or a time in the
# gzip header, so that the same sources make the same package.
set(man_pages skyprint-wav)
if(SKYPRINT_GUI)
  list(APPEND man_pages skyprint)
endif()
set(docs)
foreach(page ${man_pages})
  configure_file(man/${page}.1.in man/${page}.1 @ONLY)
  add_custom_command(OUTPUT man/${page}.1.gz
    COMMAND gzip -9 -n -c ${page}.1 > ${page}.1.gz
    DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/man/${page}.1
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/man
    COMMENT "Compressing the manual page ${page}(1)")
  list(APPEND docs ${CMAKE_CURRENT_BINARY_DIR}/man/${page}.1.gz)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/man/${page}.1.gz
    DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
# The changelog of the package, as Debian keeps it for a package of its own making.
add_custom_command(OUTPUT changelog.gz
  COMMAND gzip -9 -n -c ${CMAKE_CURRENT_SOURCE_DIR}/packaging/changelog > changelog.gz
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/packaging/changelog)
list(APPEND docs ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)

install(TARGETS skyprint-wav RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES packaging/copyright ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz
  DESTINATION ${SKYPRINT_DOC_DIR})

if(SKYPRINT_GUI)
  install(TARGETS skyprint RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  # The window finds them here through SKYPRINT_HELP_DIR, and copies them into its
  # working folder.
  install(FILES help/skprhelp.htm help/skprhelp-nl-def-02.htm
    DESTINATION ${CMAKE_INSTALL_DATADIR}/skyprint/help)
  install(FILES app/skyprint.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES app/${SKYPRINT_METAINFO_ID}.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  install(FILES app/icons/skyprint.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  # Menus that show no SVG take the PNG, rendered from the drawn icon.
  find_program(SKYPRINT_RSVG_CONVERT rsvg-convert)
  if(SKYPRINT_RSVG_CONVERT)
    add_custom_command(OUTPUT icons/skyprint.png
      COMMAND ${SKYPRINT_RSVG_CONVERT} -w 128 -h 128 -o icons/skyprint.png
              ${CMAKE_CURRENT_SOURCE_DIR}/app/icons/skyprint.svg
      DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/app/icons/skyprint.svg
      COMMENT "Rendering the 128 px icon")
    list(APPEND docs ${CMAKE_CURRENT_BINARY_DIR}/icons/skyprint.png)
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/icons/skyprint.png
      DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/128x128/apps)
  else()
    message(STATUS "rsvg-convert (librsvg2-bin) not found: no 128 px icon, and no .deb")
  endif()
endif()
file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/icons)
add_custom_target(skyprint_install_files ALL DEPENDS ${docs})

# --- The Debian package ---
set(CPACK_PACKAGE_NAME skyprint)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Skyprint developers")
set(CPACK_PACKAGE_CONTACT ${SKYPRINT_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "slow Feld-Hell terminal for VHF aircraft scatter")
# Lines of at most 80 characters, as Debian asks; cpack indents them.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Skyprint is a terminal for a slow form of Feld-Hell (Hellschreiber) for VHF"
  "contacts by reflection from aircraft. It runs beside an SSB transceiver: a"
  "waterfall to click on to tune, a raster of received Hell text to read by eye,"
  "and typed text sent as Hell tone columns at 3, 6 or 12 characters a minute,"
  "with a beacon, a Morse ident and a tuning tone. The transmitter is keyed by a"
  "serial port's DTR and RTS lines or through Hamlib (CAT)."
  ""
  "The package also holds skyprint-wav, the same station on the command line for"
  "recordings, simulated scatter paths and tests.")
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Web links in the help pages go to the desktop; rigctld shares a rig with other programs.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "libhamlib-utils")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Read by cpack: a package whose program looks for its files elsewhere is refused.
set(CPACK_SKYPRINT_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_SKYPRINT_GUI ${SKYPRINT_GUI})
set(CPACK_SKYPRINT_HAS_PNG_ICON ${SKYPRINT_RSVG_CONVERT})
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_SOURCE_DIR}/cmake/PackageCheck.cmake)
include(CPack)

# SPDX-License-Identifier: GPL-3.0-or-later
# Read by cpack before it makes a package. The window looks for its help pages where the
# build was configured to install them, so a .deb (installed under /usr) is only made
# from a build configured for /usr; and its menu entry wants the rendered icon.
if(CPACK_GENERATOR STREQUAL "DEB")
  if(NOT CPACK_SKYPRINT_INSTALL_PREFIX STREQUAL "/usr")
    message(FATAL_ERROR "The .deb installs under /usr, but this build looks for its files "
      "under ${CPACK_SKYPRINT_INSTALL_PREFIX}: configure with -DCMAKE_INSTALL_PREFIX=/usr "
      "(scripts/package does)")
  endif()
  if(NOT CPACK_SKYPRINT_GUI)
    message(FATAL_ERROR "The .deb holds the window: configure with -DSKYPRINT_GUI=ON")
  endif()
  if(NOT CPACK_SKYPRINT_HAS_PNG_ICON)
    message(FATAL_ERROR "The .deb needs the 128 px icon: install rsvg-convert (librsvg2-bin) "
      "and configure again")
  endif()
endif()

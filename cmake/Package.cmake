# The Debian package, made by `cpack -G DEB` (scripts/package.sh):
# vornax_VERSION_ARCH.deb, its library dependencies found from the programs
# by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vornax)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The VORNAX developers")
set(CPACK_PACKAGE_CONTACT "${VORNAX_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "interactive explorer of the Mandelbrot set")
# The extended description, in lines of a terminal's width.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "VORNAX explores the Mandelbrot set. On its text INFO screen you pick one of\n"
  "six graphics modes, the arithmetic and the maximum depth; the picture is then\n"
  "generated row by row while you watch. A frame cursor, moved with the keyboard\n"
  "or the mouse, picks the area to magnify; colours are cycled, randomised and\n"
  "assigned statistically; pictures are saved and read back with their lineage;\n"
  "a halftone is printed in PCL for an HP LaserJet II.\n"
  "\n"
  "Two programs come from one source: vorn32 (32-bit fixed-point kernel) and\n"
  "vorn16 (the 16-bit build), which read each other's files. The command-line\n"
  "tool vorntool renders pictures, posters and zoom flights without a window,\n"
  "and describes and exports data files.")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# A cross build's package is of the target's architecture (cmake/DebianCross.cmake);
# cpack takes the machine's otherwise.
if(VORNAX_DEB_ARCHITECTURE)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${VORNAX_DEB_ARCHITECTURE})
endif()
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# ffmpeg encodes a flight's --video; lp hands prints to a print queue.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "ffmpeg, cups-client")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)

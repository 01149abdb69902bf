# The code page 437 text font comes from Debian's console-data package
# (default8x16.psf.gz); it is converted into a C++ table at configure time and
# never kept in the repository.
set(VORNAX_FONT_PSF "/usr/share/consolefonts/default8x16.psf.gz" CACHE FILEPATH
    "PSF font with the 256 characters of code page 437 in order")
if(NOT EXISTS "${VORNAX_FONT_PSF}")
  message(FATAL_ERROR "The text font ${VORNAX_FONT_PSF} is missing: install the Debian package console-data "
                      "(sudo apt-get install console-data) or set VORNAX_FONT_PSF.")
endif()
set(VORNAX_FONT_INCLUDE_DIR "${CMAKE_BINARY_DIR}/generated")
set(font_inc "${VORNAX_FONT_INCLUDE_DIR}/font_cp437.inc")
add_custom_command(
  OUTPUT "${font_inc}"
  COMMAND ${CMAKE_COMMAND} -DPSF=${VORNAX_FONT_PSF} -DOUT=${font_inc} -P ${CMAKE_CURRENT_LIST_DIR}/ConvertFont.cmake
  DEPENDS "${VORNAX_FONT_PSF}" ${CMAKE_CURRENT_LIST_DIR}/ConvertFont.cmake
  COMMENT "Converting the code page 437 font")
add_custom_target(vornax_font DEPENDS "${font_inc}")

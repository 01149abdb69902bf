# What `cmake --install` puts under the prefix: the programs in bin/, and in
# share/ their menu entries, the icon (a picture vorntool draws at build time),
# the AppStream metainfo, the man pages, the shell completions and the
# copyright. The programs read nothing else at run time (the font is built in).
include(GNUInstallDirs)
# Directories made by the install are 0755 whatever the umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)

set(VORNAX_DATA_DIR ${CMAKE_BINARY_DIR}/install-data)
set(VORNAX_PACKAGING_DIR ${CMAKE_SOURCE_DIR}/packaging)
set(data_outputs)
file(MAKE_DIRECTORY ${VORNAX_DATA_DIR}/man ${VORNAX_DATA_DIR}/completion)

install(TARGETS vorn32 vorn16 vorntool RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# ---- the icon: the whole set in VORN32's S-VGA mode, at each hicolor size ----
# The frame is rendered once into a data file; each size is then a poster of
# it, computed at that size (supersampled, so that the small ones stay smooth).
set(VORNAX_ICON_SIZES 16 22 24 32 48 64 128 256)
set(icon_picture ${VORNAX_DATA_DIR}/icon/vornax.vrn)
add_custom_command(
  OUTPUT ${icon_picture}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${VORNAX_DATA_DIR}/icon
  COMMAND vorntool render --build 32 --mode 1 --method real --max 64 --center -0.72,0 --length 2.7
          -o ${icon_picture}
  DEPENDS vorntool
  COMMENT "Rendering the icon's picture with vorntool")
foreach(size ${VORNAX_ICON_SIZES})
  set(icon ${VORNAX_DATA_DIR}/icon/${size}x${size}/vornax.png)
  add_custom_command(
    OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${VORNAX_DATA_DIR}/icon/${size}x${size}
    COMMAND vorntool poster ${icon_picture} -o ${icon} --size ${size}x${size} --supersample 4 --threads 2
    DEPENDS vorntool ${icon_picture}
    COMMENT "Drawing the ${size}x${size} icon")
  list(APPEND data_outputs ${icon})
  install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

# ---- man pages: the version filled in, compressed as Debian keeps them ----
foreach(page vorn32.1 vorntool.1)
  configure_file(${CMAKE_SOURCE_DIR}/docs/man/${page}.in ${VORNAX_DATA_DIR}/man/${page} @ONLY)
  add_custom_command(
    OUTPUT ${VORNAX_DATA_DIR}/man/${page}.gz
    COMMAND gzip -9 -n -f -k ${VORNAX_DATA_DIR}/man/${page}
    DEPENDS ${VORNAX_DATA_DIR}/man/${page}
    COMMENT "Compressing the man page ${page}")
  list(APPEND data_outputs ${VORNAX_DATA_DIR}/man/${page}.gz)
endforeach()
# vorn16(1) is vorn32(1): one page covers both programs.
file(CREATE_LINK vorn32.1.gz ${VORNAX_DATA_DIR}/man/vorn16.1.gz SYMBOLIC)
install(FILES ${VORNAX_DATA_DIR}/man/vorn32.1.gz ${VORNAX_DATA_DIR}/man/vorn16.1.gz
              ${VORNAX_DATA_DIR}/man/vorntool.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# ---- the copyright, in Debian's machine-readable form, from LICENSE ----
file(READ ${CMAKE_SOURCE_DIR}/LICENSE license_text)
string(REGEX REPLACE "\n+$" "" license_text "${license_text}")
string(REGEX REPLACE "\n\n" "\n.\n" license_text "${license_text}")
string(REGEX REPLACE "\n" "\n " license_text "${license_text}")
configure_file(${VORNAX_PACKAGING_DIR}/copyright.in ${VORNAX_DATA_DIR}/doc/copyright @ONLY)
configure_file(${VORNAX_PACKAGING_DIR}/changelog.in ${VORNAX_DATA_DIR}/doc/changelog @ONLY)
add_custom_command(
  OUTPUT ${VORNAX_DATA_DIR}/doc/changelog.gz
  COMMAND gzip -9 -n -f -k ${VORNAX_DATA_DIR}/doc/changelog
  DEPENDS ${VORNAX_DATA_DIR}/doc/changelog
  COMMENT "Compressing the changelog")
list(APPEND data_outputs ${VORNAX_DATA_DIR}/doc/changelog.gz)
install(FILES ${VORNAX_DATA_DIR}/doc/copyright ${VORNAX_DATA_DIR}/doc/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# ---- menu entries and AppStream metainfo ----
install(FILES ${VORNAX_PACKAGING_DIR}/org.vornax.vorn32.desktop ${VORNAX_PACKAGING_DIR}/org.vornax.vorn16.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# They run the programs through sh (to start in the home folder), which lintian would flag.
install(FILES ${VORNAX_PACKAGING_DIR}/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME vornax)
configure_file(${VORNAX_PACKAGING_DIR}/org.vornax.vornax.metainfo.xml.in
               ${VORNAX_DATA_DIR}/org.vornax.vornax.metainfo.xml @ONLY)
install(FILES ${VORNAX_DATA_DIR}/org.vornax.vornax.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# ---- shell completion: bash (one file per command) and zsh ----
file(CREATE_LINK vorn32 ${VORNAX_DATA_DIR}/completion/vorn16 SYMBOLIC)
install(FILES ${VORNAX_PACKAGING_DIR}/completion/vorn32 ${VORNAX_DATA_DIR}/completion/vorn16
              ${VORNAX_PACKAGING_DIR}/completion/vorntool
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
install(FILES ${VORNAX_PACKAGING_DIR}/completion/_vorn32 ${VORNAX_PACKAGING_DIR}/completion/_vorntool
        DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions)

# Built with the programs, so that an install after a plain build has everything.
add_custom_target(vornax_install_data ALL DEPENDS ${data_outputs})

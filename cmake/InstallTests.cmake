# Tests of what the install puts under the prefix: the man pages against the
# usage texts, and the man pages, menu entries and metainfo through their
# validators where those are installed (scripts/install-deps.sh installs them).
# The package itself is built and tried by scripts/test.sh (tests/package/).
add_test(NAME man_pages_cover_usage
         COMMAND ${CMAKE_COMMAND} -DVORN32=${VORNAX_RUN_vorn32} -DVORN16=${VORNAX_RUN_vorn16}
                 -DVORNTOOL=${VORNAX_RUN_vorntool} -DMAN_DIR=${VORNAX_DATA_DIR}/man
                 -P ${CMAKE_SOURCE_DIR}/cmake/CheckManPages.cmake)
# The bash completions offer every option of the usage texts and complete what
# they should (their behaviour needs bash-completion, else only the options).
add_test(NAME completion_covers_usage
         COMMAND ${CMAKE_SOURCE_DIR}/tests/package/check_completion.sh ${VORNAX_PACKAGING_DIR}/completion
                 ${VORNAX_RUN_vorn32} ${VORNAX_RUN_vorntool})
set(install_tests man_pages_cover_usage completion_covers_usage)

find_program(VORNAX_MAN man)
if(VORNAX_MAN)
  add_test(NAME man_pages_render_cleanly
           COMMAND ${CMAKE_SOURCE_DIR}/tests/package/check_man_pages.sh ${VORNAX_DATA_DIR}/man/vorn32.1
                   ${VORNAX_DATA_DIR}/man/vorntool.1)
  list(APPEND install_tests man_pages_render_cleanly)
endif()
find_program(VORNAX_DESKTOP_FILE_VALIDATE desktop-file-validate)
if(VORNAX_DESKTOP_FILE_VALIDATE)
  # Not even a hint.
  add_test(NAME desktop_files_valid
           COMMAND ${VORNAX_DESKTOP_FILE_VALIDATE} ${VORNAX_PACKAGING_DIR}/org.vornax.vorn32.desktop
                   ${VORNAX_PACKAGING_DIR}/org.vornax.vorn16.desktop)
  set_tests_properties(desktop_files_valid PROPERTIES FAIL_REGULAR_EXPRESSION ".")
  list(APPEND install_tests desktop_files_valid)
endif()
find_program(VORNAX_APPSTREAMCLI appstreamcli)
if(VORNAX_APPSTREAMCLI)
  add_test(NAME metainfo_valid
           COMMAND ${VORNAX_APPSTREAMCLI} validate --no-net --pedantic
                   ${VORNAX_DATA_DIR}/org.vornax.vornax.metainfo.xml)
  list(APPEND install_tests metainfo_valid)
endif()
set_tests_properties(${install_tests} PROPERTIES LABELS install)

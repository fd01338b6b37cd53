# Checks of what gets installed: the desktop entry and the AppStream metadata against their
# validators, and the installed layout. Quick; labelled "packaging" (no sanitizer runs).
find_program(BRIMVALE_DESKTOP_FILE_VALIDATE desktop-file-validate)
find_program(BRIMVALE_APPSTREAMCLI appstreamcli)
if(BRIMVALE_DESKTOP_FILE_VALIDATE)
  add_test(NAME desktop_entry_valid
           COMMAND ${BRIMVALE_DESKTOP_FILE_VALIDATE} ${brimvale_packaging}/${BRIMVALE_APP_ID}.desktop)
else()
  message(WARNING "desktop-file-validate (Debian desktop-file-utils) not found: not checked")
endif()
if(BRIMVALE_APPSTREAMCLI)
  add_test(NAME appstream_metadata_valid
           COMMAND ${BRIMVALE_APPSTREAMCLI} validate --no-net ${BRIMVALE_METAINFO})
else()
  message(WARNING "appstreamcli (Debian appstream) not found: the metadata is not checked")
endif()
if(TARGET Brimvale AND TARGET BrimvaleLauncher AND TARGET brimvale-tool)
  add_test(NAME installed_layout
           COMMAND ${CMAKE_SOURCE_DIR}/tests/packaging/installed_layout_test.sh ${CMAKE_BINARY_DIR}
                   ${CMAKE_COMMAND} $<$<BOOL:${BRIMVALE_SANITIZE}>:sanitized>)
  set_tests_properties(installed_layout PROPERTIES TIMEOUT 300)
endif()
foreach(t desktop_entry_valid appstream_metadata_valid installed_layout)
  if(TEST ${t})
    set_tests_properties(${t} PROPERTIES LABELS packaging)
  endif()
endforeach()

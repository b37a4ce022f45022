# Installing SKVO as a desktop application: the program, its desktop entry, its
# icons in the hicolor theme, AppStream metadata and the Markdown file types, so
# that the menu lists it and the file manager offers it for Markdown files.
#   cmake --install <build dir> --prefix ~/.local
include(GNUInstallDirs)

set(SKVO_APP_ID com.skvo.app)
set(SKVO_ICON_SIZES 16 24 32 48 64 128 256 512)
set(SKVO_HICOLOR ${CMAKE_INSTALL_DATADIR}/icons/hicolor)

if(TARGET skvo)
  install(TARGETS skvo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(FILES packaging/${SKVO_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES packaging/${SKVO_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES packaging/${SKVO_APP_ID}.mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
  RENAME ${SKVO_APP_ID}.xml)
foreach(size IN LISTS SKVO_ICON_SIZES)
  install(FILES icons/hicolor/${size}x${size}.png
    DESTINATION ${SKVO_HICOLOR}/${size}x${size}/apps RENAME ${SKVO_APP_ID}.png)
endforeach()
install(FILES icons/icon.svg DESTINATION ${SKVO_HICOLOR}/scalable/apps RENAME ${SKVO_APP_ID}.svg)

# The desktop reads MIME types, file associations and icons from caches. A
# package build (DESTDIR set) leaves them to the package manager's triggers.
install(CODE "
  if(\"\$ENV{DESTDIR}\" STREQUAL \"\")
    set(share \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}\")
    foreach(step
        \"update-mime-database;\${share}/mime\"
        \"update-desktop-database;-q;\${share}/applications\"
        \"gtk-update-icon-cache;-q;-t;-f;\${share}/icons/hicolor\")
      list(GET step 0 tool)
      find_program(found_\${tool} \${tool})
      if(found_\${tool})
        list(REMOVE_AT step 0)
        message(STATUS \"Updating: \${tool} \${step}\")
        execute_process(COMMAND \${found_\${tool}} \${step} RESULT_VARIABLE ignored ERROR_QUIET)
      endif()
    endforeach()
  endif()
")

if(SKVO_BUILD_TESTS AND TARGET skvo)
  add_test(NAME desktop_install
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/tests/install/desktop_install_test.sh
            ${CMAKE_CURRENT_BINARY_DIR})
endif()

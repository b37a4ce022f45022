# The Debian package, from the same install rules as `cmake --install`:
#   cpack --config <build>/CPackConfig.cmake   ->   skvo_<version>_<arch>.deb
# Depends comes from the program's libraries (dpkg-shlibdeps) plus what runs
# beside it: the emoji font the interface's icons are drawn with, a Chinese font
# for the interface's fixed Chinese texts (a small one: WenQuanYi Micro Hei, the
# Linux counterpart of the Microsoft YaHei the page asks for), and xdg-utils,
# which opens links and exported files in other applications. There are no
# maintainer scripts: desktop-file-utils, shared-mime-info and
# hicolor-icon-theme watch /usr/share/applications, /usr/share/mime/packages and
# /usr/share/icons/hicolor with dpkg file triggers and rebuild their caches
# whenever a package adds or removes files there, on install and on purge.
set(SKVO_DEB_MAINTAINER "SKVO developers <packages@skvo.app>" CACHE STRING
  "Maintainer field of the Debian package")

# The documentation Debian policy asks every package to carry, compressed the
# way lintian expects (gzip -9n: best compression, no time stamp).
set(SKVO_DEB_DOC ${CMAKE_CURRENT_BINARY_DIR}/debian-doc)
add_custom_command(OUTPUT ${SKVO_DEB_DOC}/changelog.gz ${SKVO_DEB_DOC}/skvo.1.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${SKVO_DEB_DOC}
  COMMAND sh -c "gzip -9n < \"$0\" > \"$1\"" ${CMAKE_CURRENT_SOURCE_DIR}/packaging/debian/changelog
          ${SKVO_DEB_DOC}/changelog.gz
  COMMAND sh -c "gzip -9n < \"$0\" > \"$1\"" ${CMAKE_CURRENT_SOURCE_DIR}/packaging/skvo.1
          ${SKVO_DEB_DOC}/skvo.1.gz
  DEPENDS packaging/debian/changelog packaging/skvo.1
  COMMENT "Compressing the changelog and the manual page" VERBATIM)
# The copyright file ends with the licences of the packages the page bundles,
# as the page build collects them.
add_custom_command(OUTPUT ${SKVO_DEB_DOC}/copyright
  COMMAND ${CMAKE_COMMAND} -E make_directory ${SKVO_DEB_DOC}
  COMMAND node ${CMAKE_CURRENT_SOURCE_DIR}/packaging/debian/write-copyright.mjs
          ${CMAKE_CURRENT_SOURCE_DIR}/packaging/debian/copyright.head ${SKVO_UI_DIST}.licenses.md
          ${SKVO_DEB_DOC}/copyright
  DEPENDS packaging/debian/copyright.head packaging/debian/write-copyright.mjs ${SKVO_UI_STAMP}
  COMMENT "Writing the copyright file" VERBATIM)
add_custom_target(skvo_deb_doc ALL DEPENDS ${SKVO_DEB_DOC}/changelog.gz ${SKVO_DEB_DOC}/skvo.1.gz
  ${SKVO_DEB_DOC}/copyright)
add_dependencies(skvo_deb_doc ui_build)

install(FILES ${SKVO_DEB_DOC}/skvo.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${SKVO_DEB_DOC}/changelog.gz ${SKVO_DEB_DOC}/copyright
  DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME skvo)
set(CPACK_PACKAGE_VENDOR "SKVO developers")
set(CPACK_PACKAGE_CONTACT ${SKVO_DEB_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop viewer for Markdown documents")
set(CPACK_PACKAGE_DESCRIPTION
  "Shows Markdown documents rendered: GitHub-flavoured Markdown with\n\
highlighted code, TeX math, diagrams, callouts, footnotes and front\n\
matter, beside an outline of the headings. The open document is shown\n\
again when it changes on disk. Documents can be searched, and exported\n\
as HTML, PDF or Word files.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-noto-color-emoji, fonts-wqy-microhei, xdg-utils")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)

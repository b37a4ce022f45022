# Builds the viewer page with npm (only when its sources or lock file changed;
# scripts/build-ui.sh decides) into <build>/ui-dist and embeds it into the program.
pkg_check_modules(GLIB REQUIRED IMPORTED_TARGET glib-2.0)
enable_language(ASM)

add_executable(embed_assets tools/embed_assets.cpp)
target_link_libraries(embed_assets PRIVATE PkgConfig::BROTLI PkgConfig::GLIB)

set(SKVO_UI_DIR ${CMAKE_CURRENT_SOURCE_DIR}/ui)
set(SKVO_UI_STAMP ${CMAKE_CURRENT_BINARY_DIR}/ui-build.stamp)
set(SKVO_UI_DIST ${CMAKE_CURRENT_BINARY_DIR}/ui-dist)
add_custom_target(ui_build ALL
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/scripts/build-ui.sh ${SKVO_UI_STAMP} ${SKVO_UI_DIST}
  BYPRODUCTS ${SKVO_UI_STAMP}
  COMMENT "Checking the viewer page build"
  USES_TERMINAL VERBATIM)

set(SKVO_ASSET_SOURCES ${SKVO_GENERATED}/page_assets.cpp ${SKVO_GENERATED}/page_assets.S)
add_custom_command(OUTPUT ${SKVO_ASSET_SOURCES} ${SKVO_GENERATED}/page_assets.bin
  COMMAND embed_assets ${SKVO_UI_DIST} ${SKVO_GENERATED}
  DEPENDS embed_assets ${SKVO_UI_STAMP}
  COMMENT "Embedding the viewer page" VERBATIM)
set_source_files_properties(${SKVO_GENERATED}/page_assets.S PROPERTIES
  OBJECT_DEPENDS ${SKVO_GENERATED}/page_assets.bin)
add_library(skvo_page_assets STATIC ${SKVO_ASSET_SOURCES})
target_link_libraries(skvo_page_assets PUBLIC skvo_core)
add_dependencies(skvo_page_assets ui_build)

# The Linux window shell (WebKit glue only) and the program itself.
pkg_check_modules(WEBKIT REQUIRED IMPORTED_TARGET webkit2gtk-4.1 gtk+-3.0 libsoup-3.0)

skvo_embed_text(${CMAKE_CURRENT_SOURCE_DIR}/src/shell/gtk/bridge_shim.js
  ${SKVO_GENERATED}/bridge_shim_js.cpp skvo::shell::gtk bridgeShimSource)

# The program's icon, for the window and the About box.
skvo_embed_text(${CMAKE_CURRENT_SOURCE_DIR}/icons/hicolor/128x128.png
  ${SKVO_GENERATED}/application_icon_png.cpp skvo::shell::gtk applicationIconPng)

add_library(skvo_shell_gtk STATIC
  src/shell/gtk/app_actions.cpp
  src/shell/gtk/bridge.cpp
  src/shell/gtk/context_menu.cpp
  src/shell/gtk/file_drops.cpp
  src/shell/gtk/history_buttons.cpp
  src/shell/gtk/gtk_shell.cpp
  src/shell/gtk/main_window.cpp
  src/shell/gtk/web_downloads.cpp
  src/shell/gtk/page_comeback.cpp
  src/shell/gtk/page_events.cpp
  src/shell/gtk/page_printing.cpp
  src/shell/gtk/page_scheme.cpp
  src/shell/gtk/gtk_shell_operations.cpp
  src/shell/gtk/system_theme.cpp
  src/shell/gtk/window_state_keeper.cpp
  ${SKVO_GENERATED}/application_icon_png.cpp
  ${SKVO_GENERATED}/bridge_shim_js.cpp
)
target_link_libraries(skvo_shell_gtk PUBLIC skvo_core PkgConfig::WEBKIT)

add_executable(skvo src/main.cpp)
target_link_libraries(skvo PRIVATE skvo_shell_gtk skvo_page_assets skvo_config skvo_core)

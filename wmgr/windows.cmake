# Windows, events and dispatch, pointer input and cursors -> library
# wmgr_windows (Windows only).  The command tables and the cursor shape
# builder have no Win32 in them and also build natively (wmgr_windows_portable)
# for their tests under the sanitizers.
set(wmgr_windows_portable_sources
  ${CMAKE_CURRENT_LIST_DIR}/commands.c
  ${CMAKE_CURRENT_LIST_DIR}/cursor_shape.c)
if(WIN32)
  add_library(wmgr_windows STATIC
    ${wmgr_windows_portable_sources}
    ${CMAKE_CURRENT_LIST_DIR}/winmgr.c
    ${CMAKE_CURRENT_LIST_DIR}/window.c
    ${CMAKE_CURRENT_LIST_DIR}/winproc.c
    ${CMAKE_CURRENT_LIST_DIR}/events.c
    ${CMAKE_CURRENT_LIST_DIR}/keys.c
    ${CMAKE_CURRENT_LIST_DIR}/pointer.c
    ${CMAKE_CURRENT_LIST_DIR}/cursor.c)
  target_link_libraries(wmgr_windows PUBLIC wmgr_display wmgr_core user32 gdi32)
else()
  add_library(wmgr_windows_portable STATIC ${wmgr_windows_portable_sources})
  target_link_libraries(wmgr_windows_portable PUBLIC wmgr_core)
endif()

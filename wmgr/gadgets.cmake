# Gadgets (native child controls) and pop-up menus, built into
# wmgr_windows so that the window procedure reaches them directly.  The
# menu placement and the scroll arithmetic have no Win32 in them and also
# build natively (wmgr_gadgets_portable) for their tests under the
# sanitizers.
set(wmgr_gadgets_portable_sources
  ${CMAKE_CURRENT_LIST_DIR}/menu_layout.c
  ${CMAKE_CURRENT_LIST_DIR}/scroll_action.c)
if(WIN32)
  target_sources(wmgr_windows PRIVATE
    ${wmgr_gadgets_portable_sources}
    ${CMAKE_CURRENT_LIST_DIR}/gadget.c
    ${CMAKE_CURRENT_LIST_DIR}/gadget_parent.c
    ${CMAKE_CURRENT_LIST_DIR}/gadget_area.c
    ${CMAKE_CURRENT_LIST_DIR}/gadget_edit.c
    ${CMAKE_CURRENT_LIST_DIR}/gadget_scroll.c
    ${CMAKE_CURRENT_LIST_DIR}/gadget_popup.c
    ${CMAKE_CURRENT_LIST_DIR}/gadget_gl.c
    ${CMAKE_CURRENT_LIST_DIR}/menu.c
    ${CMAKE_CURRENT_LIST_DIR}/menu_draw.c)
  target_link_libraries(wmgr_windows PUBLIC opengl32 gdi32 user32)
else()
  add_library(wmgr_gadgets_portable STATIC ${wmgr_gadgets_portable_sources})
  target_include_directories(wmgr_gadgets_portable PUBLIC ${CMAKE_SOURCE_DIR})
endif()

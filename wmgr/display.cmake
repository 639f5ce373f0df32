# Display system, palettes, drawing primitives and off-screen bitmaps on
# Win32 GDI -> library wmgr_display (Windows only).  The width-spec language
# has no Win32 in it and also builds natively (wmgr_layout), for its tests
# under the sanitizers.
set(wmgr_display_dir ${CMAKE_CURRENT_LIST_DIR})
if(WIN32)
  add_library(wmgr_display STATIC
    ${wmgr_display_dir}/display.cc
    ${wmgr_display_dir}/colour.cc
    ${wmgr_display_dir}/text.cc
    ${wmgr_display_dir}/layout.cc
    ${wmgr_display_dir}/glyph.cc
    ${wmgr_display_dir}/palette.cc
    ${wmgr_display_dir}/drawctx.cc
    ${wmgr_display_dir}/draw.cc
    ${wmgr_display_dir}/shapes.cc
    ${wmgr_display_dir}/bitmap.cc)
  target_link_libraries(wmgr_display PUBLIC wmgr_core gdi32 user32)
else()
  add_library(wmgr_layout STATIC ${wmgr_display_dir}/layout.cc)
  target_include_directories(wmgr_layout PUBLIC ${CMAKE_SOURCE_DIR})
endif()

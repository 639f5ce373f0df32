# Sources of qvhost.  The portable part has no Win32 and also builds
# natively (tests/host), so that sanitizers run over it.
set(QVHOST_DIR ${CMAKE_CURRENT_LIST_DIR})
set(QVHOST_PORTABLE_SOURCES
  ${QVHOST_DIR}/cli.cc
  ${QVHOST_DIR}/contact_sheet.cc
  ${QVHOST_DIR}/filter_host.cc
  ${QVHOST_DIR}/frame_access.cc
  ${QVHOST_DIR}/image_files.cc
  ${QVHOST_DIR}/image_saver.cc
  ${QVHOST_DIR}/messages.cc
  ${QVHOST_DIR}/raycast.cc
  ${QVHOST_DIR}/registry.cc
  ${QVHOST_DIR}/render_buffers.cc
  ${QVHOST_DIR}/render_job.cc
  ${QVHOST_DIR}/scene.cc
  ${QVHOST_DIR}/scene_file.cc
  ${QVHOST_DIR}/servers.cc
  ${QVHOST_DIR}/state_lines.cc
  ${QVHOST_DIR}/panels/input_script.cc
  ${QVHOST_DIR}/stb_units.c)
set(QVHOST_WIN32_SOURCES
  ${QVHOST_DIR}/cmd_demo.cc
  ${QVHOST_DIR}/cmd_modules.cc
  ${QVHOST_DIR}/cmd_render.cc
  ${QVHOST_DIR}/display_sync.cc
  ${QVHOST_DIR}/winmgr_sync.cc
  ${QVHOST_DIR}/module_loader.cc
  ${QVHOST_DIR}/session.cc
  ${QVHOST_DIR}/panels/input_runner.cc
  ${QVHOST_DIR}/panels/run_plugin.cc)
# The stb units are third-party code: their warnings are not ours to fix.
set_source_files_properties(${QVHOST_DIR}/stb_units.c PROPERTIES COMPILE_OPTIONS -w)
# stb lives in /usr/include/stb; only that folder joins the include path, so
# that the cross build does not see the system's native headers.
set(QVHOST_STB_DIR /usr/include/stb)

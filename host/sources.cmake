# Sources of qvhost, one folder per part: model/ (the scene and its
# rendering), services/ (what the host offers modules), app/ (the program:
# command line, commands, session, module loading).  The portable part has
# no Win32 and also builds natively (tests/host), so that sanitizers run
# over it.
set(QVHOST_DIR ${CMAKE_CURRENT_LIST_DIR})
set(QVHOST_PORTABLE_SOURCES
  ${QVHOST_DIR}/app/cli.cc
  ${QVHOST_DIR}/app/interruption.cc
  ${QVHOST_DIR}/model/frame_access.cc
  ${QVHOST_DIR}/model/raycast.cc
  ${QVHOST_DIR}/model/render_buffers.cc
  ${QVHOST_DIR}/model/render_job.cc
  ${QVHOST_DIR}/model/scene.cc
  ${QVHOST_DIR}/model/scene_file.cc
  ${QVHOST_DIR}/model/scene_file_entries.cc
  ${QVHOST_DIR}/model/state_lines.cc
  ${QVHOST_DIR}/services/contact_sheet.cc
  ${QVHOST_DIR}/services/filter_host.cc
  ${QVHOST_DIR}/services/image_files.cc
  ${QVHOST_DIR}/services/image_saver.cc
  ${QVHOST_DIR}/services/messages.cc
  ${QVHOST_DIR}/services/service_registry.cc
  ${QVHOST_DIR}/services/scene_services.cc
  ${QVHOST_DIR}/services/servers.cc
  ${QVHOST_DIR}/services/stb_units.c
  ${QVHOST_DIR}/panels/input_script.cc
  ${QVHOST_DIR}/panels/file_answers.cc
  ${QVHOST_DIR}/panels/info_log.cc
  ${QVHOST_DIR}/panels/picture.cc)
set(QVHOST_WIN32_SOURCES
  ${QVHOST_DIR}/app/cmd_demo.cc
  ${QVHOST_DIR}/app/cmd_modules.cc
  ${QVHOST_DIR}/app/cmd_options.cc
  ${QVHOST_DIR}/app/cmd_render.cc
  ${QVHOST_DIR}/app/display_check.cc
  ${QVHOST_DIR}/app/interruption_console.cc
  ${QVHOST_DIR}/app/module_loader.cc
  ${QVHOST_DIR}/app/output_file.cc
  ${QVHOST_DIR}/app/session.cc
  ${QVHOST_DIR}/services/display_sync.cc
  ${QVHOST_DIR}/services/file_request.cc
  ${QVHOST_DIR}/services/winmgr_sync.cc
  ${QVHOST_DIR}/panels/input_runner.cc
  ${QVHOST_DIR}/panels/settled_pointer.cc
  ${QVHOST_DIR}/panels/panel_records.cc
  ${QVHOST_DIR}/panels/recorder.cc
  ${QVHOST_DIR}/panels/driven_run.cc
  ${QVHOST_DIR}/panels/run_plugin.cc)
# The stb units are third-party code: their warnings are not ours to fix.
set_source_files_properties(${QVHOST_DIR}/services/stb_units.c PROPERTIES COMPILE_OPTIONS -w)
# stb lives in /usr/include/stb; only that folder joins the include path, so
# that the cross build does not see the system's native headers.
set(QVHOST_STB_DIR /usr/include/stb)

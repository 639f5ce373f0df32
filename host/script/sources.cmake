# The host's side of the command-script module: its services, its commands
# on the scene, and the "script" subcommand, all part of qvhost_core.
target_sources(qvhost_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/script_commands_host.cc
  ${CMAKE_CURRENT_LIST_DIR}/script_services_host.cc
  ${CMAKE_CURRENT_LIST_DIR}/cmd_script.cc
  ${CMAKE_SOURCE_DIR}/cmdscript/language/script_commands.cc)

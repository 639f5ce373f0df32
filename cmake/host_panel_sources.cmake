# The host's units that serve and drive panels under test: the service
# registry and the servers, and the input runner with its panel records,
# pictures, information log and file answers.  The panel tests
# (tests/panels) and the tests of the host's input scripts
# (tests/host/panels) build from this one list.
set(QV_HOST_PANEL_SOURCES
  ${CMAKE_SOURCE_DIR}/host/services/service_registry.cc
  ${CMAKE_SOURCE_DIR}/host/services/servers.cc
  ${CMAKE_SOURCE_DIR}/host/panels/input_runner.cc
  ${CMAKE_SOURCE_DIR}/host/panels/panel_records.cc
  ${CMAKE_SOURCE_DIR}/host/panels/picture.cc
  ${CMAKE_SOURCE_DIR}/host/panels/info_log.cc
  ${CMAKE_SOURCE_DIR}/host/panels/file_answers.cc)

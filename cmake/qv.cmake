# Shared build helpers.

# The 32-bit target computes floating point in SSE2 registers, as every
# other target does: the x87's 80-bit registers would keep intermediate
# results wider than the 64 bits a value has once stored, so that one
# computation could give different results depending on where the compiler
# kept it.
if(CMAKE_SYSTEM_PROCESSOR STREQUAL "i686")
  add_compile_options(-msse2 -mfpmath=sse)
endif()

# qv_add_module(NAME SOURCES...): a plug-in module NAME.p exporting only
# _mod_descrip (library name pluginServer.p), statically linked so that it
# imports system DLLs only.
function(qv_add_module name)
  add_library(${name} SHARED ${ARGN} ${CMAKE_SOURCE_DIR}/frame/module.def)
  target_link_libraries(${name} PRIVATE qv_frame)
  set_target_properties(${name} PROPERTIES PREFIX "" SUFFIX ".p"
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  target_link_options(${name} PRIVATE -static -Wl,--exclude-all-symbols)
endfunction()

# qv_add_win_test(NAME SOURCES... [LIBS ...]): a GoogleTest executable for the
# Windows target, run as one ctest test (one Wine process for all its cases).
# Test executables of both kinds work in their own folder of the build tree,
# whatever folder they are started from (tests/support/in_own_folder.cc).
set(QV_TEST_FOLDER_SOURCE ${CMAKE_SOURCE_DIR}/tests/support/in_own_folder.cc)

function(qv_add_win_test name)
  cmake_parse_arguments(T "" "" "LIBS" ${ARGN})
  add_executable(${name} ${T_UNPARSED_ARGUMENTS} ${QV_TEST_FOLDER_SOURCE})
  target_link_libraries(${name} PRIVATE ${T_LIBS} gtest gtest_main)
  target_link_options(${name} PRIVATE -static)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1
           WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  # Windows tests share one screen, its focus, pointer and keyboard: real
  # input from two of them at once would reach the wrong windows.
  set_tests_properties(${name} PROPERTIES RESOURCE_LOCK screen)
endfunction()

# qv_add_native_test(NAME SOURCES... [LIBS ...]): a native GoogleTest executable.
function(qv_add_native_test name)
  cmake_parse_arguments(T "" "" "LIBS" ${ARGN})
  add_executable(${name} ${T_UNPARSED_ARGUMENTS} ${QV_TEST_FOLDER_SOURCE})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
endfunction()

if(WIN32)
  set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
else()
  find_package(GTest REQUIRED)
endif()

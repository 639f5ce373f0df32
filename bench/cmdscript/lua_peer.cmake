# Lua 5.4 as a benchmark peer, built from its release source into the build
# tree with the compiler and flags of this build (native or the i686 cross
# compiler): qv_lua_peer (the library) and lua_peer (the interpreter).
# Nothing of it is kept in the source tree.  Without the archive there is no
# peer, and the comparisons with it are left out.
set(QV_LUA_PEER_ARCHIVE "${CMAKE_SOURCE_DIR}/../shared/peers/lua-5.4.6.tar.gz"
    CACHE FILEPATH "Release source of Lua 5.4 for the benchmark peer")
set(qv_lua_dir "${CMAKE_BINARY_DIR}/peers/lua-5.4.6")

if(EXISTS "${QV_LUA_PEER_ARCHIVE}")
  if(NOT EXISTS "${qv_lua_dir}/lua.h")
    file(ARCHIVE_EXTRACT INPUT "${QV_LUA_PEER_ARCHIVE}" DESTINATION "${CMAKE_BINARY_DIR}/peers")
  endif()
  # Everything but the stand-alone interpreter, the test library and the
  # one-file build.
  file(GLOB qv_lua_sources "${qv_lua_dir}/l*.c")
  list(REMOVE_ITEM qv_lua_sources "${qv_lua_dir}/lua.c" "${qv_lua_dir}/ltests.c")
  add_library(qv_lua_peer STATIC ${qv_lua_sources})
  target_include_directories(qv_lua_peer SYSTEM PUBLIC "${qv_lua_dir}")
  # Its own code, its own warnings: none of them are ours to fix.
  target_compile_options(qv_lua_peer PRIVATE -w)
  if(NOT WIN32)
    target_compile_definitions(qv_lua_peer PRIVATE LUA_USE_POSIX)
    target_link_libraries(qv_lua_peer PUBLIC m)
  endif()
  add_executable(lua_peer "${qv_lua_dir}/lua.c")
  target_compile_options(lua_peer PRIVATE -w)
  target_link_libraries(lua_peer PRIVATE qv_lua_peer)
  if(WIN32)
    target_link_options(lua_peer PRIVATE -static)
    set_target_properties(lua_peer PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  else()
    set_target_properties(lua_peer PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  endif()
  set(QV_LUA_PEER ON)
else()
  message(STATUS "No Lua peer: ${QV_LUA_PEER_ARCHIVE} is missing")
  set(QV_LUA_PEER OFF)
endif()

# Portable core of the window library: checkpoints, memory, trace, lists,
# pools, trees and registries.  A static library: every module that links it
# has its own copy of its state, and nothing of it is exported.
add_library(wmgr_core STATIC
  ${CMAKE_CURRENT_LIST_DIR}/checkpoint.c
  ${CMAKE_CURRENT_LIST_DIR}/memory.c
  ${CMAKE_CURRENT_LIST_DIR}/trace.c
  ${CMAKE_CURRENT_LIST_DIR}/core_os.c
  ${CMAKE_CURRENT_LIST_DIR}/list.c
  ${CMAKE_CURRENT_LIST_DIR}/pool.c
  ${CMAKE_CURRENT_LIST_DIR}/tree.c
  ${CMAKE_CURRENT_LIST_DIR}/tree_forms.c
  ${CMAKE_CURRENT_LIST_DIR}/registry.c)
target_include_directories(wmgr_core PUBLIC ${CMAKE_SOURCE_DIR})

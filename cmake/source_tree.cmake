# Tests and tools of a build tree read (and the level tools write) the checkout's assets/ folder; the
# game itself finds its data next to its binary or under the install prefix. Link source_tree to
# point a target at the checkout.
add_library(source_tree INTERFACE)
target_compile_definitions(source_tree INTERFACE SCREWS_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
target_sources(source_tree INTERFACE ${CMAKE_SOURCE_DIR}/tests/support/source_tree/source_assets.cpp)

# The game run from its build tree (scripts/run) finds assets/ next to its binary.
if(NOT CMAKE_BINARY_DIR STREQUAL CMAKE_SOURCE_DIR AND NOT EXISTS ${CMAKE_BINARY_DIR}/assets)
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/assets ${CMAKE_BINARY_DIR}/assets SYMBOLIC)
endif()

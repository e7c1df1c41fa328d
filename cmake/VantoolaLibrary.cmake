# vantoola_library(NAME SOURCES a.cpp ... [HEADERS a.h ...] [PRIVATE_HEADERS b.h ...]
#                  DEPS lib... PRIVATE_DEPS lib...)
# One static library per source folder. Its users see only its public headers: they are
# linked into the build tree under include/NAME/<path below src/>, the one include folder the
# library passes on, so that `#include "platform/core/World.h"` keeps its form but a header
# of a library not linked is not found. HEADERS lists the public headers (all headers of the
# folder when left out, subfolders that build their own library aside); PRIVATE_HEADERS are
# for the library's own sources, and for its tests and benchmarks through NAME_internal.
# A link to the header in the source tree: edits show at once, without a new configure.
function(vantoola_stage_header folder header)
  if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${header})
    message(FATAL_ERROR "no header ${header} in ${CMAKE_CURRENT_SOURCE_DIR}")
  endif()
  get_filename_component(dir ${folder}/${header} DIRECTORY)
  file(MAKE_DIRECTORY ${dir})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR}/${header} ${folder}/${header} SYMBOLIC)
endfunction()

function(vantoola_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;HEADERS;PRIVATE_HEADERS;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
  if(NOT DEFINED ARG_HEADERS)
    file(GLOB_RECURSE ARG_HEADERS CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
         ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    file(GLOB_RECURSE own_libraries RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
         ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
    foreach(sub ${own_libraries})
      get_filename_component(sub ${sub} DIRECTORY)
      list(FILTER ARG_HEADERS EXCLUDE REGEX "^${sub}/")
    endforeach()
  endif()
  set(public_root ${PROJECT_BINARY_DIR}/include/${name})
  set(private_root ${PROJECT_BINARY_DIR}/include/${name}_internal)
  file(REMOVE_RECURSE ${public_root} ${private_root})
  foreach(h ${ARG_HEADERS})
    vantoola_stage_header(${public_root}/${folder} ${h})
  endforeach()
  foreach(h ${ARG_PRIVATE_HEADERS})
    vantoola_stage_header(${private_root}/${folder} ${h})
  endforeach()
  file(MAKE_DIRECTORY ${public_root} ${private_root})
  target_include_directories(${name} PUBLIC ${public_root} PRIVATE ${private_root})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  add_library(${name}_internal INTERFACE)
  target_include_directories(${name}_internal INTERFACE ${private_root})
  target_link_libraries(${name}_internal INTERFACE ${name})
endfunction()

# vantoola_test(NAME SOURCES a.cpp DEPS lib... [LABELS l])
function(vantoola_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  if(EMSCRIPTEN)
    # Under node, on the real file system; one CTest entry per test program.
    target_link_options(${name} PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1
                        -sEXIT_RUNTIME=1)
    set_target_properties(${name} PROPERTIES SUFFIX ".js")
    add_test(NAME ${name} COMMAND node --no-experimental-fetch $<TARGET_FILE:${name}>)
    set_tests_properties(${name} PROPERTIES LABELS "wasm;${ARG_LABELS}")
    if(NOT TARGET wasm_tests)
      add_custom_target(wasm_tests)
    endif()
    add_dependencies(wasm_tests ${name})
    return()
  endif()
  set(properties ENVIRONMENT "ALSOFT_DRIVERS=null" LABELS "${ARG_LABELS}")
  if("gpu" IN_LIST ARG_LABELS)
    # Windows on one shared X display take each other's focus, and a focus loss pauses a run.
    list(APPEND properties RESOURCE_LOCK x-display)
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${properties})
endfunction()

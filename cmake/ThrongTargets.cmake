# Shared compile settings and helpers for every target of the project.

add_library(throng_options INTERFACE)
# Shadowed names, narrowing conversions and functions defined without a declaration are where
# quiet mistakes hide. g++ spells the last one -Wmissing-declarations for C++.
target_compile_options(throng_options INTERFACE -Wall -Wextra -Wshadow -Wconversion
  $<$<AND:$<COMPILE_LANGUAGE:CXX>,$<CXX_COMPILER_ID:GNU>>:-Wmissing-declarations>
  $<$<AND:$<COMPILE_LANGUAGE:CXX>,$<NOT:$<CXX_COMPILER_ID:GNU>>>:-Wmissing-prototypes>
  $<$<COMPILE_LANGUAGE:C>:-Wmissing-prototypes>)
# The debug preset (make test) holds the line: a new warning of any kind fails the build.
if(THRONG_WERROR)
  target_compile_options(throng_options INTERFACE -Werror)
endif()
# Optimised g++ 12 builds warn about std::string's own copies inside <bits/char_traits.h>, a
# false alarm of that compiler (fixed in 13); it would bury real warnings under its noise.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(throng_options INTERFACE $<$<NOT:$<CONFIG:Debug>>:-Wno-restrict>)
endif()
target_compile_features(throng_options INTERFACE cxx_std_20)
# Debug test programs each carry the whole engine's debug information; compressed, the debug
# tree takes about a third of the disk and gdb reads it as before.
target_link_options(throng_options INTERFACE $<$<CONFIG:Debug>:-Wl,--compress-debug-sections=zlib>)
if(THRONG_SANITIZE)
  target_compile_options(throng_options INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(throng_options INTERFACE -fsanitize=address,undefined)
endif()

# Adds every direct subfolder of the current source folder that has a CMakeLists.txt,
# in name order, so a new subsystem needs no edit of its parent.
macro(throng_add_subfolders)
  file(GLOB _throng_children RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT _throng_children)
  foreach(_child IN LISTS _throng_children)
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${_child}
       AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${_child}/CMakeLists.txt)
      add_subdirectory(${_child})
    endif()
  endforeach()
endmacro()

# A target whose sources are not all there is an error on every machine: a skipped target would
# quietly drop its tests from make test.
function(throng_sources_ready out name)
  set(_missing "")
  foreach(_src IN LISTS ARGN)
    if(NOT IS_ABSOLUTE ${_src})
      set(_src ${CMAKE_CURRENT_SOURCE_DIR}/${_src})
    endif()
    if(NOT EXISTS ${_src})
      list(APPEND _missing ${_src})
    endif()
  endforeach()
  if(NOT ARGN)
    set(_missing "(no sources)")
  endif()
  if(_missing)
    message(FATAL_ERROR "${name}: missing sources: ${_missing}")
  else()
    set(${out} TRUE PARENT_SCOPE)
  endif()
endfunction()

# throng_library(name SOURCES ... DEPS ...): a static library with the project's options,
# whose headers are included as "engine/core/World.h" from the project's root.
function(throng_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  throng_sources_ready(_ready ${name} ${ARG_SOURCES})
  if(NOT _ready)
    return()
  endif()
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC throng_options ${ARG_DEPS})
endfunction()

# throng_test(name [LEAKS_OK] SOURCES ... DEPS ...): a GoogleTest program registered with CTest,
# one CTest entry per test case, named as GoogleTest names it (a parameterised case by its own
# name, not by its printed value). A skipped case shows as skipped, not passed. LeakSanitizer is
# on unless LEAKS_OK (for GL drivers that leak on their own).
function(throng_test name)
  cmake_parse_arguments(ARG "LEAKS_OK" "" "SOURCES;DEPS" ${ARGN})
  throng_sources_ready(_ready ${name} ${ARG_SOURCES})
  if(NOT _ready)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE throng_options ${ARG_DEPS} GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    THRONG_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    THRONG_CONTENT_DIR="${PROJECT_SOURCE_DIR}/content"
    THRONG_FIXTURES_DIR="${PROJECT_SOURCE_DIR}/tests/fixtures")
  if(ARG_LEAKS_OK)
    set(_leaks 0)
  else()
    set(_leaks 1)
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
    PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=${_leaks}"
               SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
  set_property(GLOBAL APPEND PROPERTY THRONG_TEST_PROGRAMS ${name})
  # UndefinedBehaviorSanitizer already stops at the first fault (-fno-sanitize-recover).
endfunction()

# throng_bench(name SOURCES ... DEPS ...): a Google Benchmark program (make bench).
function(throng_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  throng_sources_ready(_ready ${name} ${ARG_SOURCES})
  if(NOT _ready)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE throng_options ${ARG_DEPS} benchmark::benchmark)
  target_compile_definitions(${name} PRIVATE
    THRONG_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    THRONG_CONTENT_DIR="${PROJECT_SOURCE_DIR}/content")
endfunction()

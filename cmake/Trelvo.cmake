# Shared build settings and helpers for every module.

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  # base_dir makes the cache hit from a fresh clone in another folder too.
  set(launcher ${CMAKE_COMMAND} -E env CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} CCACHE_NOHASHDIR=1
               CCACHE_SLOPPINESS=pch_defines,time_macros ${CCACHE_PROGRAM})
  set(CMAKE_C_COMPILER_LAUNCHER ${launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${launcher})
endif()

add_compile_options(-Wall -Wextra -Wno-unused-parameter)

if(TRELVO_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# Shared libraries are linked with every symbol resolved, except in the fuzzing build: there the
# coverage and sanitizer runtimes come with the fuzzer executables.
set(TRELVO_NO_UNDEFINED -Wl,--no-undefined)
if(TRELVO_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "TRELVO_FUZZ needs clang: configure with CC=clang CXX=clang++")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
  set(TRELVO_NO_UNDEFINED)
endif()

set(TRELVO_SCREEN_TEST_PROCESSORS 2 CACHE STRING "Processors ctest counts for each screen test")

# trelvo_test(<name> SOURCES <files...> LIBS <targets...> [LABELS <labels...>] [TIMEOUT <s>]
#             [ENVIRONMENT <VAR=value...>])
# One test binary; each of its tests is its own CTest entry (found by listing the binary after
# the build), so that a failure shows its name and -j spreads the work. The working directory
# is the binary's own build folder; TIMEOUT applies to each test.
function(trelvo_test name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS;LABELS;ENVIRONMENT" ${ARGN})
  find_package(GTest REQUIRED)
  include(GoogleTest)
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} trelvoTestSupport GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE
    TRELVO_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    TRELVO_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}"
    TRELVO_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 600)
  endif()
  set(props TIMEOUT ${T_TIMEOUT})
  if(T_LABELS)
    list(APPEND props LABELS "${T_LABELS}")
  endif()
  # A screen test is three busy processes (its X server, the program, the test reading the
  # screen): counted as two processors, ctest -j N runs at most N/2 of them at once. Their
  # TIMEOUT ends a hang only: a sweep of the menus that takes a minute alone takes four beside
  # a busy build.
  if("screen" IN_LIST T_LABELS)
    list(APPEND props PROCESSORS ${TRELVO_SCREEN_TEST_PROCESSORS})
  endif()
  if(T_ENVIRONMENT)
    list(APPEND props ENVIRONMENT "${T_ENVIRONMENT}")
  endif()
  # The listing runs at build time on a loaded machine: give it room.
  gtest_discover_tests(${name}
    TEST_PREFIX "${name}."
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    DISCOVERY_TIMEOUT 120
    PROPERTIES ${props})
endfunction()

# Includes are written from the repository root: "libs/zelTools/...", "framework/core/...".
include_directories(${CMAKE_SOURCE_DIR})

# trelvo_glob_library(<target> [STATIC|SHARED] DIRS <folders> [EXCLUDE <regex>] LIBS <targets...>)
# A module whose sources are every .cpp in its folders, so that several people can add files
# without editing the module's build file.
function(trelvo_glob_library name)
  cmake_parse_arguments(L "STATIC;SHARED" "EXCLUDE" "DIRS;LIBS" ${ARGN})
  set(srcs)
  foreach(d IN LISTS L_DIRS)
    file(GLOB_RECURSE s CONFIGURE_DEPENDS ${d}/*.cpp)
    list(APPEND srcs ${s})
  endforeach()
  if(L_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "${L_EXCLUDE}")
  endif()
  if(NOT srcs)
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${L_LIBS})
  elseif(L_SHARED)
    # A library whose state or types must be one across the program and its shared libraries
    # (the dialog host, the exception type): every image loads the same copy.
    add_library(${name} SHARED ${srcs})
    target_link_libraries(${name} PUBLIC ${L_LIBS})
    target_link_options(${name} PRIVATE ${TRELVO_NO_UNDEFINED})
  else()
    add_library(${name} STATIC ${srcs})
    target_link_libraries(${name} PUBLIC ${L_LIBS})
  endif()
endfunction()

# trelvo_glob_test(<name> LIBS <targets...> [TIMEOUT, LABELS, ENVIRONMENT as trelvo_test]): one
# test binary of every .cpp in the calling folder.
function(trelvo_glob_test name)
  cmake_parse_arguments(G "" "TIMEOUT" "LIBS;LABELS;ENVIRONMENT" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(srcs)
    trelvo_test(${name} SOURCES ${srcs} LIBS ${G_LIBS} TIMEOUT ${G_TIMEOUT} LABELS ${G_LABELS}
                ENVIRONMENT ${G_ENVIRONMENT})
  endif()
endfunction()

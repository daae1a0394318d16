# Helpers that every folder of the program uses to declare its library and its tests.

set(VANTORIN_WARNINGS -Wall -Wextra -Werror)

set(VANTORIN_WINE_PROFILE_TESTS integration_tests uninstall_tests install_tests commands_tests main_tests
    webview_runtime_tests deps_tests update_tests platform_tests)

if(WIN32)
  set(VANTORIN_OS windows)
  set(VANTORIN_OTHER_OS posix)
else()
  set(VANTORIN_OS posix)
  set(VANTORIN_OTHER_OS windows)
endif()

# Headers generated from the project's settings: build_version.hpp carries the project's version,
# which is written only in the root CMakeLists.txt.
set(VANTORIN_GENERATED_INCLUDE ${PROJECT_BINARY_DIR}/generated-include)
configure_file(${CMAKE_CURRENT_LIST_DIR}/build_version.hpp.in ${VANTORIN_GENERATED_INCLUDE}/build_version.hpp @ONLY)

# vantorin_library(name SOURCES … [DEPENDS …]) — one CMake library per source folder.
function(vantorin_library name)
  cmake_parse_arguments(arg "" "" "SOURCES;DEPENDS;PRIVATE_DEPENDS" ${ARGN})
  add_library(${name} STATIC ${arg_SOURCES})
  target_compile_options(${name} PRIVATE ${VANTORIN_WARNINGS})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/installer/src ${VANTORIN_GENERATED_INCLUDE})
  target_link_libraries(${name} PUBLIC ${arg_DEPENDS} PRIVATE ${arg_PRIVATE_DEPENDS})
endfunction()

# vantorin_executable(name SOURCES … [DEPENDS …])
function(vantorin_executable name)
  cmake_parse_arguments(arg "" "" "SOURCES;DEPENDS" ${ARGN})
  add_executable(${name} ${arg_SOURCES})
  target_compile_options(${name} PRIVATE ${VANTORIN_WARNINGS})
  target_link_libraries(${name} PRIVATE ${arg_DEPENDS})
  if(WIN32)
    # Release programs ship without symbols. Sections start on page boundaries in the file, so
    # Wine maps them from the file on demand as Windows does, instead of reading the whole image
    # (and the payload in it) into memory at start.
    target_link_options(${name} PRIVATE -static -municode -Wl,--file-alignment,4096
                        $<$<CONFIG:Release>:-s>)
  endif()
endfunction()

# vantorin_test(name SOURCES … [DEPENDS …] [TEST_PREFIX prefix]) — a GoogleTest executable
# registered with ctest. Natively every test case is its own ctest entry (named with the prefix
# first, when one is given); under Wine one entry per executable keeps the number of Wine process
# starts low.
function(vantorin_test name)
  cmake_parse_arguments(arg "" "TEST_PREFIX" "SOURCES;DEPENDS" ${ARGN})
  add_executable(${name} ${arg_SOURCES})
  target_compile_options(${name} PRIVATE ${VANTORIN_WARNINGS})
  target_link_libraries(${name} PRIVATE ${arg_DEPENDS} vantorin_testing GTest::gmock)
  # Each test carries its executable's name without "_tests" as a label, so that one folder's tests
  # run alone: ctest -L '^integration$'.
  string(REGEX REPLACE "_tests$" "" label ${name})
  if(WIN32)
    target_link_options(${name} PRIVATE -static)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES TIMEOUT 300 LABELS ${label})
    # Under Wine the registry, the known folders and the user PATH are the prefix's own, shared
    # by every test executable: those that touch them run one at a time.
    if(name IN_LIST VANTORIN_WINE_PROFILE_TESTS)
      set_tests_properties(${name} PROPERTIES RESOURCE_LOCK wine_user_profile)
    endif()
  else()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST TEST_PREFIX "${arg_TEST_PREFIX}"
                         PROPERTIES TIMEOUT 120 LABELS ${label})
  endif()
endfunction()

# vantorin_folder(name [DEPENDS …] [TEST_DEPENDS …] [EXTRA_SOURCES …])
# Declares library vantorin_<name> from the folder's *.cpp files plus those in its windows/ or
# posix/ subfolder (the one this build targets), and test executable <name>_tests from the
# *_test.cpp files of the same places, when there are any. A test file for one system only is
# named *_windows_test.cpp or *_posix_test.cpp and is left out of the other system's build.
function(vantorin_folder name)
  cmake_parse_arguments(arg "" "" "DEPENDS;PRIVATE_DEPENDS;TEST_DEPENDS;EXTRA_SOURCES" ${ARGN})
  set(dir ${CMAKE_CURRENT_SOURCE_DIR})
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/${VANTORIN_OS}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "_${VANTORIN_OTHER_OS}_test\\.cpp$")
  set(tests ${sources})
  list(FILTER sources EXCLUDE REGEX "_test\\.cpp$")
  list(FILTER tests INCLUDE REGEX "_test\\.cpp$")
  set(target vantorin_${name})
  if(sources OR arg_EXTRA_SOURCES)
    vantorin_library(${target} SOURCES ${sources} ${arg_EXTRA_SOURCES}
                     DEPENDS ${arg_DEPENDS} PRIVATE_DEPENDS ${arg_PRIVATE_DEPENDS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR}/installer/src)
    target_link_libraries(${target} INTERFACE ${arg_DEPENDS})
  endif()
  if(tests)
    vantorin_test(${name}_tests SOURCES ${tests} DEPENDS ${target} ${arg_TEST_DEPENDS})
  endif()
endfunction()

# vantorin_test_programs(<test> <MACRO> <program> [<MACRO> <program> …]) — programs that the test
# executable starts: each one's path as a compile definition, each one built before the test.
# Nothing happens when the test executable does not exist.
function(vantorin_test_programs test)
  if(NOT TARGET ${test})
    return()
  endif()
  set(pairs ${ARGN})
  while(pairs)
    list(POP_FRONT pairs macro program)
    target_compile_definitions(${test} PRIVATE ${macro}="$<TARGET_FILE:${program}>")
    add_dependencies(${test} ${program})
  endwhile()
endfunction()

# vantorin_test_on_null_desktop(<name> <test> <gtest filter> <timeout>) — under Wine a window
# exists only with a display, or on a virtual desktop of the null driver: test <name> runs the one
# test case of executable <test> that <gtest filter> selects once more on such a desktop. explorer
# does not hand the exit code on, so the outcome is read from the output, and a skip counts as a
# failure there. Nothing happens outside a Windows build or when the test executable does not exist.
function(vantorin_test_on_null_desktop name test filter timeout)
  if(NOT WIN32 OR NOT TARGET ${test})
    return()
  endif()
  add_test(NAME ${name}
           COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} explorer /desktop=vantorin-tests,640x480,null
                   $<TARGET_FILE:${test}> --gtest_filter=${filter})
  set_tests_properties(${name} PROPERTIES
    TIMEOUT ${timeout} RESOURCE_LOCK wine_user_profile
    PASS_REGULAR_EXPRESSION "\\[  PASSED  \\] 1 test"
    FAIL_REGULAR_EXPRESSION "\\[  FAILED  \\]|\\[  SKIPPED \\]")
endfunction()

# vantorin_test_http_server(<test>) — the test executable starts the local HTTP server of
# testing/local_http_server.hpp: the host's Python (also for the Windows tests under Wine) and the
# server script of the update tests.
function(vantorin_test_http_server test)
  if(NOT TARGET ${test})
    return()
  endif()
  find_program(host_python3 python3 PATHS /usr/bin NO_DEFAULT_PATH)
  if(NOT host_python3)
    set(host_python3 ${Python3_EXECUTABLE})
  endif()
  target_compile_definitions(${test} PRIVATE VANTORIN_TEST_PYTHON="${host_python3}"
    VANTORIN_TEST_SERVER_SCRIPT="${PROJECT_SOURCE_DIR}/installer/src/update/testdata/http_server.py")
endfunction()

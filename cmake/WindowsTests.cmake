# Tests of the Windows cross-build: GoogleTest built from Debian's sources
# (googletest package, /usr/src/googletest) with the cross compiler, and
# each test program registered as ONE ctest that runs all its cases under
# wine (CMAKE_CROSSCOMPILING_EMULATOR): wine starts slowly, so the cases are
# not discovered and run one by one as in the Linux build.
set(LUMBRASK_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources for the cross-build")
if(NOT TARGET gtest)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
  add_subdirectory(${LUMBRASK_GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  foreach(lib gtest gtest_main gmock gmock_main)
    target_compile_options(${lib} PRIVATE -w)
    if(NOT TARGET GTest::${lib})
      add_library(GTest::${lib} ALIAS ${lib})
    endif()
  endforeach()
endif()

# Replaces GoogleTest's gtest_discover_tests for this build: one test per
# program, named after it, keeping the LABELS of PROPERTIES.
function(gtest_discover_tests target)
  cmake_parse_arguments(arg "" "DISCOVERY_MODE;DISCOVERY_TIMEOUT;TEST_PREFIX;TEST_SUFFIX"
    "PROPERTIES;EXTRA_ARGS" ${ARGN})
  add_test(NAME ${target} COMMAND ${target} --gtest_brief=1 ${arg_EXTRA_ARGS})
  set_tests_properties(${target} PROPERTIES TIMEOUT 600)
  if(arg_PROPERTIES)
    set_tests_properties(${target} PROPERTIES ${arg_PROPERTIES})
  endif()
endfunction()

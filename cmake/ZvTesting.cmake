# GoogleTest from Debian's source package, built with the same compiler as the
# tests (the native compiler or the MinGW cross compiler).
function(zv_setup_googletest)
  if(TARGET GTest::gtest_main)
    return()
  endif()
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/_googletest EXCLUDE_FROM_ALL)
  if(NOT TARGET GTest::gtest_main)
    add_library(GTest::gtest ALIAS gtest)
    add_library(GTest::gtest_main ALIAS gtest_main)
    add_library(GTest::gmock ALIAS gmock)
  endif()
endfunction()

# In the Windows build every test runs under Wine; the prefix is made once by
# a fixture so that tests running in parallel do not race to create it.
function(zv_wine_fixture)
  if(NOT ZV_WINDOWS OR TEST zv_wine_prefix)
    return()
  endif()
  add_test(NAME zv_wine_prefix COMMAND ${PROJECT_SOURCE_DIR}/tools/wine-run --prepare)
  set_tests_properties(zv_wine_prefix PROPERTIES
    FIXTURES_SETUP wine
    ENVIRONMENT "ZV_WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix")
endfunction()

# Registers a test program or command; under Windows it needs the Wine prefix.
function(zv_register_test name)
  if(ZV_WINDOWS)
    zv_wine_fixture()
    set_tests_properties(${name} PROPERTIES
      FIXTURES_REQUIRED wine
      ENVIRONMENT "ZV_WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix")
  endif()
endfunction()

# zv_add_gtest(NAME SOURCES ... LIBS ...): one GoogleTest program, run by
# CTest as one test. Tests that need a host of their own shape live in their
# own program, since host functions are bound once per process.
function(zv_add_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  zv_setup_googletest()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gmock GTest::gtest zv_warnings)
  add_test(NAME ${name} COMMAND ${name} --gtest_color=no)
  zv_register_test(${name})
endfunction()

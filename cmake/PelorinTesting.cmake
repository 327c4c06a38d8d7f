# GoogleTest from Debian's sources, built for whichever world this tree targets.
enable_testing()
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
if(NOT TARGET gtest)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
endif()
include(GoogleTest)

# Linux-side helpers the Win32 tests need (built by the native configuration).
set(PELORIN_HOST_TOOLS "" CACHE PATH "Directory holding the native ptybridge tool")

# pelorin_add_unit_test(name SOURCES ... LIBS ...)
# Natively each test case becomes a CTest entry; under Wine one entry per executable
# keeps the number of Wine process starts low.
function(pelorin_add_unit_test name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest_main)
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  if(WIN32)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT} LABELS win32)
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 30 PROPERTIES TIMEOUT ${T_TIMEOUT} LABELS native)
  endif()
endfunction()

# pelorin_add_wine_test(name PORTS n SOURCES ... LIBS ...)
# A Win32 test that plays against the Linux side of n virtual COM ports. The native
# ptybridge makes the ptys, links them into the prefix and tells the test (through
# environment variables) which COM names and loopback bridge ports it got.
function(pelorin_add_wine_test name)
  cmake_parse_arguments(T "" "PORTS;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} pelorin_wintest GTest::gmock GTest::gtest_main)
  if(NOT T_PORTS)
    set(T_PORTS 0)
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 180)
  endif()
  if(NOT PELORIN_HOST_TOOLS)
    message(FATAL_ERROR "PELORIN_HOST_TOOLS must name the native tools directory (ptybridge)")
  endif()
  add_test(NAME ${name}
           COMMAND ${PELORIN_HOST_TOOLS}/ptybridge --ports ${T_PORTS} -- wine $<TARGET_FILE:${name}>)
  set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT} LABELS "win32;wine-io")
endfunction()

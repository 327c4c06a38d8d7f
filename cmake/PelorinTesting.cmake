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

# Every Win32 test runs in a Wine world of its own (tools/wine-env.sh --slots N, ctest -j N):
# each command starts with PELORIN_IN_WINE_SLOT, which claims a free slot and takes its prefix
# and display. A slot runs one test at a time, so the single-instance programs never meet a
# twin.
set(PELORIN_IN_WINE_SLOT ${CMAKE_CURRENT_LIST_DIR}/../tools/wine-slot.sh)
set(PELORIN_WINE ${PELORIN_IN_WINE_SLOT} wine)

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
    add_test(NAME ${name} COMMAND ${PELORIN_WINE} $<TARGET_FILE:${name}>)
    set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT} LABELS win32)
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 30 PROPERTIES TIMEOUT ${T_TIMEOUT} LABELS native)
  endif()
endfunction()

# pelorin_add_wine_test(name PORTS n SOURCES ... LIBS ... [PARTS part filter ...])
# A Win32 test that plays against the Linux side of n virtual COM ports. The native
# ptybridge makes the ptys, links them into the prefix and tells the test (through
# environment variables) which COM names and loopback bridge ports it got.
# PARTS splits a long test into CTest entries that can run side by side: each pair names an
# entry <name>.<part> running the cases of a GoogleTest filter, and <name> itself runs every
# case no part names.
function(pelorin_add_wine_test name)
  cmake_parse_arguments(T "" "PORTS;TIMEOUT" "SOURCES;LIBS;PARTS" ${ARGN})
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
  set(run ${PELORIN_IN_WINE_SLOT} ${PELORIN_HOST_TOOLS}/ptybridge --ports ${T_PORTS}
      -- wine $<TARGET_FILE:${name}>)
  set(entries ${name})
  set(named "")
  while(T_PARTS)
    list(POP_FRONT T_PARTS part filter)
    add_test(NAME ${name}.${part} COMMAND ${run} --gtest_filter=${filter})
    list(APPEND entries ${name}.${part})
    string(APPEND named ":${filter}")
  endwhile()
  if(named)
    string(SUBSTRING "${named}" 1 -1 named)
    add_test(NAME ${name} COMMAND ${run} --gtest_filter=-${named})
  else()
    add_test(NAME ${name} COMMAND ${run})
  endif()
  set_tests_properties(${entries} PROPERTIES TIMEOUT ${T_TIMEOUT} LABELS "win32;wine-io")
endfunction()


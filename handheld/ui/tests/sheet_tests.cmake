# Tests of the command sheet and the port settings dialog (they use the window tests'
# support: a main window in a private folder, message pumping, status and toolbar readers).
pelorin_add_wine_test(orvane_command_sheet_test PORTS 1 TIMEOUT 300
  SOURCES tests/command_sheet_test.cpp LIBS orvane_test_support orvane_ui)
target_include_directories(orvane_command_sheet_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)

pelorin_add_wine_test(orvane_port_dialog_test PORTS 2 TIMEOUT 300
  SOURCES tests/port_dialog_test.cpp LIBS orvane_test_support orvane_ui)
target_include_directories(orvane_port_dialog_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests
                           ${PROJECT_SOURCE_DIR}/handheld/link/tests)

pelorin_add_wine_test(orvane_sheet_session_test PORTS 1 TIMEOUT 300
  SOURCES tests/sheet_acceptance_test.cpp LIBS orvane_test_support orvane_ui)
target_include_directories(orvane_sheet_session_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)

pelorin_add_wine_test(orvane_switch_check_test PORTS 1 TIMEOUT 400
  SOURCES tests/switch_check_test.cpp LIBS orvane_test_support orvane_ui)
target_include_directories(orvane_switch_check_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)

# Without a window manager Wine waits 2 s for every top-level window it manages to be
# withdrawn when it closes. These tests close a sheet or dialog dozens of times, so their
# programs' windows are left unmanaged (a per-program setting in the test prefix, written
# before they start).
foreach(test orvane_command_sheet_test orvane_port_dialog_test orvane_sheet_session_test
             orvane_switch_check_test)
  add_test(NAME ${test}_unmanaged_windows
           COMMAND wine reg add "HKCU\\Software\\Wine\\AppDefaults\\${test}.exe\\X11 Driver"
                   /v Managed /t REG_SZ /d N /f)
  set_tests_properties(${test}_unmanaged_windows PROPERTIES
                       FIXTURES_SETUP ${test}_windows LABELS "win32;wine-io")
  set_tests_properties(${test} PROPERTIES FIXTURES_REQUIRED ${test}_windows)
endforeach()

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

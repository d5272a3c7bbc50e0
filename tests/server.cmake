# Tests of `cantilexia serve` (native builds only, like the tool): the checks
# of requests, the job queue, the API over HTTP on the loopback address, the
# page in a headless Chromium, and a bounded load.
if(NOT ZV_WINDOWS)
  zv_unit_test(server_tests SOURCES server/request_checks_test.cpp server/job_queue_test.cpp
                                    server/server_api_test.cpp)
  target_link_libraries(server_tests PRIVATE cantilexia_server)
  target_include_directories(server_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tool)
  target_compile_definitions(server_tests PRIVATE
    ZV_TOOL_FIXTURES="${CMAKE_CURRENT_SOURCE_DIR}/tool/fixtures"
    ZV_CANTILEXIA_PROGRAM="$<TARGET_FILE:cantilexia>")
  add_dependencies(server_tests cantilexia)
endif()

# The page in headless Chromium, and the load, against the built program.
if(NOT ZV_WINDOWS)
  # Debian's own Python, with the Selenium the setup installs.
  find_program(ZV_SYSTEM_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
  add_test(NAME server_browser
           COMMAND ${ZV_SYSTEM_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/server/browser_test.py
                   $<TARGET_FILE:cantilexia> ${PROJECT_SOURCE_DIR}/tool/demo_score.musicxml
                   --screenshot ${CMAKE_CURRENT_BINARY_DIR}/page.png)
  add_test(NAME server_load
           COMMAND ${ZV_SYSTEM_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/server/load_test.py
                   $<TARGET_FILE:cantilexia> ${PROJECT_SOURCE_DIR}/tool/demo_score.musicxml
                   --clients 10 --rounds 10)
  set_tests_properties(server_browser server_load PROPERTIES TIMEOUT 600)
endif()

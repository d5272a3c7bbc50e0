# Tests of the command-line tool (native builds only, like the tool): the
# letters on fixture scores against their own spelling, the round trip, the
# tool's errors, the import into the simulated host, files in other encodings
# and archives, output targets, and the command line with its batches.
if(NOT ZV_WINDOWS)
  zv_unit_test(tool_tests SOURCES tool/oracle_test.cpp tool/round_trip_test.cpp
                                  tool/part_parsing_test.cpp tool/kept_text_test.cpp
                                  tool/errors_test.cpp tool/import_test.cpp
                                  tool/files_test.cpp tool/command_line_test.cpp
                                  tool/child_process_test.cpp)
  target_link_libraries(tool_tests PRIVATE cantilexia_core)
  target_include_directories(tool_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tool)
  target_compile_definitions(tool_tests PRIVATE
    ZV_TOOL_FIXTURES="${CMAKE_CURRENT_SOURCE_DIR}/tool/fixtures"
    ZV_CANTILEXIA_PROGRAM="$<TARGET_FILE:cantilexia>")
  add_dependencies(tool_tests cantilexia)
  # The route the Windows build takes, with the Linux twin in FINALE.EXE's
  # place: the document goes out in a job file and comes back the same.
  add_test(NAME tool_same_through_finale_sim
           COMMAND ${PROJECT_SOURCE_DIR}/tools/compare-tool-runs $<TARGET_FILE:cantilexia>
                   ${CMAKE_CURRENT_BINARY_DIR}/tool-runs $<TARGET_FILE:finale_sim>)
endif()

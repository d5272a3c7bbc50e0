# Tests that run whole programs: the handshake and the demo through the
# plug-in's entry points (natively, and in the Windows build against the real
# DLL under Wine), the DLL's export and import tables, and the demo of both
# builds compared byte for byte.
if(ZV_WINDOWS)
  add_test(NAME harness_handshake
           COMMAND FINALE zvcantilexia.fxt --check
           WORKING_DIRECTORY $<TARGET_FILE_DIR:FINALE>)
  zv_register_test(harness_handshake)
  add_test(NAME harness_demo
           COMMAND FINALE zvcantilexia.fxt --demo-check
           WORKING_DIRECTORY $<TARGET_FILE_DIR:FINALE>)
  zv_register_test(harness_demo)
  add_test(NAME dll_exports_and_imports
           COMMAND ${PROJECT_SOURCE_DIR}/tools/check-dll-exports $<TARGET_FILE:zvcantilexia>
                   ${PROJECT_SOURCE_DIR}/plugin/zvcantilexia.def)
  include(${CMAKE_CURRENT_SOURCE_DIR}/native_twin.cmake)
  add_test(NAME demo_same_on_windows_and_linux
           COMMAND ${PROJECT_SOURCE_DIR}/tools/compare-demo-runs ${ZV_NATIVE_TWIN}
                   $<TARGET_FILE:FINALE> ${CMAKE_CURRENT_BINARY_DIR}/demo-runs)
  zv_register_test(demo_same_on_windows_and_linux)
  # The tool on the test scores and the demo score: the plug-in linked into
  # the native tool, and the real DLL in FINALE.EXE under Wine.
  add_test(NAME tool_same_through_finale_exe
           COMMAND ${PROJECT_SOURCE_DIR}/tools/compare-tool-runs ${ZV_NATIVE_TOOL}
                   ${CMAKE_CURRENT_BINARY_DIR}/tool-runs
                   ${PROJECT_SOURCE_DIR}/tools/wine-run $<TARGET_FILE:FINALE>)
  zv_register_test(tool_same_through_finale_exe)
else()
  add_test(NAME harness_handshake COMMAND finale_sim --check)
  add_test(NAME harness_demo COMMAND finale_sim --demo-check)
endif()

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
           COMMAND ${PROJECT_SOURCE_DIR}/tools/check-dll-exports $<TARGET_FILE:zvcantilexia>)
  include(${CMAKE_CURRENT_SOURCE_DIR}/native_twin.cmake)
  add_test(NAME demo_same_on_windows_and_linux
           COMMAND ${PROJECT_SOURCE_DIR}/tools/compare-demo-runs ${ZV_NATIVE_TWIN}
                   $<TARGET_FILE:FINALE> ${CMAKE_CURRENT_BINARY_DIR}/demo-runs)
  zv_register_test(demo_same_on_windows_and_linux)
else()
  add_test(NAME harness_handshake COMMAND finale_sim --check)
  add_test(NAME harness_demo COMMAND finale_sim --demo-check)
endif()

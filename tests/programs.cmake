# Tests that run whole programs: the handshake through the plug-in's entry
# points (natively, and in the Windows build against the real DLL under
# Wine), and the DLL's export and import tables.
if(ZV_WINDOWS)
  add_test(NAME harness_handshake
           COMMAND FINALE zvcantilexia.fxt --check
           WORKING_DIRECTORY $<TARGET_FILE_DIR:FINALE>)
  zv_register_test(harness_handshake)
  add_test(NAME dll_exports_and_imports
           COMMAND ${PROJECT_SOURCE_DIR}/tools/check-dll-exports $<TARGET_FILE:zvcantilexia>)
else()
  add_test(NAME harness_handshake COMMAND finale_sim --check)
endif()

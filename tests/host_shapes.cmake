# Test programs that need a process of their own: a host of another shape
# than the complete "FINALE.EXE", or process-wide state (the debug console is
# created once per process) that a test must see from its beginning.

# A host without FX_GetMaxLayers: entry cells try four layers.
zv_unit_test(entry_cell_four_layers MISSING FX_GetMaxLayers
  SOURCES shapes/entry_cell_four_layers_test.cpp)

# The host binding without chosen functions, under the demo host, and with no
# host at all.
zv_unit_test(binding_missing_functions
  HOST FINALE.EXE
  MISSING FX_GetMaxLayers FX_GetPartName FX_StartFinaleEdit FX_EndFinaleEdit
          FX_CancelFinaleEdit FX_KillTimer FX_ShowHideDlgItem FX_SlotToInst
          FX_LoadTGF FX_FreeTGF FX_AnalyzeChord
  SOURCES shapes/binding_missing_functions_test.cpp)
zv_unit_test(binding_demo_host HOST FINDEMO.EXE SOURCES shapes/binding_demo_host_test.cpp)
zv_unit_test(binding_no_host NO_HOST SOURCES shapes/binding_no_host_test.cpp)

# The debug console: created once, and tried once when its creation fails;
# the root object's messages and flags in a process that never opens it.
zv_unit_test(console_lines SOURCES shapes/console_lines_test.cpp)
zv_unit_test(console_failed_creation SOURCES shapes/console_failed_creation_test.cpp)
zv_unit_test(base_object SOURCES shapes/base_object_test.cpp)

# A host whose raw text grows between the framework's two size asks.
zv_unit_test(raw_text_growing_host SOURCES shapes/raw_text_growing_host_test.cpp)

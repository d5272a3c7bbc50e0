
# A host without FX_GetMaxLayers: entry cells try four layers.
zv_unit_test(entry_cell_four_layers MISSING FX_GetMaxLayers
  SOURCES shapes/entry_cell_four_layers_test.cpp)

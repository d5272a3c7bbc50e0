# The Linux twin of FINALE.EXE and the cantilexia tool, built natively beside
# the Windows build, so that tests can run the demo and the tool in both and
# compare them byte for byte.
include(ExternalProject)
ExternalProject_Add(native_twin
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${CMAKE_BINARY_DIR}/native-twin
  CMAKE_ARGS -DZV_BUILD_TESTS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
  BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target finale_sim cantilexia
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON)
set(ZV_NATIVE_TWIN ${CMAKE_BINARY_DIR}/native-twin/simhost/finale_sim)
set(ZV_NATIVE_TOOL ${CMAKE_BINARY_DIR}/native-twin/tool/cantilexia)

# The Linux twin of FINALE.EXE, built natively beside the Windows build, so
# that a test can run the demo in both and compare them byte for byte.
include(ExternalProject)
ExternalProject_Add(native_twin
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${CMAKE_BINARY_DIR}/native-twin
  CMAKE_ARGS -DZV_BUILD_TESTS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
  BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target finale_sim
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON)
set(ZV_NATIVE_TWIN ${CMAKE_BINARY_DIR}/native-twin/simhost/finale_sim)

# zv_check_headers(TARGET_NAME LINK_TARGET HEADER...): an object library with
# one source per header that includes that header alone, so that the build
# fails when a public header does not compile on its own.
function(zv_check_headers name link)
  set(sources)
  foreach(header ${ARGN})
    get_filename_component(stem ${header} NAME_WE)
    set(source ${CMAKE_CURRENT_BINARY_DIR}/header_check/${stem}.cpp)
    file(CONFIGURE OUTPUT ${source} CONTENT "#include \"${header}\"\n")
    list(APPEND sources ${source})
  endforeach()
  add_library(${name} OBJECT ${sources})
  target_link_libraries(${name} PRIVATE ${link} zv_warnings)
endfunction()

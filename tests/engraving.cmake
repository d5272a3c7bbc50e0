# Engraving processed documents with LilyPond (native builds only). The
# rendering tests run lilypond itself and run in the everyday linux build.
if(NOT ZV_WINDOWS)
  zv_unit_test(engraving_tests SOURCES engraving/engraving_test.cpp)
  target_link_libraries(engraving_tests PRIVATE cantilexia_engraving)
  if(NOT ZV_SANITIZE)
    zv_unit_test(rendering_tests SOURCES engraving/rendering_test.cpp)
    target_link_libraries(rendering_tests PRIVATE cantilexia_engraving)
  endif()
endif()

# Pictures of processed scores (native builds only, like the tool): small
# MusicXML fixtures of our own, one per construct, processed by the plug-in
# and engraved by LilyPond's converter with letter-name heads and LilyPond.
# They run lilypond itself, so they run in the everyday linux build only.
if(NOT ZV_WINDOWS AND NOT ZV_SANITIZE)
  zv_unit_test(picture_tests SOURCES engraving/picture_test.cpp)
  target_link_libraries(picture_tests PRIVATE cantilexia_core)
  target_compile_definitions(picture_tests PRIVATE
    ZV_PICTURE_FIXTURES="${CMAKE_CURRENT_SOURCE_DIR}/engraving/fixtures")
endif()

# One test program per file tests/<folder>/test_<area>.cpp, run headless by
# ctest. Each test case runs in its own process (discovered at test time) with
# its own temporary program folder and registry, set up by tests/support.
# The test programs set their own environment (tests/support/test_main.cpp)
# from the paths compiled into the support library, so a test program behaves
# the same under ctest and when started by hand.
# corvala_add_test_dir(<dir> [WIDGETS] LINK <libs...>)
#   every tests/<dir>/test_*.cpp becomes the program test_<dir>_<area>.
#   WIDGETS: the programs need a QApplication.
function(corvala_add_test_dir dir)
  cmake_parse_arguments(ARG "WIDGETS" "" "LINK;SOURCES" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/test_*.cpp)
  string(REPLACE "/" "_" prefix ${dir})
  foreach(src IN LISTS tests)
    get_filename_component(area ${src} NAME_WE)
    string(REGEX REPLACE "^test_" "" area ${area})
    set(exe test_${prefix}_${area})
    add_executable(${exe} ${src} ${ARG_SOURCES})
    if(ARG_WIDGETS)
      target_link_libraries(${exe} PRIVATE corvala_test_support_widgets)
    else()
      target_link_libraries(${exe} PRIVATE corvala_test_support)
    endif()
    target_link_libraries(${exe} PRIVATE ${ARG_LINK})
    target_include_directories(${exe} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
    gtest_discover_tests(${exe}
      DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT 60
      PROPERTIES TIMEOUT 300)
  endforeach()
endfunction()

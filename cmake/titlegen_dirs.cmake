# Each source folder adds its sources to one library and gets one test program
# made of the *_test.cpp files beside them, so a folder's owner never has to
# edit a shared build file to add a source or a test. Test programs link the
# application library too: the full-sequence tests drive the engine through
# the headless toolkit.
function(titlegen_source_dir library dir)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*_test.cpp)
  if(tests)
    list(REMOVE_ITEM sources ${tests})
  endif()
  if(sources)
    target_sources(${library} PRIVATE ${sources})
  endif()
  if(tests)
    string(REPLACE "/" "_" name ${dir})
    add_executable(${name}_tests ${tests})
    target_link_libraries(${name}_tests PRIVATE titlegen_app GTest::gtest_main)
    gtest_discover_tests(${name}_tests DISCOVERY_TIMEOUT 60
                         WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  endif()
endfunction()

# An engine folder: core, text, tables, geometry or a stage.
function(titlegen_engine_dir dir)
  titlegen_source_dir(titlegen_engine ${dir})
endfunction()

# Each engine folder adds its sources to the engine library and gets one test
# program made of the *_test.cpp files beside them, so a folder's owner never
# has to edit a shared build file to add a source or a test.
function(titlegen_engine_dir dir)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*_test.cpp)
  if(tests)
    list(REMOVE_ITEM sources ${tests})
  endif()
  if(sources)
    target_sources(titlegen_engine PRIVATE ${sources})
  endif()
  if(tests)
    string(REPLACE "/" "_" name ${dir})
    add_executable(${name}_tests ${tests})
    target_link_libraries(${name}_tests PRIVATE titlegen_engine GTest::gtest_main)
    gtest_discover_tests(${name}_tests DISCOVERY_TIMEOUT 60
                         WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  endif()
endfunction()

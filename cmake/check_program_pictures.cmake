# Fails when building the titlegen target alone would leave out the pictures
# it cannot start without. Configures a scratch build tree and walks Ninja's
# graph back from the program through every kind of input, order-only ones
# (the targets it depends on) included, so nothing is compiled.
# Run as: cmake -DSOURCE_DIR=<repo> -DSCRATCH_DIR=<folder> -DNINJA=<ninja> -P check_program_pictures.cmake
cmake_minimum_required(VERSION 3.20)
file(REMOVE_RECURSE ${SCRATCH_DIR})
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${SCRATCH_DIR} -G Ninja
          -DCMAKE_MAKE_PROGRAM=${NINJA} -DCMAKE_BUILD_TYPE=Release
  RESULT_VARIABLE configured OUTPUT_QUIET ERROR_VARIABLE configure_errors)
if(NOT configured EQUAL 0)
  file(REMOVE_RECURSE ${SCRATCH_DIR})
  message(FATAL_ERROR "The scratch build tree did not configure:\n${configure_errors}")
endif()

# One `ninja -t query` per depth of the graph, for all the new nodes at once.
set(seen titlegen)
set(frontier titlegen)
while(frontier)
  execute_process(COMMAND ${NINJA} -C ${SCRATCH_DIR} -t query ${frontier}
                  RESULT_VARIABLE queried OUTPUT_VARIABLE answer ERROR_VARIABLE query_errors)
  if(NOT queried EQUAL 0)
    file(REMOVE_RECURSE ${SCRATCH_DIR})
    message(FATAL_ERROR "Ninja could not query ${frontier}:\n${query_errors}")
  endif()
  string(REPLACE "\n" ";" lines "${answer}")
  set(frontier "")
  set(in_inputs FALSE)
  foreach(line IN LISTS lines)
    if(line MATCHES "^  input: ")
      set(in_inputs TRUE)
    elseif(line MATCHES "^  outputs:" OR line MATCHES "^[^ ]")
      set(in_inputs FALSE)
    elseif(in_inputs AND line MATCHES "^    (\\|\\|? )?(.+)$")
      set(node "${CMAKE_MATCH_2}")
      if(NOT node IN_LIST seen AND NOT IS_ABSOLUTE "${node}")
        list(APPEND seen "${node}")
        list(APPEND frontier "${node}")
      endif()
    endif()
  endforeach()
endwhile()
file(REMOVE_RECURSE ${SCRATCH_DIR})

set(missing "")
foreach(picture "RUR Backdrop" "Searchlight Mask" "Tower" "Tower Mask")
  if(NOT "resources/${picture}.bmp" IN_LIST seen)
    string(APPEND missing "  resources/${picture}.bmp\n")
  endif()
endforeach()
if(missing)
  message(FATAL_ERROR "Building titlegen alone does not make:\n${missing}")
endif()

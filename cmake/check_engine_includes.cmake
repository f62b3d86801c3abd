# Fails when an engine source includes an application header or Qt: the engine
# is called by app/ and reaches it only through the interfaces it declares.
# Tests beside engine code may use the headless toolkit and are not checked.
# Run as: cmake -DSOURCE_DIR=<repo> -P check_engine_includes.cmake
set(offences "")
foreach(dir core text tables geometry stages)
  file(GLOB_RECURSE files ${SOURCE_DIR}/${dir}/*.cpp ${SOURCE_DIR}/${dir}/*.h)
  foreach(file ${files})
    if(file MATCHES "_test\\.cpp$")
      continue()
    endif()
    file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](app/|Q[A-Za-z]|qt)")
    foreach(line ${lines})
      file(RELATIVE_PATH rel ${SOURCE_DIR} ${file})
      string(APPEND offences "  ${rel}: ${line}\n")
    endforeach()
  endforeach()
endforeach()
if(offences)
  message(FATAL_ERROR "Engine sources include application or Qt headers:\n${offences}")
endif()

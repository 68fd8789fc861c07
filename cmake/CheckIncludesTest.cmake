# Runs the include check on small trees, each with one fault it must find, and on one without.
# Run: cmake -DSOURCE_DIR=<checkout> -DWORK_DIR=<scratch folder> -P cmake/CheckIncludesTest.cmake
cmake_policy(SET CMP0057 NEW)

# check_case(<name> <expected message, empty: passes> <message it must not give, empty: none>
#            <path> <text> [<path> <text>]...)
function(check_case name expected absent)
  set(tree ${WORK_DIR}/${name})
  file(REMOVE_RECURSE ${tree})
  set(files ${ARGN})
  list(LENGTH files count)
  math(EXPR last "${count} - 1")
  foreach(i RANGE 0 ${last} 2)
    list(GET files ${i} path)
    math(EXPR j "${i} + 1")
    list(GET files ${j} text)
    file(WRITE ${tree}/${path} "${text}\n")
  endforeach()
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${tree} -P ${SOURCE_DIR}/cmake/CheckIncludes.cmake
                  RESULT_VARIABLE result ERROR_VARIABLE output OUTPUT_QUIET)
  if(expected STREQUAL "")
    if(NOT result EQUAL 0)
      message(SEND_ERROR "${name}: the check failed on a sound tree:\n${output}")
    endif()
  elseif(result EQUAL 0 OR NOT output MATCHES "${expected}")
    message(SEND_ERROR "${name}: expected a failure saying \"${expected}\", got ${result}:\n${output}")
  endif()
  if(NOT absent STREQUAL "" AND output MATCHES "${absent}")
    message(SEND_ERROR "${name}: the check says \"${absent}\":\n${output}")
  endif()
endfunction()

check_case(sound "" ""
  core/A.h "#include \"core/B.h\""
  core/A.cpp "#include \"core/A.h\"\n#include \"core/C.h\""
  core/B.h "#include \"platform/X.h\""
  core/C.cpp "#include \"core/B.h\""
  global/D.cpp "#include \"core/A.h\""
  shell/E.cpp "auto *tree = window->findChild<TTreeView *>(\"GlobalSettingsTree\");")
# A, B and C make the loop; D only leads into it.
check_case(core_loop "core/A: includes core/B of core in a loop.*core/B: includes core/C.*core/C: includes core/A"
  "core/D"
  core/A.h "#include \"core/B.h\""
  core/B.h "#pragma once"
  core/B.cpp "#include \"core/B.h\"\n#include \"core/C.h\""
  core/C.cpp "#include \"core/A.h\""
  core/D.cpp "#include \"core/A.h\"")
check_case(tree_lookup "global/D.cpp: looks up a tree of the main window" ""
  global/D.cpp "auto *tree = window->findChild<TTreeView *>(\"GlobalSettingsTree\");")
check_case(max_length "circulation/D.cpp: limits an edit with setMaxLength" ""
  circulation/D.cpp "  edit->setMaxLength(4);")
check_case(higher_floor "core/A.cpp: includes shell/B.h, which comes later in the folder order" ""
  core/A.cpp "#include \"shell/B.h\"")

# Fails when a source includes against the folder order: platform < foundation < components <
# core < the subsystems in their order < shell < app (a folder may include its own and lower
# ones), or when SQLite's header is included outside platform/. Tests and benchmarks may include
# what they test; only the platform's own tests, the test fixtures that write raw files and the
# benchmarks' baselines include SQLite, and only the Oracle layer, its tests and the benchmarks
# include the layer's internal headers.
# Run: cmake -DSOURCE_DIR=<checkout> -P cmake/CheckIncludes.cmake
set(ranks
  platform 0 foundation 1 components 2 core 3 global 4 users 5 calendar 6 circulation 7
  patrons 8 marc 9 cataloging 10 acquisitions 11 opac 12 asr 13 copyparams 14 shell 15 app 16)

# The rank of a path below the checkout; empty for other folders.
function(rank_of path out)
  set(result "")
  list(LENGTH ranks count)
  math(EXPR last "${count} - 1")
  foreach(i RANGE 0 ${last} 2)
    list(GET ranks ${i} folder)
    math(EXPR j "${i} + 1")
    list(GET ranks ${j} rank)
    if(path MATCHES "^${folder}/")
      set(result ${rank})
    endif()
  endforeach()
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

set(sqlite_allowed "^(platform|tests/platform|tests/support/translation|bench)/")
set(internal_allowed "^(platform/oracle|tests/platform/oracle|bench)/")
set(sources "")
foreach(folder platform foundation components core shell global users calendar circulation patrons marc
               cataloging acquisitions opac asr copyparams app tests bench)
  file(GLOB_RECURSE found RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp)
  list(APPEND sources ${found})
endforeach()
set(faults "")
foreach(source IN LISTS sources)
  file(STRINGS ${SOURCE_DIR}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  rank_of(${source} own)
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"].*" "\\1" included "${line}")
    if(included STREQUAL "sqlite3.h" AND NOT source MATCHES "${sqlite_allowed}")
      list(APPEND faults "${source}: includes sqlite3.h outside platform/")
    endif()
    if(included MATCHES "^platform/oracle/internal/" AND NOT source MATCHES "${internal_allowed}")
      list(APPEND faults "${source}: includes ${included}, internal to the Oracle layer")
    endif()
    if(own STREQUAL "")
      continue()
    endif()
    rank_of(${included} other)
    if(NOT other STREQUAL "" AND other GREATER own)
      list(APPEND faults "${source}: includes ${included}, which comes later in the folder order")
    endif()
  endforeach()
endforeach()
if(faults)
  list(JOIN faults "\n" text)
  message(FATAL_ERROR "${text}")
endif()

# Build helpers: one static library per source folder, one test executable per test folder.

# add_subdirectory for each listed folder that exists and has a CMakeLists.txt.
function(quarnell_add_folders)
  foreach(folder IN LISTS ARGN)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/CMakeLists.txt)
      add_subdirectory(${folder})
    endif()
  endforeach()
endfunction()

# quarnell_library(<name> [DEPS <targets>...])
# Builds every .cpp of the current folder into a static library. Includes are written from the
# repository root ("platform/rtl/SysUtils.h").
function(quarnell_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC Qt6::Widgets ${ARG_DEPS})
  target_precompile_headers(${name} REUSE_FROM quarnell_pch)
endfunction()

# quarnell_tests(<name> [LIBS <targets>...] [TIMEOUT <seconds>] [SHARDS <count>] [COST <seconds>])
# Builds every .cpp of the current test folder into one executable. CTest runs it as SHARDS
# processes (gtest's sharding; 6 unless given), each with TIMEOUT seconds (600 unless given): a
# process costs more than most tests under the sanitizers. COST is what its longest shard was seen
# to take: CTest starts the costliest shards first, so that on a machine of few cores no long one
# is left to run alone at the end. With QUARNELL_TEST_PER_CASE every test
# is registered on its own instead (one process each, 300 seconds: a fault sweep takes long), for
# local runs. The tests get
# the source folder and the folder of the template databases made once per test run.
function(quarnell_tests name)
  cmake_parse_arguments(ARG "" "TIMEOUT;SHARDS;COST" "LIBS" ${ARGN})
  if(NOT ARG_COST)
    set(ARG_COST 0)
  endif()
  if(NOT ARG_SHARDS)
    set(ARG_SHARDS 6)
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE quarnell_test_support ${ARG_LIBS})
  target_precompile_headers(${name} REUSE_FROM quarnell_pch)
  set(environment "QUARNELL_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
                  "QUARNELL_TEST_TEMPLATES=${QUARNELL_TEST_TEMPLATES}")
  if(QUARNELL_TEST_PER_CASE)
    if(NOT ARG_TIMEOUT)
      set(ARG_TIMEOUT 300)
    endif()
    gtest_discover_tests(${name}
      DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT 60
      PROPERTIES TIMEOUT ${ARG_TIMEOUT}
                 ENVIRONMENT "${environment}"
                 FIXTURES_REQUIRED quarnell_test_templates)
    return()
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 600)
  endif()
  math(EXPR last "${ARG_SHARDS} - 1")
  foreach(index RANGE ${last})
    add_test(NAME ${name}.${index} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set_tests_properties(${name}.${index} PROPERTIES
      TIMEOUT ${ARG_TIMEOUT}
      COST ${ARG_COST}
      ENVIRONMENT "${environment};GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${index}"
      FIXTURES_REQUIRED quarnell_test_templates)
  endforeach()
endfunction()

# quarnell_subsystems_host(<target>)
# Makes the executable a program that loads the subsystems' module (shell/SubsystemModule.h): it
# takes in every symbol the module leaves to it and exports those, with the variables the module
# shares with it (cmake/SubsystemSymbols.cmake), and nothing else. So the loader has few symbols
# to search and sections nothing refers to are left out. It is built after the module.
function(quarnell_subsystems_host target)
  set(script ${CMAKE_BINARY_DIR}/app/subsystem-imports.ld)
  set(exports ${CMAKE_BINARY_DIR}/app/subsystem-exports.list)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${script} ${exports})
  target_link_options(${target} PRIVATE -Wl,${script} -Wl,--dynamic-list=${exports} -Wl,--gc-sections)
  add_dependencies(${target} quarnell_subsystem_imports)
endfunction()

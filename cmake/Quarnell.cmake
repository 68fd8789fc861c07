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
  target_link_libraries(${name} PUBLIC Qt6::Widgets Qt6::PrintSupport ${ARG_DEPS})
  target_precompile_headers(${name} REUSE_FROM quarnell_pch)
endfunction()

# quarnell_tests(<name> [LIBS <targets>...] [TIMEOUT <seconds>])
# Builds every .cpp of the current test folder into one executable and registers its tests. The
# test main selects Qt's offscreen platform itself; CTest gives each test the source folder.
function(quarnell_tests name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "LIBS" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 60)
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE quarnell_test_support ${ARG_LIBS})
  target_precompile_headers(${name} REUSE_FROM quarnell_pch)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT ${ARG_TIMEOUT}
               ENVIRONMENT "QUARNELL_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()

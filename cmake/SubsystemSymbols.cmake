# What the subsystems' module (app/SubsystemModule.cpp) and the programs that load it share.
#
# IMPORTS: writes a linker script that makes a program that loads the module take in every symbol
# the module leaves to it (the module's undefined symbols without a version: those of the lower
# folders and the shell, not those of Qt or the system libraries), and the list of the symbols such
# a program exports: those, and every variable the module defines that the program may define too
# (a template's or an inline one, a class's type information), so that the two share one of each.
#   cmake -DNM=<nm> -DMODULE=<module> -DOUTPUT=<script> -DEXPORTS=<list> -DMODE=IMPORTS -P SubsystemSymbols.cmake
# CHECK: fails when the module and the program both define a variable other than a template's or
# an inline one: the module's own copy would be constructed again over the program's when the
# module is loaded, since the program's definition wins. Fails too when a function that both
# define has a static variable of its own: the module's calls go to its own copy of the function
# (it is linked with -Bsymbolic-functions), so there would be two of that variable.
#   cmake -DNM=<nm> -DMODULE=<module> -DPROGRAM=<program> -DMODE=CHECK -P SubsystemSymbols.cmake

cmake_policy(SET CMP0057 NEW)

# The dynamic symbols of a file as "<name> <type>" lines.
function(dynamic_symbols file options out)
  execute_process(COMMAND ${NM} -D ${options} --format=posix ${file}
                  OUTPUT_VARIABLE listing RESULT_VARIABLE result ERROR_VARIABLE errors)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${NM} failed on ${file}: ${errors}")
  endif()
  string(REPLACE "\n" ";" lines "${listing}")
  set(${out} "${lines}" PARENT_SCOPE)
endfunction()

# Writes the file only when it changes, so that the programs are linked again only then.
function(write_changed file text)
  if(EXISTS ${file})
    file(READ ${file} previous)
  endif()
  if(NOT previous STREQUAL text)
    file(WRITE ${file} "${text}")
  endif()
endfunction()

if(MODE STREQUAL "IMPORTS")
  dynamic_symbols(${MODULE} --undefined-only lines)
  set(names "")
  set(exported "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^([^ @]+) U")
      string(APPEND names "  \"${CMAKE_MATCH_1}\"\n")
      string(APPEND exported "  \"${CMAKE_MATCH_1}\";\n")
    endif()
  endforeach()
  # Variables of more than one definition: a template's or an inline one (u, V, v), type
  # information and virtual tables (V; a compiler may give those of a class with a key function one
  # definition, D or R, which the program may hold as well). The loader binds the module's to the
  # program's.
  dynamic_symbols(${MODULE} --defined-only lines)
  foreach(line IN LISTS lines)
    if(line MATCHES "^([^ @]+) [uVv] " OR line MATCHES "^(_ZT[ISV][^ @]*) [DRV] ")
      string(APPEND exported "  \"${CMAKE_MATCH_1}\";\n")
    endif()
  endforeach()
  write_changed(${OUTPUT}
    "/* The symbols the subsystems' module takes from the program (generated). */\nEXTERN(\n${names})\n")
  write_changed(${EXPORTS} "{\n${exported}};\n")
elseif(MODE STREQUAL "CHECK")
  dynamic_symbols(${MODULE} --defined-only module_lines)
  # The program's whole symbol table: it exports only what the module asks of it.
  execute_process(COMMAND ${NM} --defined-only --extern-only --format=posix ${PROGRAM}
                  OUTPUT_VARIABLE listing RESULT_VARIABLE result ERROR_VARIABLE errors)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${NM} failed on ${PROGRAM}: ${errors}")
  endif()
  string(REPLACE "\n" ";" program_lines "${listing}")
  # Variables of one definition: initialised (D), zeroed (B), read-only (R).
  set(program_variables "")
  foreach(line IN LISTS program_lines)
    if(line MATCHES "^([^ ]+) [BDR] ")
      list(APPEND program_variables ${CMAKE_MATCH_1})
    endif()
  endforeach()
  set(shared "")
  foreach(line IN LISTS module_lines)
    if(line MATCHES "^([^ ]+) [BDR] ")
      set(name ${CMAKE_MATCH_1})
      # Type information and virtual tables the program holds too are bound to its copy (IMPORTS).
      if(name IN_LIST program_variables AND NOT name MATCHES "^(__bss_start|_edata|_end|_ZT[ISV].*)$")
        list(APPEND shared ${name})
      endif()
    endif()
  endforeach()
  # The functions the program defines, one string to search: a list of thousands is too slow to
  # search element by element.
  set(program_functions "\n")
  foreach(line IN LISTS program_lines)
    if(line MATCHES "^([^ ]+) [TW] ")
      string(APPEND program_functions "${CMAKE_MATCH_1}\n")
    endif()
  endforeach()
  # A function's static is _ZZ<the function's name without _Z>E<the static's name>; those of inline
  # functions and templates are bound across the two as the variables above (u, V), the others are
  # each copy's own (b, d).
  execute_process(COMMAND ${NM} --defined-only --format=posix ${MODULE} OUTPUT_VARIABLE listing
                  RESULT_VARIABLE result ERROR_VARIABLE errors)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${NM} failed on ${MODULE}: ${errors}")
  endif()
  string(REGEX MATCHALL "(^|\n)_ZZ[^ ]+ [bd] " statics "${listing}")
  foreach(entry IN LISTS statics)
    string(REGEX REPLACE "^\n?_ZZ([^ ]+) .*" "\\1" rest "${entry}")
    string(LENGTH "${rest}" length)
    set(at 0)
    while(at LESS length)
      string(SUBSTRING "${rest}" ${at} -1 tail)
      string(FIND "${tail}" "E" next)
      if(next EQUAL -1)
        break()
      endif()
      math(EXPR at "${at} + ${next}")
      string(SUBSTRING "${rest}" 0 ${at} function)
      string(FIND "${program_functions}" "\n_Z${function}\n" found)
      if(NOT found EQUAL -1)
        list(APPEND shared "_ZZ${rest} (a static of _Z${function})")
        break()
      endif()
      math(EXPR at "${at} + 1")
    endwhile()
  endforeach()
  if(shared)
    list(JOIN shared "\n  " listed)
    message(FATAL_ERROR "The subsystems' module and ${PROGRAM} both define:\n  ${listed}\n"
                        "Keep the unit that defines them out of one of the two.")
  endif()
else()
  message(FATAL_ERROR "MODE is IMPORTS or CHECK")
endif()

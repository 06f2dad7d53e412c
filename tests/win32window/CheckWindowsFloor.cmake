# cmake -DOBJDUMP=... -DCOMPILER=... -DFLOOR=0x0600 -DFLOOR_VERSION=6.0
#       -DHEADERLESS=ImportsTheHeadersLeaveOut.txt -DWORK_DIR=... -DPROGRAM=tervane.exe
#       -P CheckWindowsFloor.cmake
# Fails when PROGRAM would not run on the oldest Windows it supports: when
# its PE header asks for another Windows version, or when it imports a
# function that the SDK headers declare only for a newer Windows (each
# imported function is taken by its address in a C file compiled with
# _WIN32_WINNT and WINVER at FLOOR), unless HEADERLESS lists it: the
# functions of the start-up code and of the C runtime that no header
# declares, each known to be there at FLOOR.
cmake_minimum_required(VERSION 3.21)
foreach(variable OBJDUMP COMPILER FLOOR FLOOR_VERSION HEADERLESS WORK_DIR PROGRAM)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "CheckWindowsFloor.cmake needs -D${variable}=...")
  endif()
endforeach()

execute_process(COMMAND ${OBJDUMP} -p ${PROGRAM} OUTPUT_VARIABLE dump RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "objdump -p ${PROGRAM} failed")
endif()

# The loader's view: the subsystem and OS versions of the PE header.
foreach(field Subsystem OSystem)
  string(REGEX MATCH "Major${field}Version[ \t]+([0-9]+)" ignored "${dump}")
  set(major "${CMAKE_MATCH_1}")
  string(REGEX MATCH "Minor${field}Version[ \t]+([0-9]+)" ignored "${dump}")
  if(NOT "${major}.${CMAKE_MATCH_1}" STREQUAL FLOOR_VERSION)
    message(FATAL_ERROR "${PROGRAM}: ${field} version ${major}.${CMAKE_MATCH_1} in the PE header, not ${FLOOR_VERSION}")
  endif()
endforeach()

# The import table: "DLL Name: X" heads the functions imported from X, one
# a line after a tab, the hint and the name.
string(REGEX MATCH "The Import Tables.*" imports "${dump}")
string(REGEX REPLACE "\nThe [^\n]*\n.*" "" imports "${imports}")
string(REPLACE ";" "," imports "${imports}")
string(REPLACE "\n" ";" lines "${imports}")
set(functions)
set(dll)
foreach(line IN LISTS lines)
  if(line MATCHES "DLL Name: ([^ \t]+)")
    set(dll "${CMAKE_MATCH_1}")
  elseif(dll AND line MATCHES "^\t[0-9a-fA-F]+\t +[0-9]+ +([A-Za-z_][A-Za-z0-9_@]*)$")
    list(APPEND functions "${CMAKE_MATCH_1} (${dll})")
  endif()
endforeach()
if(NOT functions)
  message(FATAL_ERROR "No imported functions found in ${PROGRAM}")
endif()

# One function a line, so that a diagnostic's line number names it.
set(probe "#include <windows.h>
#include <commctrl.h>
#include <oleacc.h>
#include <tlhelp32.h>
#include <ctype.h>
#include <errno.h>
#include <io.h>
#include <locale.h>
#include <process.h>
#include <setjmp.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>
")
string(REGEX MATCHALL "\n" header_lines "${probe}")
list(LENGTH header_lines first_line)
math(EXPR first_line "${first_line} + 1")
foreach(function IN LISTS functions)
  string(REGEX REPLACE " .*" "" name "${function}")
  string(APPEND probe "void *probe_${name}(void) { return (void *)&${name}; }\n")
endforeach()
file(MAKE_DIRECTORY ${WORK_DIR})
file(WRITE ${WORK_DIR}/floor-probe.c "${probe}")
execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C
                        ${COMPILER} -x c -fsyntax-only -fmax-errors=0 -w
                        -D_WIN32_WINNT=${FLOOR} -DWINVER=${FLOOR} ${WORK_DIR}/floor-probe.c
                RESULT_VARIABLE compiled ERROR_VARIABLE diagnostics OUTPUT_VARIABLE diagnostics)
string(REGEX MATCHALL "floor-probe\\.c:[0-9]+:[0-9]+: error" errors "${diagnostics}")
# A compiler that did not run, or failed without a word on a probe, proves nothing.
if(NOT compiled MATCHES "^[0-9]+$" OR (NOT compiled EQUAL 0 AND NOT errors))
  message(FATAL_ERROR "${COMPILER} did not check the probe (${compiled}):\n${diagnostics}")
endif()

file(STRINGS ${HEADERLESS} headerless REGEX "^[^#]")
set(refused)
foreach(error IN LISTS errors)
  string(REGEX REPLACE "floor-probe\\.c:([0-9]+):.*" "\\1" line "${error}")
  math(EXPR index "${line} - ${first_line}")
  list(LENGTH functions count)
  if(index LESS 0 OR NOT index LESS count)
    message(FATAL_ERROR "The probe itself does not compile:\n${diagnostics}")
  endif()
  list(GET functions ${index} function)
  if(NOT function IN_LIST headerless AND NOT function IN_LIST refused)
    list(APPEND refused "${function}")
  endif()
endforeach()
list(LENGTH functions count)
if(refused)
  list(JOIN refused "\n  " refused)
  message(FATAL_ERROR "${PROGRAM} imports functions that the headers do not declare for Windows ${FLOOR_VERSION} "
                      "(_WIN32_WINNT ${FLOOR}), and that ${HEADERLESS} does not list:\n  ${refused}")
endif()
message(STATUS "${PROGRAM}: PE header for Windows ${FLOOR_VERSION}; all ${count} imported functions exist there")

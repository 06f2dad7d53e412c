# Most of a test program's compile time goes to reading the same Qt, Windows
# and GoogleTest headers again. These compile such headers once per build
# and let every test program of the same flags reuse them.
#
# Off with -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON, for a build that checks
# each file's own includes.

# tervane_precompiled_headers(NAME LINK library... HEADERS header...)
# NAME, a program that does nothing, compiles HEADERS with the flags that
# linking the libraries brings. The programs that reuse its headers must
# link the same libraries, so that they are compiled with the same macros.
# A program, and compiled as Qt's own programs are (-fPIE -fPIC), because
# the compiler takes the headers only with the code model they were
# compiled for.
function(tervane_precompiled_headers name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "LINK;HEADERS")
  set(anchor ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp)
  file(CONFIGURE OUTPUT ${anchor} CONTENT "// Compiles the shared headers, and nothing of its own.\nint main() { return 0; }\n")
  add_executable(${name} ${anchor})
  set_target_properties(${name} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
  tervane_code_model_of_qt(${name})
  target_link_libraries(${name} PRIVATE ${arg_LINK})
  target_precompile_headers(${name} PRIVATE ${arg_HEADERS})
endfunction()

# tervane_reuse_precompiled_headers(NAME target...)
function(tervane_reuse_precompiled_headers name)
  foreach(target IN LISTS ARGN)
    tervane_code_model_of_qt(${target})
    target_precompile_headers(${target} REUSE_FROM ${name})
  endforeach()
endfunction()

# Qt asks its users for -fPIC, after the -fPIE of a program.
function(tervane_code_model_of_qt target)
  set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  if(NOT WIN32)
    target_compile_options(${target} PRIVATE -fPIC)
  endif()
endfunction()

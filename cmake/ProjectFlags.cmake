# Compile and link flags of the project's own targets, set on each target
# rather than on directories, so that third-party code built inside the tree
# (GoogleTest's sources in a cross build) keeps its own.

option(TERVANE_WERROR "Treat compiler warnings in the project's own code as errors" OFF)

add_library(tervane_project_flags INTERFACE)
# Paths such as "monitor/HiddenNameList.h" read from the top of the tree.
target_include_directories(tervane_project_flags INTERFACE ${PROJECT_SOURCE_DIR})
if(MSVC)
  target_compile_options(tervane_project_flags INTERFACE /W4 /utf-8 $<$<BOOL:${TERVANE_WERROR}>:/WX>)
else()
  target_compile_options(tervane_project_flags INTERFACE -Wall -Wextra $<$<BOOL:${TERVANE_WERROR}>:-Werror>)
endif()
# The oldest Windows the programs run on: Vista (6.0), the first that grants
# PROCESS_QUERY_LIMITED_INFORMATION, which reading a creation time and ending
# a process need. The headers then declare nothing newer, so a newer call
# fails to compile rather than to start, and the executables' PE headers say
# the same to the loader.
set(TERVANE_WINDOWS_FLOOR 0x0600)
set(TERVANE_WINDOWS_FLOOR_VERSION 6.0)
if(WIN32)
  target_compile_definitions(tervane_project_flags INTERFACE
    _WIN32_WINNT=${TERVANE_WINDOWS_FLOOR} WINVER=${TERVANE_WINDOWS_FLOOR})
endif()
if(MINGW)
  string(REPLACE "." ";" floor_version "${TERVANE_WINDOWS_FLOOR_VERSION}")
  list(GET floor_version 0 floor_major)
  list(GET floor_version 1 floor_minor)
  target_link_options(tervane_project_flags INTERFACE
    LINKER:--major-subsystem-version,${floor_major},--minor-subsystem-version,${floor_minor}
    LINKER:--major-os-version,${floor_major},--minor-os-version,${floor_minor})
endif()
# lld links a test program in a quarter of the time the default linker
# takes, and the builds link dozens of them.
option(TERVANE_LLD "Link with lld where it is installed" ON)
if(TERVANE_LLD AND CMAKE_CXX_COMPILER_ID MATCHES "^(GNU|Clang)$")
  find_program(TERVANE_LLD_PROGRAM ld.lld)
  if(TERVANE_LLD_PROGRAM)
    target_link_options(tervane_project_flags INTERFACE -fuse-ld=lld)
  endif()
endif()
if(TERVANE_SANITIZE)
  target_compile_options(tervane_project_flags INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(tervane_project_flags INTERFACE -fsanitize=address,undefined)
endif()
if(TERVANE_THREAD_SANITIZER)
  target_compile_options(tervane_project_flags INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(tervane_project_flags INTERFACE -fsanitize=thread)
endif()

# Links the flags into every target built from the project's own sources
# under DIRECTORY, at any depth. Called once, after every target exists.
function(tervane_apply_project_flags directory)
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    get_target_property(source_dir ${target} SOURCE_DIR)
    string(FIND "${source_dir}/" "${PROJECT_SOURCE_DIR}/" at)
    if(at EQUAL 0 AND type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY|MODULE_LIBRARY)$")
      target_link_libraries(${target} PRIVATE tervane_project_flags)
    endif()
  endforeach()
  get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    tervane_apply_project_flags(${subdirectory})
  endforeach()
endfunction()

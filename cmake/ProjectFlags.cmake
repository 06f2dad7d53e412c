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
if(TERVANE_SANITIZE)
  target_compile_options(tervane_project_flags INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(tervane_project_flags INTERFACE -fsanitize=address,undefined)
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

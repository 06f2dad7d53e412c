cmake_minimum_required(VERSION 3.21)
# Starts tervane with an emptied environment, so with no display at all: it
# must say so in one line on stderr and end with exit code 0.
#   cmake -DTERVANE=<binary> -P RunWithoutDisplay.cmake
execute_process(
  COMMAND env -i "PATH=$ENV{PATH}" "${TERVANE}"
  RESULT_VARIABLE code
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  TIMEOUT 30)
message(STATUS "stderr: ${err}")
if(NOT code STREQUAL "0")
  message(FATAL_ERROR "exit code ${code}, expected 0")
endif()
if(NOT out STREQUAL "")
  message(FATAL_ERROR "wrote to stdout: ${out}")
endif()
if(NOT err MATCHES "^[^\n]+\n$")
  message(FATAL_ERROR "expected exactly one line on stderr")
endif()
if(NOT err MATCHES "display")
  message(FATAL_ERROR "the line does not say that no display was found")
endif()

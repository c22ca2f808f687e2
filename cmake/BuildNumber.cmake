# Writes OUT, a header defining LUMENO_BUILD: LUMENO_BUILD_NUMBER when given, else the count of
# commits of the source checkout (0 outside one). Run at every build; the header is rewritten
# only when the number changes.
# Run as a script (cmake -P), which sets no policies of its own without this line.
cmake_minimum_required(VERSION 3.25)
if(NOT LUMENO_BUILD_NUMBER STREQUAL "")
  set(number "${LUMENO_BUILD_NUMBER}")
else()
  execute_process(COMMAND git -C "${SOURCE_DIR}" rev-list --count HEAD
                  OUTPUT_VARIABLE number OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status ERROR_QUIET)
  if(NOT status EQUAL 0 OR NOT number MATCHES "^[0-9]+$")
    set(number 0)
  endif()
endif()
file(CONFIGURE OUTPUT "${OUT}" CONTENT "#pragma once\n#define LUMENO_BUILD \"@number@\"\n" @ONLY)

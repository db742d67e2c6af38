# Runs PROGRAM with ARGS (separated by |) and checks its exit status and that its output holds a text:
#   cmake -DPROGRAM=... -DARGS=a|b -DEXPECT_EXIT=1 -DEXPECT_OUTPUT=text -P run_expecting.cmake
string(REPLACE "|" ";" args "${ARGS}")
string(RANDOM LENGTH 8 tag)
set(data_dir "${CMAKE_CURRENT_BINARY_DIR}/run_expecting_${tag}")
execute_process(COMMAND ${PROGRAM} ${args} --data-dir ${data_dir} RESULT_VARIABLE status OUTPUT_VARIABLE out
                ERROR_VARIABLE err TIMEOUT 100)
file(REMOVE_RECURSE ${data_dir})
if(NOT status STREQUAL "${EXPECT_EXIT}")
  message(FATAL_ERROR "exit status ${status}, expected ${EXPECT_EXIT}\n${out}\n${err}")
endif()
string(FIND "${out}${err}" "${EXPECT_OUTPUT}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the output does not hold \"${EXPECT_OUTPUT}\"\n${out}\n${err}")
endif()

# Checks skip_reasons.cmake on a log as ctest writes it: skips from two
# tests with the same reason (holding a semicolon, which CMake lists would
# split), one with another reason over two lines, one without a message,
# and a failure and a pass that must not count.
# Usage: cmake -DSCRIPT=skip_reasons.cmake -DWORK=folder -P skip_reasons_check.cmake
file(MAKE_DIRECTORY "${WORK}")
set(log "${WORK}/LastTest.log")
file(WRITE "${log}" [=[
[ RUN      ] Readers.One
/src/reader_test.cpp:411: Skipped
readers missing: gerbv; install them with: tools/setup-debian readers
[  SKIPPED ] Readers.One (0 ms)
[ RUN      ] Readers.Two
/src/reader_test.cpp:411: Skipped
readers missing: gerbv; install them with: tools/setup-debian readers
[  SKIPPED ] Readers.Two (0 ms)
[ RUN      ] Other.Three
/src/other_test.cpp:12: Skipped
no network here,
nothing to fetch
[  SKIPPED ] Other.Three (1 ms)
[ RUN      ] Other.Four
/src/other_test.cpp:20: Skipped

[  SKIPPED ] Other.Four (0 ms)
[ RUN      ] Other.Five
/src/other_test.cpp:30: Failure
Skipped
[  FAILED  ] Other.Five (0 ms)
[ RUN      ] Other.Six
[       OK ] Other.Six (0 ms)
]=])
set(expected [=[
Why tests were skipped:
  2 skipped: readers missing: gerbv; install them with: tools/setup-debian readers
  1 skipped: no network here, nothing to fetch
  1 skipped: (no reason given)
]=])
execute_process(COMMAND "${CMAKE_COMMAND}" "-DLOG=${log}" -P "${SCRIPT}"
                OUTPUT_VARIABLE out ERROR_VARIABLE errors RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT errors STREQUAL "" OR NOT out STREQUAL expected)
  message(FATAL_ERROR "skip_reasons.cmake printed (status ${status}, errors '${errors}'):\n"
                      "${out}\nexpected:\n${expected}")
endif()

# A log without skips: nothing at all.
file(WRITE "${log}" "[ RUN      ] Other.Six\n[       OK ] Other.Six (0 ms)\n")
execute_process(COMMAND "${CMAKE_COMMAND}" "-DLOG=${log}" -P "${SCRIPT}"
                OUTPUT_VARIABLE out RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT out STREQUAL "")
  message(FATAL_ERROR "skip_reasons.cmake printed for a log without skips:\n${out}")
endif()

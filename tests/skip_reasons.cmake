# Run by ctest after the tests (CTEST_CUSTOM_POST_TEST in the build folder's
# CTestCustom.cmake): ctest's own summary names skipped tests but not why, so
# this prints each distinct reason the skipped tests gave, with how many gave
# it. GoogleTest writes a skip as "FILE:LINE: Skipped", the message lines,
# then "[  SKIPPED ] NAME"; ctest keeps every test's output in LastTest.log.
# Usage: cmake -DLOG=Testing/Temporary/LastTest.log -P skip_reasons.cmake
# While ctest runs, it writes the log under a temporary name and renames it
# when it ends, after this script.
if(EXISTS "${LOG}.tmp")
  set(LOG "${LOG}.tmp")
elseif(NOT EXISTS "${LOG}")
  return()
endif()
file(STRINGS "${LOG}" lines)
set(reasons "")
set(in_message FALSE)
foreach(line IN LISTS lines)
  if(line MATCHES ": Skipped$")
    set(in_message TRUE)
    set(message "")
  elseif(in_message AND line MATCHES "^\\[  SKIPPED \\]")
    set(in_message FALSE)
    if(message STREQUAL "")
      set(message "(no reason given)")
    endif()
    # A semicolon would split the reason in two list items.
    string(REPLACE ";" "<semicolon>" message "${message}")
    list(APPEND reasons "${message}")
  elseif(in_message)
    string(STRIP "${message} ${line}" message)
  endif()
endforeach()
list(LENGTH reasons skipped)
if(skipped EQUAL 0)
  return()
endif()
set(distinct ${reasons})
list(REMOVE_DUPLICATES distinct)
set(report "Why tests were skipped:")
foreach(reason IN LISTS distinct)
  set(count 0)
  foreach(each IN LISTS reasons)
    if(each STREQUAL reason)
      math(EXPR count "${count} + 1")
    endif()
  endforeach()
  string(REPLACE "<semicolon>" ";" reason "${reason}")
  string(APPEND report "\n  ${count} skipped: ${reason}")
endforeach()
# On standard output: ctest shows what a post-test command prints there.
execute_process(COMMAND "${CMAKE_COMMAND}" -E echo "${report}")

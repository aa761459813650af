# Runs the x87 reference over every case of the golden corpus and compares
# its output with the committed expected files.
#   cmake -DREFERENCE=x87_reference -DGOLDEN=tests/golden -DOUT=folder -P check_reference.cmake
file(MAKE_DIRECTORY ${OUT})
file(STRINGS ${GOLDEN}/cases.txt cases)
foreach(line IN LISTS cases)
  separate_arguments(words UNIX_COMMAND "${line}")
  list(GET words 0 name)
  list(GET words 1 aperture)
  execute_process(
    COMMAND ${REFERENCE} ${GOLDEN}/${name}.xy ${aperture} ${OUT}/${name}.gbr ${OUT}/${name}.trace
    RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "the reference failed on ${name}.xy")
  endif()
  foreach(kind gbr trace)
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT}/${name}.${kind} ${GOLDEN}/${name}.${kind}
      RESULT_VARIABLE differs)
    if(differs)
      message(SEND_ERROR "${name}.${kind} is not what the reference writes (${OUT}/${name}.${kind})")
    endif()
  endforeach()
endforeach()

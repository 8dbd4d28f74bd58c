# Generates the server and client units of one IDL file with quorvanc and
# compiles them, with the runtime unit, by Free Pascal in Delphi mode.
# Warnings count as errors. Everything is written below WORK.
#
#   cmake -DQUORVANC=... -DFPC=... -DIDL=... -DRUNTIME=... -DWORK=... -P compile_check.cmake

foreach(var QUORVANC FPC IDL RUNTIME WORK)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "compile_check.cmake needs -D${var}=...")
  endif()
endforeach()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
execute_process(COMMAND "${QUORVANC}" generate "${IDL}" --dir "${WORK}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE units ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "quorvanc generate failed (${rc}): ${err}")
endif()
# One path a line: the server unit, then the client unit.
string(STRIP "${units}" units)
string(REPLACE "\n" ";" units "${units}")
list(LENGTH units count)
if(NOT count EQUAL 2)
  message(FATAL_ERROR "expected two generated units, got: ${units}")
endif()
list(REVERSE units)  # the client first: the server unit uses it
file(COPY "${RUNTIME}" DESTINATION "${WORK}")

foreach(unit IN LISTS units)
  execute_process(COMMAND "${FPC}" -Mdelphi -vw -Sew "-FE${WORK}" "-Fu${WORK}" "${unit}"
                  WORKING_DIRECTORY "${WORK}"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "fpc failed on ${unit}:\n${out}${err}")
  endif()
  message(STATUS "compiled ${unit}")
endforeach()

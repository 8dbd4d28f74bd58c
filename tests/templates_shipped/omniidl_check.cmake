# Rewrites one IDL file with quorvanc update and checks that omniidl, an IDL
# compiler of its own, accepts the rewrite.
#
#   cmake -DQUORVANC=... -DOMNIIDL=... -DIDL=... -DWORK=... -P omniidl_check.cmake

foreach(var QUORVANC OMNIIDL IDL WORK)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "omniidl_check.cmake needs -D${var}=...")
  endif()
endforeach()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
get_filename_component(name "${IDL}" NAME)
set(rewritten "${WORK}/${name}")
execute_process(COMMAND "${QUORVANC}" update "${IDL}" --output "${rewritten}"
                RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "quorvanc update failed (${rc}): ${err}")
endif()
# Without a back-end omniidl only checks the IDL.
execute_process(COMMAND "${OMNIIDL}" "${rewritten}" WORKING_DIRECTORY "${WORK}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "omniidl refuses the rewrite ${rewritten} of ${IDL}:\n${out}${err}")
endif()

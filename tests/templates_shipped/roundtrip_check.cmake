# Rewrites one IDL file with quorvanc update and checks that the rewrite reads
# back to the same model: quorvanc dump --classic-keys of both must be equal.
#
#   cmake -DQUORVANC=... -DIDL=... -DWORK=... [-DREADER=full|classic] -P roundtrip_check.cmake

foreach(var QUORVANC IDL WORK)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "roundtrip_check.cmake needs -D${var}=...")
  endif()
endforeach()

if(NOT DEFINED READER)
  set(READER full)
endif()
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
set(rewritten "${WORK}/rewritten.idl")
execute_process(COMMAND "${QUORVANC}" update --reader ${READER} "${IDL}" --output "${rewritten}"
                RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "quorvanc update failed (${rc}): ${err}")
endif()
foreach(pair "original;${IDL}" "rewritten;${rewritten}")
  list(GET pair 0 name)
  list(GET pair 1 file)
  # Positions differ in a rewrite: compare the model's own keys.
  execute_process(COMMAND "${QUORVANC}" dump --reader ${READER} --classic-keys "${file}"
                  RESULT_VARIABLE rc OUTPUT_FILE "${WORK}/${name}.json" ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "quorvanc dump ${file} failed (${rc}): ${err}")
  endif()
endforeach()
execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files
                "${WORK}/original.json" "${WORK}/rewritten.json" RESULT_VARIABLE differ)
if(differ)
  message(FATAL_ERROR "the rewrite of ${IDL} reads back to another model: "
                      "compare ${WORK}/original.json and ${WORK}/rewritten.json")
endif()

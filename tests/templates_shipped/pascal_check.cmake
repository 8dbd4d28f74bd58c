# Generates the server and client units of one IDL fixture with the shipped
# templates, and a test program from the fixtures' program template; compiles
# the units in Free Pascal's Delphi mode and objfpc mode with warnings as
# errors, and runs the program in both (it calls every operation through its
# interface and checks the secured ones with and without a check installed).
# Everything is written below WORK.
#
#   cmake -DQUORVANC=... -DFPC=... -DIDL=... -DDATA=<data dir> -DPROGRAM=<program.txt>
#         -DWORK=... -P pascal_check.cmake

foreach(var QUORVANC FPC IDL DATA PROGRAM WORK)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "pascal_check.cmake needs -D${var}=...")
  endif()
endforeach()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/units")
# The shipped template with the program's macros after it; the security list beside it.
file(READ "${DATA}/quorvan.txt" shipped)
file(READ "${PROGRAM}" program)
file(WRITE "${WORK}/quorvan.txt" "${shipped}\n${program}")
file(COPY "${DATA}/security.txt" "${DATA}/QuorvanRuntime.pas" DESTINATION "${WORK}/units")
file(RENAME "${WORK}/units/security.txt" "${WORK}/security.txt")

# The units of the files the fixture includes or imports, which its units
# use. An imported C header gives no unit.
file(STRINGS "${IDL}" includes REGEX "^(#include \"[^\"]+\"|import \"[^\"]+\\.idl\")")
get_filename_component(idl_dir "${IDL}" DIRECTORY)
foreach(line IN LISTS includes)
  string(REGEX REPLACE "^(#include|import) \"([^\"]+)\".*" "\\2" included "${line}")
  execute_process(COMMAND "${QUORVANC}" generate "${idl_dir}/${included}" --template "${WORK}/quorvan.txt"
                          --dir "${WORK}/units" --force
                  RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_QUIET)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "quorvanc generate ${included} failed (${rc}): ${err}")
  endif()
endforeach()

execute_process(COMMAND "${QUORVANC}" generate "${IDL}" --template "${WORK}/quorvan.txt"
                        --dir "${WORK}/units"
                RESULT_VARIABLE rc OUTPUT_VARIABLE units ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "quorvanc generate failed (${rc}): ${err}")
endif()
execute_process(COMMAND "${QUORVANC}" generate "${IDL}" --template "${WORK}/quorvan.txt"
                        --macro main_P --output "${WORK}/units/CheckUnits.pas"
                RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "quorvanc generate --macro main_P failed (${rc}): ${err}")
endif()
string(STRIP "${units}" units)
string(REPLACE "\n" ";" units "${units}")
list(REVERSE units)  # the client first: the server unit uses it

foreach(mode delphi objfpc)
  set(dir "${WORK}/${mode}")
  file(MAKE_DIRECTORY "${dir}")
  foreach(unit IN LISTS units)
    execute_process(COMMAND "${FPC}" -M${mode} -vw -Sew "-FE${dir}" "-Fu${WORK}/units" "${unit}"
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "fpc -M${mode} failed on ${unit}:\n${out}${err}")
    endif()
  endforeach()
  execute_process(COMMAND "${FPC}" -M${mode} "-FE${dir}" "-Fu${WORK}/units" "${WORK}/units/CheckUnits.pas"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "fpc -M${mode} failed on the test program:\n${out}${err}")
  endif()
  execute_process(COMMAND "${dir}/CheckUnits" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the test program failed in ${mode} mode (${rc}):\n${out}${err}")
  endif()
  message(STATUS "${mode}: ${out}")
endforeach()

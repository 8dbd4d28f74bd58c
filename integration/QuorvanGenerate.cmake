# quorvan_generate(<target> IDL <file>... [TEMPLATE <file>] [DIRECTORY <dir>])
#
# Generates the server and client units of every IDL file with quorvanc into
# DIRECTORY (default: ${CMAKE_CURRENT_BINARY_DIR}/<target>) and adds the
# custom target <target> that builds them. Sets in the caller's scope:
#
#   <target>_UNITS      the generated files (absolute paths)
#   <target>_DIRECTORY  the directory that holds them
#
# The units are generated again when an IDL file, a file it includes, the
# template or its security list changes: quorvanc --depfile tells the build
# tool what each run read. The templates choose the units' names, so
# quorvanc is asked for them (--dry-run) when CMake runs, and CMake runs
# again when an IDL file or the template changes.
function(quorvan_generate target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "TEMPLATE;DIRECTORY" "IDL")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "quorvan_generate: unknown arguments: ${arg_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT arg_IDL)
    message(FATAL_ERROR "quorvan_generate(${target}): no IDL files given")
  endif()

  set(dir "${CMAKE_CURRENT_BINARY_DIR}/${target}")
  if(arg_DIRECTORY)
    get_filename_component(dir "${arg_DIRECTORY}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_BINARY_DIR}")
  endif()
  set(idl_files "")
  foreach(idl IN LISTS arg_IDL)
    get_filename_component(idl "${idl}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    list(APPEND idl_files "${idl}")
  endforeach()
  set(template_args "")
  set(template_file "")
  if(arg_TEMPLATE)
    get_filename_component(template_file "${arg_TEMPLATE}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    set(template_args --template "${template_file}")
  endif()
  set(args generate ${idl_files} ${template_args} --dir "${dir}" --force)

  execute_process(COMMAND "${Quorvan_QUORVANC}" ${args} --dry-run
                  RESULT_VARIABLE status OUTPUT_VARIABLE units ERROR_VARIABLE error)
  if(NOT status EQUAL 0)
    string(STRIP "${error}" error)
    message(FATAL_ERROR "quorvan_generate(${target}): ${error}")
  endif()
  string(STRIP "${units}" units)
  string(REPLACE "\n" ";" units "${units}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${idl_files} ${template_file})

  set(depfile "${CMAKE_CURRENT_BINARY_DIR}/${target}.quorvan.d")
  add_custom_command(
    OUTPUT ${units}
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${dir}"
    COMMAND Quorvan::quorvanc ${args} --depfile "${depfile}"
    DEPENDS ${idl_files} ${template_file}
    DEPFILE "${depfile}"
    COMMENT "Generating Pascal units for ${target}"
    VERBATIM)
  add_custom_target(${target} DEPENDS ${units})
  set(${target}_UNITS ${units} PARENT_SCOPE)
  set(${target}_DIRECTORY "${dir}" PARENT_SCOPE)
endfunction()

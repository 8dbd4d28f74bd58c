# Builds the Debian package of the build tree into DEB_DIR, as the README's
# `cpack -G DEB` does, replacing an older one.
#
#   cmake -DDEB_DIR=... -DCPACK_CONFIG=.../CPackConfig.cmake -P package_build.cmake
file(REMOVE_RECURSE "${DEB_DIR}")
execute_process(COMMAND "${CMAKE_CPACK_COMMAND}" -G DEB --config "${CPACK_CONFIG}" -B "${DEB_DIR}"
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cpack failed (${status}):\n${out}${err}")
endif()
file(GLOB debs "${DEB_DIR}/quorvan_*.deb")
list(LENGTH debs count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one package in ${DEB_DIR}, got: ${debs}")
endif()
message(STATUS "built ${debs}")

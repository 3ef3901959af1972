# Packs the build tree with CPack, as `make package` packs its Release tree, and runs
# lintian at its most demanding on the package; any tag lintian prints fails the test.
# Its standard error is not a tag (as root it warns about running as root).
#   cmake -DCPACK=<cpack> -DLINTIAN=<lintian> -DBUILD_DIR=<build tree>
#         -DOUTPUT_DIR=<scratch directory> -P lintian_test.cmake
file(REMOVE_RECURSE "${OUTPUT_DIR}")
execute_process(
    COMMAND "${CPACK}" -G DEB --config "${BUILD_DIR}/CPackConfig.cmake" -B "${OUTPUT_DIR}"
    OUTPUT_VARIABLE cpack_output
    ERROR_VARIABLE cpack_output
    RESULT_VARIABLE status)
file(GLOB package "${OUTPUT_DIR}/*.deb")
if(NOT status EQUAL 0 OR NOT package)
    message(FATAL_ERROR "cpack failed (${status}):\n${cpack_output}")
endif()

execute_process(
    COMMAND "${LINTIAN}" -i -I --pedantic --display-experimental
            --fail-on error,warning,info,pedantic,experimental "${package}"
    OUTPUT_VARIABLE lintian_output
    ERROR_VARIABLE lintian_errors
    RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT lintian_output STREQUAL "")
    message(FATAL_ERROR "lintian (${status}) on ${package}:\n${lintian_output}${lintian_errors}")
endif()

# Runs appstreamcli compose over an installed tree, as a distribution's catalogue builder
# does, and checks that the catalogue holds the program's entry with an icon taken from it.
#   cmake -DAPPSTREAMCLI=<appstreamcli> -DGZIP=<gzip> -DPREFIX=<installed tree>
#         -DOUTPUT_DIR=<scratch directory> -DAPP_ID=<component id> -P appstream_compose_test.cmake
file(REMOVE_RECURSE "${OUTPUT_DIR}")
execute_process(
    COMMAND "${APPSTREAMCLI}" compose --no-net --no-color --origin=tarvello --prefix=/
            "--result-root=${OUTPUT_DIR}" "${PREFIX}"
    OUTPUT_VARIABLE compose_output
    ERROR_VARIABLE compose_output
    RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "appstreamcli compose failed (${status}):\n${compose_output}")
endif()

file(GLOB_RECURSE catalogue "${OUTPUT_DIR}/*.xml.gz")
if(NOT catalogue)
    message(FATAL_ERROR "appstreamcli compose wrote no catalogue:\n${compose_output}")
endif()
execute_process(COMMAND "${GZIP}" -dc ${catalogue} OUTPUT_VARIABLE entries COMMAND_ERROR_IS_FATAL ANY)
if(NOT entries MATCHES "<id>${APP_ID}</id>")
    message(FATAL_ERROR "no entry ${APP_ID} in the catalogue:\n${entries}")
endif()
if(NOT entries MATCHES "<icon type=\"cached\"[^>]*>${APP_ID}.png</icon>")
    message(FATAL_ERROR "the entry has no cached icon:\n${entries}")
endif()
file(GLOB_RECURSE icons "${OUTPUT_DIR}/*/${APP_ID}.png")
if(NOT icons)
    message(FATAL_ERROR "no icon files were cached:\n${compose_output}")
endif()

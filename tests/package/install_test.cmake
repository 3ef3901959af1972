# Installs the build tree into a scratch prefix and checks the exact list of files a user
# gets (the program, its menu and software-centre entries, its icons, the manual pages and
# the package documents; no libraries, headers or tests), that each PNG icon is the size
# its folder names, and that the compressed files are gzip -9n.
#   cmake -DBUILD_DIR=<build tree> -DPREFIX=<scratch prefix> -P install_test.cmake
file(REMOVE_RECURSE "${PREFIX}")
execute_process(
    COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --component tarvello --prefix "${PREFIX}"
    OUTPUT_QUIET
    RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${status}")
endif()

file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE "${PREFIX}" "${PREFIX}/*")
list(SORT installed)
set(expected
    bin/tarvello
    share/applications/example.tarvello.tarvello.desktop
    share/doc/tarvello/changelog.gz
    share/doc/tarvello/copyright
    share/icons/hicolor/128x128/apps/tarvello.png
    share/icons/hicolor/16x16/apps/tarvello.png
    share/icons/hicolor/256x256/apps/tarvello.png
    share/icons/hicolor/32x32/apps/tarvello.png
    share/icons/hicolor/48x48/apps/tarvello.png
    share/icons/hicolor/64x64/apps/tarvello.png
    share/icons/hicolor/scalable/apps/tarvello.svg
    share/man/es/man1/tarvello.1.gz
    share/man/man1/tarvello.1.gz
    share/metainfo/example.tarvello.tarvello.metainfo.xml)
if(NOT installed STREQUAL expected)
    string(REPLACE ";" "\n  " installed_lines "${installed}")
    string(REPLACE ";" "\n  " expected_lines "${expected}")
    message(FATAL_ERROR "installed:\n  ${installed_lines}\nexpected:\n  ${expected_lines}")
endif()

# A PNG's width and height are the big-endian words at bytes 16 and 20 of its header.
foreach(icon IN LISTS installed)
    if(icon MATCHES "^share/icons/hicolor/([0-9]+)x([0-9]+)/apps/.*\\.png$")
        file(READ "${PREFIX}/${icon}" header LIMIT 24 HEX)
        string(SUBSTRING "${header}" 32 8 width_hex)
        string(SUBSTRING "${header}" 40 8 height_hex)
        math(EXPR width "0x${width_hex}")
        math(EXPR height "0x${height_hex}")
        if(NOT "${width}x${height}" STREQUAL "${CMAKE_MATCH_1}x${CMAKE_MATCH_2}")
            message(FATAL_ERROR "${icon} is ${width}x${height} px")
        endif()
    endif()
endforeach()

# gzip's header: deflate, no flags (no file name), no time stamp, best compression.
foreach(compressed share/doc/tarvello/changelog.gz share/man/man1/tarvello.1.gz
                   share/man/es/man1/tarvello.1.gz)
    file(READ "${PREFIX}/${compressed}" header LIMIT 10 HEX)
    if(NOT header MATCHES "^1f8b0800000000000203$")
        message(FATAL_ERROR "${compressed} is not gzip -9n: header ${header}")
    endif()
endforeach()

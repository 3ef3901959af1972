# What a Debian package of the install rules needs beyond src/ and data/: the copyright
# file and a program stripped of the compiler's notes, installed wherever the project is
# built. The package itself (`cpack -G DEB` in a Release build tree) is set up by
# Tarvello's own build alone, so a project that adds it with add_subdirectory keeps its
# own CPack settings.

# The package's copyright file in Debian's machine-readable format, with the grant of
# LICENSE as its licence text (blank lines become " .").
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)" _ "${licence}")
set(TARVELLO_COPYRIGHT "${CMAKE_MATCH_1}")
string(REGEX REPLACE "^.*\n\n(Permission is)" "\\1" TARVELLO_LICENSE_GRANT "${licence}")
string(STRIP "${TARVELLO_LICENSE_GRANT}" TARVELLO_LICENSE_GRANT)
string(REPLACE "\n\n" "\n.\n" TARVELLO_LICENSE_GRANT "${TARVELLO_LICENSE_GRANT}")
string(REPLACE "\n" "\n " TARVELLO_LICENSE_GRANT "${TARVELLO_LICENSE_GRANT}")
configure_file(${PROJECT_SOURCE_DIR}/data/copyright.in ${PROJECT_BINARY_DIR}/copyright @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

# A stripped install (CPack's) also drops the compiler's version notes, as Debian's own
# packages do; strip alone keeps them.
install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
        execute_process(
            COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment --remove-section=.note
                    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/tarvello\"
            COMMAND_ERROR_IS_FATAL ANY)
    endif()")

if(PROJECT_IS_TOP_LEVEL)
    set(CPACK_PACKAGE_NAME tarvello)
    set(CPACK_PACKAGE_VENDOR "Tarvello")
    set(CPACK_PACKAGE_CONTACT "Tarvello developers <dev@tarvello.example>")
    set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Price calculator for people who sell goods")
    # Debian wants the lines of the long description within 80 columns.
    string(CONCAT CPACK_PACKAGE_DESCRIPTION
        "From a unit cost, the commission wanted on the selling price, the VAT and a\n"
        "discount, Tarvello shows the selling price, the earning or loss and the\n"
        "margins as you type. Side windows work out the inflation between a previous\n"
        "and a current price. The interface is in Spanish.")
    set(CPACK_STRIP_FILES ON)

    set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
    set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
    set(CPACK_DEBIAN_PACKAGE_SECTION utils)
    set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://tarvello.example")
    # The libraries come from dpkg-shlibdeps; the fonts and Qt's Spanish catalogue (its file
    # dialog and buttons) are read at run time, so they are named.
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2, qt6-translations-l10n")
    # In a Wayland session other than GNOME's, Qt picks its Wayland platform plugin and, when
    # that is missing, cannot open a window at all.
    set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")

    include(CPack)
endif()

# A Debian package of the install rules: `cpack -G DEB` in a Release build tree.
set(CPACK_PACKAGE_NAME tarvello)
set(CPACK_PACKAGE_VENDOR "Tarvello")
set(CPACK_PACKAGE_CONTACT "Tarvello developers <dev@tarvello.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Price calculator for people who sell goods")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "From a unit cost, the commission wanted on the selling price, the VAT and a discount,\n"
    "Tarvello shows the selling price, the earning or loss and the margins as you type.\n"
    "Side windows work out the inflation between a previous and a current price.\n"
    "The interface is in Spanish.")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://tarvello.example")
# The libraries come from dpkg-shlibdeps; the fonts are read at run time, so they are named.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2")

include(CPack)

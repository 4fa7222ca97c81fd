# `cpack -G DEB` in the build folder makes markora_<version>_<arch>.deb from the
# install rules above; the package holds exactly what `cmake --install --strip`
# lays out under /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME markora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Velmonta)
set(CPACK_PACKAGE_CONTACT "Markora maintainers <markora@velmonta.example>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://www.velmonta.example/markora/)
# The libraries the program links, found by dpkg-shlibdeps in the binary.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "screen annotation tool: freeze the screen and draw on it")
set(CPACK_PACKAGE_DESCRIPTION
  "A small tool window stays on top of all other windows. Start, or F9,
freezes the whole screen into a picture on which you draw with a pen, an
eraser, lines, arrows, rectangles, ellipses, text, check marks and crosses,
in transparent highlighter colours or covering ones. The picture can be
printed, saved as PNG, JPEG or BMP, or copied to the clipboard; Done brings
the live screen back. The command markora --toggle does Start or Done in the
running program, for a key bound by the desktop.")
include(CPack)

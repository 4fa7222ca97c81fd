# `cmake --install` lays the program out as a desktop expects it: the program in
# bin/, its help documents in share/markora/Hilfe (where HelpFolder looks when
# there is no "Hilfe" beside the program), a desktop entry and its icon.
if(NOT TARGET markora)
  return()
endif()
include(GNUInstallDirs)

install(TARGETS markora RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# From the sources, not the build tree, so an install never depends on whether
# the help copy step has run.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/Hilfe/
  DESTINATION ${CMAKE_INSTALL_DATADIR}/markora/Hilfe)
install(FILES ${PROJECT_SOURCE_DIR}/data/markora.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/data/markora.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${PROJECT_SOURCE_DIR}/data/markora.png
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/48x48/apps)

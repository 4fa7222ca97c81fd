# `cmake --install` lays the program out as a desktop expects it: the program in
# bin/, its help documents in share/markora/Hilfe (where HelpFolder looks when
# there is no "Hilfe" beside the program), a desktop entry and its icon.
include(GNUInstallDirs)

install(TARGETS markora RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The program proper, which the entry in bin/ loads from ../lib/markora/
# (MARKORA_PROGRAM_LIBRARY_INSTALLED in app/Program.cmake).
install(TARGETS markora_program LIBRARY DESTINATION lib/markora)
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

# What a distribution package adds: the software centre's description, the
# manual page and the package's own documents. Compressed here, with no time
# stamp, so the package and a plain install carry the same bytes.
install(FILES ${PROJECT_SOURCE_DIR}/data/example.velmonta.markora.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
find_program(GZIP_PROGRAM gzip REQUIRED)
set(markora_gz_dir ${PROJECT_BINARY_DIR}/gz)
set(markora_gz_files)
foreach(pair "data/markora.1|markora.1.gz" "data/debian/changelog|changelog.gz")
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 source)
  list(GET pair 1 target)
  add_custom_command(OUTPUT ${markora_gz_dir}/${target}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${markora_gz_dir}
    COMMAND ${GZIP_PROGRAM} -9 -n -c ${PROJECT_SOURCE_DIR}/${source} > ${markora_gz_dir}/${target}
    DEPENDS ${PROJECT_SOURCE_DIR}/${source} VERBATIM)
  list(APPEND markora_gz_files ${markora_gz_dir}/${target})
endforeach()
add_custom_target(markora_compressed_docs ALL DEPENDS ${markora_gz_files})
install(FILES ${markora_gz_dir}/markora.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# The package's name, not the project's ("Markora"), names its documents' folder.
install(FILES ${markora_gz_dir}/changelog.gz ${PROJECT_SOURCE_DIR}/data/debian/copyright
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/markora)

include(${CMAKE_CURRENT_LIST_DIR}/Package.cmake)

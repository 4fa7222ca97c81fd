# The zip a Windows user unpacks: the target markora_zip makes
# Markora-<version>-win64.zip in the build folder, one folder of that name with
# what the install rules put beside markora.exe (cmake/Windows.cmake keeps that
# list), checked against the import tables before it is packed.
find_program(MARKORA_OBJDUMP x86_64-w64-mingw32-objdump REQUIRED)
# Wine's own builds of Windows' DLLs: what a program may take from the system.
find_path(MARKORA_WINE_SYSTEM_DLLS kernel32.dll
  PATHS /usr/lib/x86_64-linux-gnu/wine/x86_64-windows /usr/lib/wine/x86_64-windows
  NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)

set(MARKORA_ZIP_NAME Markora-${PROJECT_VERSION}-win64)
set(MARKORA_ZIP ${CMAKE_BINARY_DIR}/${MARKORA_ZIP_NAME}.zip)
set(folder ${CMAKE_BINARY_DIR}/zip/${MARKORA_ZIP_NAME})
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/zip)
# Made afresh each time, so that nothing a former list put there is packed.
add_custom_target(markora_zip ALL
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${folder} ${MARKORA_ZIP}
  # without the debugging information a build with it carries
  COMMAND ${CMAKE_COMMAND} --install ${CMAKE_BINARY_DIR} --prefix ${folder} --strip
  # --strip leaves installed files alone: the compiler's runtime carries its
  # debugging sections (libstdc++ 23.7 MB, 4.3 MB without them)
  COMMAND ${CMAKE_STRIP} --strip-debug ${folder}/libstdc++-6.dll ${folder}/libgcc_s_seh-1.dll
    ${folder}/libwinpthread-1.dll
  COMMAND ${CMAKE_COMMAND} -DFOLDER=${folder} -DPROGRAM=$<TARGET_FILE_NAME:markora>
    -DSYSTEM=${MARKORA_WINE_SYSTEM_DLLS} -DOBJDUMP=${MARKORA_OBJDUMP}
    -P ${PROJECT_SOURCE_DIR}/cmake/WindowsImports.cmake
  COMMAND ${CMAKE_COMMAND} -E tar cf ${MARKORA_ZIP} --format=zip ${MARKORA_ZIP_NAME}
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/zip
  BYPRODUCTS ${MARKORA_ZIP}
  COMMENT "Packing ${MARKORA_ZIP_NAME}.zip"
  VERBATIM)
add_dependencies(markora_zip markora)

# Folders that hold a Windows program with everything it loads, and the zip a
# Windows user unpacks. What goes beside a program is found by walking import
# tables (cmake/WindowsStage.cmake), so a DLL that Qt or the compiler starts to
# need comes along without a list to keep.
find_program(MARKORA_OBJDUMP x86_64-w64-mingw32-objdump REQUIRED)
# Wine's own builds of Windows' DLLs: what a program may take from the system.
find_path(MARKORA_WINE_SYSTEM_DLLS kernel32.dll
  PATHS /usr/lib/x86_64-linux-gnu/wine/x86_64-windows /usr/lib/wine/x86_64-windows
  NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)

# Where the DLLs built for Windows live: Qt's, and the compiler's runtime.
get_target_property(qt_core_dll Qt6::Core IMPORTED_LOCATION_RELEASE)
if(NOT qt_core_dll)
  get_target_property(qt_core_dll Qt6::Core IMPORTED_LOCATION)
endif()
get_filename_component(qt_dll_dir "${qt_core_dll}" DIRECTORY)
set(MARKORA_WINDOWS_DLL_DIRS ${qt_dll_dir})
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
    OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(IS_ABSOLUTE "${path}" AND EXISTS "${path}")
    get_filename_component(dir "${path}" DIRECTORY)
    list(APPEND MARKORA_WINDOWS_DLL_DIRS ${dir})
  endif()
endforeach()
list(REMOVE_DUPLICATES MARKORA_WINDOWS_DLL_DIRS)

# markora_windows_stage(NAME target PROGRAM exe-target DIR folder [EXTRA dir...])
# A target that fills DIR with the program, its DLLs, the windows platform
# plugin and the style (Qt finds both in those subfolders of the program's
# folder), and copies of the EXTRA folders; DIR.files.txt lists the staged
# program's files (the EXTRA folders' not among them).
function(markora_windows_stage)
  cmake_parse_arguments(S "" "NAME;PROGRAM;DIR" "EXTRA" ${ARGN})
  set(plugins "platforms|$<TARGET_FILE:Qt6::QWindowsIntegrationPlugin>"
    "styles|$<TARGET_FILE:Qt6::QWindowsVistaStylePlugin>")
  set(copies "")
  set(extra_files "")
  foreach(extra IN LISTS S_EXTRA)
    get_filename_component(name ${extra} NAME)
    list(APPEND copies COMMAND ${CMAKE_COMMAND} -E copy_directory ${extra} ${S_DIR}/${name})
    file(GLOB_RECURSE files CONFIGURE_DEPENDS ${extra}/*)
    list(APPEND extra_files ${files})
  endforeach()
  add_custom_command(OUTPUT ${S_DIR}.files.txt
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${S_PROGRAM}> -DDEST=${S_DIR}
      "-DSEARCH=${MARKORA_WINDOWS_DLL_DIRS}" "-DPLUGINS=${plugins}"
      -DSYSTEM=${MARKORA_WINE_SYSTEM_DLLS} -DOBJDUMP=${MARKORA_OBJDUMP}
      -DLIST=${S_DIR}.files.txt -P ${PROJECT_SOURCE_DIR}/cmake/WindowsStage.cmake
    ${copies}
    DEPENDS ${S_PROGRAM} ${PROJECT_SOURCE_DIR}/cmake/WindowsStage.cmake ${extra_files}
    COMMENT "Staging ${S_PROGRAM} with its DLLs in ${S_DIR}"
    VERBATIM)
  add_custom_target(${S_NAME} ALL DEPENDS ${S_DIR}.files.txt)
endfunction()

# markora_windows_zip(PROGRAM exe-target): the target markora_zip, which makes
# Markora-<version>-win64.zip in the build folder: one folder of that name with
# the staged program and its help, so that unpacking it anywhere gives a
# program that starts from there.
function(markora_windows_zip)
  cmake_parse_arguments(Z "" "PROGRAM" "" ${ARGN})
  set(name Markora-${PROJECT_VERSION}-win64)
  markora_windows_stage(NAME markora_zip_folder PROGRAM ${Z_PROGRAM}
    DIR ${CMAKE_BINARY_DIR}/zip/${name} EXTRA ${PROJECT_SOURCE_DIR}/Hilfe)
  set(MARKORA_ZIP ${CMAKE_BINARY_DIR}/${name}.zip PARENT_SCOPE)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/${name}.zip
    COMMAND ${CMAKE_COMMAND} -E rm -f ${CMAKE_BINARY_DIR}/${name}.zip
    COMMAND ${CMAKE_COMMAND} -E tar cf ${CMAKE_BINARY_DIR}/${name}.zip --format=zip ${name}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/zip
    DEPENDS markora_zip_folder ${CMAKE_BINARY_DIR}/zip/${name}.files.txt
    COMMENT "Packing ${name}.zip"
    VERBATIM)
  add_custom_target(markora_zip ALL DEPENDS ${CMAKE_BINARY_DIR}/${name}.zip)
endfunction()

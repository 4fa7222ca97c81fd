# The Windows build: cmake -B build-win --toolchain cmake/mingw-w64.cmake
# (scripts/win-test.sh does it with the libraries scripts/win-deps.sh builds).
# It builds the program, build-win/markora.exe with the DLLs, plugins and help
# it needs beside it, and the plain tests, run under Wine through CTest. The
# library folders build nothing by default: only what the program or a test
# links is compiled.
find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets PrintSupport Test)
# Linked in, so there is no zlib1.dll to ship beside the program.
set(ZLIB_USE_STATIC_LIBS ON)
find_package(ZLIB REQUIRED)
find_package(JPEG REQUIRED)
find_package(Threads REQUIRED)
set(CMAKE_AUTOMOC ON)

# Windows finds a program's DLLs in the program's own folder first, so every
# program lands in bin/ beside them, as it will in the zip.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)

foreach(dir common settings canvas platform controls output dialogs surface palette)
  add_subdirectory(${dir} EXCLUDE_FROM_ALL)
endforeach()
add_subdirectory(app)

# What markora.exe needs beside it, in one place: the copy into the build
# folder (so build-win/markora.exe starts as it is) and the install rules that
# a package zips (cmake --install build-win --prefix DIR gives the same tree).
# Qt's DLLs, the compiler's runtime (Qt's DLLs need it as well), the windows
# platform plugin and the Windows style; the help documents come from app/.
set(MARKORA_WIN_PROGRAM_DLLS $<TARGET_FILE:Qt6::Core> $<TARGET_FILE:Qt6::Gui>
  $<TARGET_FILE:Qt6::Widgets> $<TARGET_FILE:Qt6::PrintSupport>)
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
    OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
    message(FATAL_ERROR "The compiler does not know where ${dll} is")
  endif()
  list(APPEND MARKORA_WIN_PROGRAM_DLLS ${path})
endforeach()
set(MARKORA_WIN_PROGRAM_PLUGINS
  platforms $<TARGET_FILE:Qt6::QWindowsIntegrationPlugin>
  styles $<TARGET_FILE:Qt6::QWindowsVistaStylePlugin>)
set(copy_plugins)
set(plugins ${MARKORA_WIN_PROGRAM_PLUGINS})
while(plugins)
  list(POP_FRONT plugins folder file)
  list(APPEND copy_plugins
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/${folder}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${file} ${CMAKE_BINARY_DIR}/${folder})
  install(FILES ${file} DESTINATION ${folder})
endwhile()
add_custom_target(markora_program_runtime ALL
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${MARKORA_WIN_PROGRAM_DLLS} ${CMAKE_BINARY_DIR}
  ${copy_plugins}
  VERBATIM)
add_dependencies(markora markora_program_runtime)
install(TARGETS markora RUNTIME DESTINATION .)
install(FILES ${MARKORA_WIN_PROGRAM_DLLS} DESTINATION .)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/Hilfe/ DESTINATION Hilfe)

# The zip for Windows users.
include(cmake/WindowsPackage.cmake)

# What of bench/ runs under Wine (bench/wine_figures.sh); win-test.sh leaves it
# out.
if(MARKORA_BENCH)
  add_subdirectory(bench)
endif()

if(NOT MARKORA_TESTS)
  return()
endif()

# The DLLs the tests load: Qt's, the offscreen platform plugin the text tests
# draw with, Qt's JPEG reader (the independent decoder of what we write), and
# the compiler's runtime, which Qt's DLLs need as well.
set(runtime_dlls ${MARKORA_WIN_PROGRAM_DLLS} $<TARGET_FILE:Qt6::Test>)
add_custom_target(markora_runtime_dlls ALL
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/bin/platforms
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${runtime_dlls} ${CMAKE_BINARY_DIR}/bin
  COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:Qt6::QOffscreenIntegrationPlugin>
    ${CMAKE_BINARY_DIR}/bin/platforms
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/bin/imageformats
  COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:Qt6::QJpegPlugin>
    ${CMAKE_BINARY_DIR}/bin/imageformats
  VERBATIM)

# GoogleTest from Debian's source (libgtest-dev ships it), built with the
# cross compiler: the packaged libraries are Linux ones.
set(MARKORA_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's source")
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${MARKORA_GTEST_SOURCE} googletest EXCLUDE_FROM_ALL)

# Every test program, its listing for CTest included, starts through this
# wrapper around Wine: it gives the run its own Wine prefix in the build folder,
# made at the first start, so a run never touches the user's ~/.wine.
if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
  message(FATAL_ERROR "No Wine to run the Windows tests with (package wine64)")
endif()
set(MARKORA_WINE ${CMAKE_CROSSCOMPILING_EMULATOR})
# Qt's offscreen platform on Windows reads fonts from one folder (FreeType, no
# fontconfig): the ones the Linux runs draw with, from the same packages.
set(MARKORA_TEST_FONTS ${CMAKE_BINARY_DIR}/fonts)
file(MAKE_DIRECTORY ${MARKORA_TEST_FONTS})
file(GLOB fonts /usr/share/fonts/truetype/liberation2/LiberationSans*.ttf
  /usr/share/fonts/truetype/dejavu/DejaVuSans*.ttf)
if(NOT fonts)
  message(FATAL_ERROR "No test fonts (packages fonts-liberation2, fonts-dejavu-core)")
endif()
foreach(font IN LISTS fonts)
  get_filename_component(name ${font} NAME)
  file(CREATE_LINK ${font} ${MARKORA_TEST_FONTS}/${name} SYMBOLIC)
endforeach()
string(REPLACE "/" "\\" MARKORA_TEST_FONTS_WINDOWS "Z:${MARKORA_TEST_FONTS}")
configure_file(${PROJECT_SOURCE_DIR}/tests/platform/windows/wine-run.in
  ${CMAKE_BINARY_DIR}/wine-run @ONLY FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
  GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
configure_file(${PROJECT_SOURCE_DIR}/tests/platform/windows/wine-desktop.in
  ${CMAKE_BINARY_DIR}/wine-desktop @ONLY FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
  GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/wineprefix/.made
  COMMAND ${CMAKE_BINARY_DIR}/wine-run --make-prefix
  COMMENT "Making the Wine prefix the tests run in")
add_custom_target(markora_wine_prefix ALL DEPENDS ${CMAKE_BINARY_DIR}/wineprefix/.made)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/wineprefix-desktop/.made
  COMMAND ${CMAKE_BINARY_DIR}/wine-desktop --make-prefix
  COMMENT "Making the Wine prefix the tests on a desktop run in")
add_custom_target(markora_wine_desktop_prefix ALL
  DEPENDS ${CMAKE_BINARY_DIR}/wineprefix-desktop/.made)

enable_testing()
include(GoogleTest)
include(tests/MarkoraTesting.cmake)
add_library(markora_test_qtmain STATIC tests/support/QtGuiTestMain.cpp)
target_link_libraries(markora_test_qtmain PUBLIC GTest::gtest Qt6::Gui)

# The plain and widget tests (the widget ones on Qt's offscreen platform);
# those below do not run here, each for the reason given. The end-to-end tests
# drive the Linux program under Xvfb.
set(MARKORA_PLAIN_ONLY OFF)
set(MARKORA_QT_PLATFORM_ARGUMENTS -platform offscreen)
set(MARKORA_TESTS_LEFT_OUT
  # measures its buffers through Linux's /proc/self/maps
  test_common_memory
  # measures the memory that stays flat through Linux's /proc/self/statm
  test_palette_soak
  # the start-up's cases plant runtime folders, sockets and locks of POSIX
  test_app_program_start
  # POSIX signals; the session's end has its test in tests/platform/windows
  test_app_signals
  # its opener cases plant a POSIX program in place of the desktop's opener;
  # the shell's "open" has its own test in tests/platform/windows
  test_dialogs_infobox
  # its fixtures are the Linux settings file (Markora.ini); on Windows the
  # settings go to the registry, which RegistrySettingsTest.cpp tests
  test_settings_wiring
  # the settings file's fixtures (sockets, modes, links) are POSIX; on Windows
  # the settings go to the registry
  test_settings_file)
# The file-replacement cases of test_export plant POSIX modes, owners, links and
# small disks; ReplacingFile's Windows side has its own test in platform/windows.
# The path walk's cases of test_common are sticky folders and their links, which
# Windows does not have: its side only splits the name.
set(MARKORA_TEST_SOURCES_LEFT_OUT ExportFileTest.cpp TrustedPathTest.cpp)
message(NOTICE "Windows build: left out for now: ${MARKORA_TESTS_LEFT_OUT}, "
  "ExportFileTest.cpp of test_export and TrustedPathTest.cpp of test_common")

foreach(dir common settings canvas output controls dialogs surface palette app platform/windows)
  add_subdirectory(tests/${dir} tests/${dir})
endforeach()
include(tests/platform/Locale.cmake)
# The Windows program end to end under Wine on Xvfb.
add_subdirectory(tests/e2e/windows tests/e2e/windows)

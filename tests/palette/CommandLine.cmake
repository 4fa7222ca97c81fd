# The program's options, decided before the application object exists.
markora_gtest(NAME test_palette_commandline LABEL plain
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/CommandLineTest.cpp
  LIBS markora_palette_core)
markora_qttest(NAME test_palette_remote_toggle
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/RemoteToggleTest.cpp
  LIBS markora_palette)
# The whole start in this process, on the offscreen platform, with no display.
markora_gtest(NAME test_palette_program_start LABEL widget
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ProgramStartTest.cpp
  LIBS markora_palette)

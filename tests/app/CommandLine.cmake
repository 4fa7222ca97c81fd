# The program's options, decided before the application object exists.
markora_gtest(NAME test_app_commandline LABEL plain
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/CommandLineTest.cpp
  LIBS markora_app_core)
markora_qttest(NAME test_app_remote_toggle
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/RemoteToggleTest.cpp
  LIBS markora_app)
# The whole start in this process, on the offscreen platform, with no display.
markora_gtest(NAME test_app_program_start LABEL widget
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ProgramStartTest.cpp
  LIBS markora_app)

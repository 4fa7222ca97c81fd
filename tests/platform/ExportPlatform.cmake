# The Qt save dialog and clipboard behind the export commands (offscreen platform).
markora_qttest(NAME test_platform_export
  SOURCES ExportPlatformTest.cpp
  LIBS markora_platform_savedialog markora_platform_clipboard markora_platform_messagebox)

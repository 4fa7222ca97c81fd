# The crop and scale of the portal's desktop picture, and the portal client
# against a fake portal on a private bus.
markora_gtest(NAME test_desktop_picture LABEL plain
  SOURCES DesktopPictureTest.cpp
  LIBS markora_platform_portal)
markora_gtest(NAME test_portal_capture LABEL plain
  SOURCES PortalCaptureTest.cpp
  LIBS markora_platform_portal)
target_compile_definitions(test_portal_capture PRIVATE
  FAKE_PORTAL="${CMAKE_CURRENT_SOURCE_DIR}/fake_portal.py")
markora_gtest(NAME test_session LABEL plain
  SOURCES SessionTest.cpp
  LIBS markora_platform_core)

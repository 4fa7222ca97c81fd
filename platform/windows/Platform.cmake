# The Windows sides of platform/'s services, under the same library names as
# the Linux ones, so the folders above link the same names on both systems.
# What is Linux's alone (X11 stacking and capture, the desktop portal, sway)
# has its smallest honest side here or is not built.
set(win ${CMAKE_CURRENT_LIST_DIR})

# Capture (GDI), the single-instance mutex, the stacking, the window's frame
# (DWM knows the visible one) and the session.
add_library(markora_platform_core STATIC
  ${CMAKE_CURRENT_LIST_DIR}/../ScreenCapture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../ScreenChoice.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../Ticks.cpp
  ${win}/GdiCapture.cpp
  ${win}/InstanceLock.cpp
  ${win}/Session.cpp
  ${win}/Stacking.cpp
  ${win}/WindowFrame.cpp
  ${win}/ThreadPriority.cpp
  ${win}/ProgramFolder.cpp
)
target_include_directories(markora_platform_core PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(markora_platform_core PUBLIC markora_canvas markora_instance_address
  Qt6::Widgets PRIVATE dwmapi)
# X11's stacking has its Windows side in markora_platform_core; the portal is
# for Wayland sessions, which Windows does not have.
add_library(markora_platform_x11 INTERFACE)
target_link_libraries(markora_platform_x11 INTERFACE markora_platform_core)
add_library(markora_platform_portal INTERFACE)
target_link_libraries(markora_platform_portal INTERFACE markora_platform_core)

# A desktop is always there.
add_library(markora_platform_display STATIC ${win}/DisplayCheck.cpp)
target_include_directories(markora_platform_display PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(markora_platform_display PUBLIC Qt6::Core)
# The session's end, through the application's native event filter.
add_library(markora_platform_signals STATIC ${win}/EndSignals.cpp ${win}/ConsoleEvent.h
  ${win}/../EndSignals.h)
target_include_directories(markora_platform_signals PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(markora_platform_signals PUBLIC Qt6::Core)
# The console a windowed program was started from.
add_library(markora_platform_stderr STATIC ${win}/LostStderr.cpp)
target_include_directories(markora_platform_stderr PUBLIC ${PROJECT_SOURCE_DIR})
# Wingdings for the stamps where it is there.
add_library(markora_platform_stampfont STATIC ${win}/StampFont.cpp)
target_include_directories(markora_platform_stampfont PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(markora_platform_stampfont PUBLIC Qt6::Gui)

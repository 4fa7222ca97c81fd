# Screen capture, ours beside raw XShm and Qt's grab (bench_capture). Needs an X
# server when run: bench/run_figures.sh starts Xvfb for it.
find_package(X11 REQUIRED)
add_executable(bench_capture CaptureBench.cpp)
target_link_libraries(bench_capture PRIVATE markora_platform_x11 markora_platform_core
  X11::X11 X11::Xext Qt6::Gui)

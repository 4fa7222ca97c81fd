# The user's waits on a real X server (bench_latency, run by latency_figures.sh):
# start-up beside a bare Qt window (bench_bare_window), Start and Done. Needs
# xcb's XTest binding (libxcb-xtest0-dev, in scripts/deps.sh).
find_package(PkgConfig REQUIRED)
pkg_check_modules(XCB_XTEST REQUIRED IMPORTED_TARGET xcb xcb-xtest)
add_executable(bench_latency LatencyProbe.cpp)
target_link_libraries(bench_latency PRIVATE PkgConfig::XCB_XTEST)
add_executable(bench_bare_window BareWindow.cpp)
target_link_libraries(bench_bare_window PRIVATE Qt6::Widgets)
# The Windows program under Wine beside ours (bench_wine_latency, run by
# wine_figures.sh).
add_executable(bench_wine_latency WineLatencyProbe.cpp)
target_link_libraries(bench_wine_latency PRIVATE PkgConfig::XCB_XTEST)

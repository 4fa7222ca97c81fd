# Start to frozen surface in a Wayland session beside the portal's request alone
# (bench_wayland_freeze). bench/wayland_figures.sh runs it on a headless sway.
add_executable(bench_wayland_freeze WaylandFreezeBench.cpp)
target_link_libraries(bench_wayland_freeze PRIVATE markora_app markora_platform_portal)

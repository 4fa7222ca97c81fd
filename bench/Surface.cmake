# Pointer events, undo snapshot and tool-window changes at 3840 x 2160 (bench_surface).
find_package(benchmark REQUIRED)
add_executable(bench_surface SurfaceBench.cpp)
target_link_libraries(bench_surface PRIVATE markora_palette_core benchmark::benchmark Qt6::Gui)

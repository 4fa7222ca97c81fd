# Picture encoders at 3840 x 2160 beside their references (bench_export).
# libpng is only a reference here; without it that one benchmark is left out.
find_package(benchmark REQUIRED)
find_package(PNG)
add_executable(bench_export ExportBench.cpp)
target_link_libraries(bench_export PRIVATE markora_encoders benchmark::benchmark
  ZLIB::ZLIB JPEG::JPEG Qt6::Gui)
if(PNG_FOUND)
  target_link_libraries(bench_export PRIVATE PNG::PNG)
  target_compile_definitions(bench_export PRIVATE MARKORA_BENCH_LIBPNG)
endif()

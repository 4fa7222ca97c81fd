# Picture encoders at 3840 x 2160 beside their references (bench_export).
find_package(benchmark REQUIRED)
find_package(PNG REQUIRED)
add_executable(bench_export ExportBench.cpp)
target_link_libraries(bench_export PRIVATE markora_encoders benchmark::benchmark PNG::PNG
  ZLIB::ZLIB JPEG::JPEG Qt6::Gui)

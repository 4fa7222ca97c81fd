# Fresh screen-sized buffers, each way of getting them ready (bench_memory).
find_package(benchmark REQUIRED)
add_executable(bench_memory MemoryBench.cpp)
target_link_libraries(bench_memory PRIVATE markora_common benchmark::benchmark)

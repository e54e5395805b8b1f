# lorvane_add_bench(GROUP g NAME n SOURCES ... LIBS ...)
# Benchmarks of a group land in <build>/bench/<group>/ so that bench.sh can run a group.
function(lorvane_add_bench)
  cmake_parse_arguments(B "" "GROUP;NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(bench_${B_NAME} ${B_SOURCES})
  target_link_libraries(bench_${B_NAME} PRIVATE lorvane_flags lorvane_bench_support ${B_LIBS})
  set_target_properties(bench_${B_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench/${B_GROUP})
endfunction()

# The benchmarks on small documents (native builds only, like the benchmarks):
# not a timing, but every check the benchmark makes: the command and the floor
# make the same host calls and leave the same document, no frame stays live,
# no misuse, the fixed cost per note, and a heap that does not grow.
if(NOT ZV_WINDOWS)
  add_test(NAME bench_command_against_floor
           COMMAND cantilexia_bench --notes 3000 --reference 1000)
  add_test(NAME bench_tool_round_trip COMMAND cantilexia_tool_bench --notes 2000)
endif()

# libFuzzer target for the saved-variables reader (clang only; scripts/fuzz.sh runs it).
if(RV_FUZZ)
  target_compile_options(rv_datastore PRIVATE -fsanitize=fuzzer-no-link,address)
  add_executable(fuzz_savedvars ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/fuzz_savedvars.cpp)
  target_compile_options(fuzz_savedvars PRIVATE -fsanitize=fuzzer,address)
  target_link_options(fuzz_savedvars PRIVATE -fsanitize=fuzzer,address)
  target_link_libraries(fuzz_savedvars PRIVATE rv_datastore)
endif()

# The ordinary build also builds every fuzz target of fuzz_targets.txt with the replay
# main (replay_main.cpp) in place of libFuzzer's, and ctest runs each on its fixed
# inputs (label fuzz): a target that no longer compiles against the readers, or stops on
# what it starts from, fails ./zpay test and not only .ci/fuzz.
file(STRINGS ${CMAKE_SOURCE_DIR}/fuzz/fuzz_targets.txt zpay_fuzz_replays REGEX "^[a-z_]+$")
foreach(name ${zpay_fuzz_replays})
  add_executable(${name}_replay ${CMAKE_SOURCE_DIR}/fuzz/${name}.cpp ${CMAKE_SOURCE_DIR}/fuzz/replay_main.cpp)
  target_link_libraries(${name}_replay PRIVATE zpay_test_support zpay_audit zpay_posting)
  target_compile_definitions(${name}_replay PRIVATE ZPAYKIT="${ZPAY_BIN_DIR}/zpaykit")
  # gcc 12 warns of overlapping copies inside std::string where the targets build their
  # file names (a false alarm of its own headers, which clang, the fuzzing compiler, does
  # not raise).
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${name}_replay PRIVATE -Wno-restrict)
  endif()
  set_target_properties(${name}_replay PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  add_dependencies(${name}_replay zpaykit)
  add_test(NAME FuzzReplay.${name} COMMAND ${name}_replay WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  set_tests_properties(FuzzReplay.${name} PROPERTIES LABELS fuzz TIMEOUT 600)
endforeach()

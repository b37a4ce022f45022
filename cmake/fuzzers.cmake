# Fuzz targets of the host's parsers of outside input (tests/fuzz/).
#
# Every target is one LLVMFuzzerTestOneInput. With the tests, each is linked
# against the ordinary core and a replay driver (any compiler), and ctest runs
# its seeds and kept crash inputs through it. With SKVO_BUILD_FUZZERS (clang
# only) each is also built against an instrumented copy of the core and
# libFuzzer, for scripts/fuzz.sh.

set(SKVO_FUZZ_DIR ${CMAKE_CURRENT_SOURCE_DIR}/tests/fuzz)

# name | source | libraries beyond the core | compile definitions
set(SKVO_FUZZ_TARGETS
  "utf8_decoder|charset_decoder_fuzz.cpp||SKVO_FUZZ_ENCODING=0"
  "utf16le_decoder|charset_decoder_fuzz.cpp||SKVO_FUZZ_ENCODING=1"
  "utf16be_decoder|charset_decoder_fuzz.cpp||SKVO_FUZZ_ENCODING=2"
  "gb18030_decoder|charset_decoder_fuzz.cpp||SKVO_FUZZ_ENCODING=3"
  "document_detection|document_detection_fuzz.cpp||"
  "bridge_router|bridge_router_fuzz.cpp|skvo_config|"
  "asset_path|asset_path_fuzz.cpp||"
  "launch_args|launch_args_fuzz.cpp||"
  "window_state|window_state_fuzz.cpp||"
  "base64|base64_fuzz.cpp||"
  "write_pieces|write_pieces_fuzz.cpp||"
  "download_names|download_names_fuzz.cpp||"
  "path_names|path_names_fuzz.cpp||"
)

set(SKVO_FUZZ_SANITIZERS address,undefined)

if(SKVO_BUILD_FUZZERS)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "SKVO_BUILD_FUZZERS needs clang (libFuzzer): configure with "
      "-DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang")
  endif()
  # The core once more, with coverage feedback for libFuzzer and the sanitizers.
  get_target_property(skvo_core_sources skvo_core SOURCES)
  add_library(skvo_core_fuzz STATIC ${skvo_core_sources})
  target_include_directories(skvo_core_fuzz PUBLIC src ${SKVO_GENERATED})
  target_link_libraries(skvo_core_fuzz PUBLIC nlohmann_json::nlohmann_json ICU::uc
    Threads::Threads PkgConfig::BROTLI)
  set(skvo_fuzz_flags -fsanitize=fuzzer-no-link,${SKVO_FUZZ_SANITIZERS} -fno-omit-frame-pointer
    -fno-sanitize-recover=undefined)
  target_compile_options(skvo_core_fuzz PUBLIC ${skvo_fuzz_flags})
  target_link_options(skvo_core_fuzz PUBLIC -fsanitize=${SKVO_FUZZ_SANITIZERS})
endif()

set(SKVO_FUZZ_NAMES "")
foreach(row IN LISTS SKVO_FUZZ_TARGETS)
  string(REPLACE "|" ";" fields "${row}|")
  list(GET fields 0 name)
  list(GET fields 1 source)
  list(GET fields 2 libraries)
  list(GET fields 3 definitions)
  list(APPEND SKVO_FUZZ_NAMES ${name})

  if(SKVO_BUILD_TESTS)
    add_executable(skvo_replay_${name} ${SKVO_FUZZ_DIR}/${source} ${SKVO_FUZZ_DIR}/fuzz_replay.cpp)
    target_link_libraries(skvo_replay_${name} PRIVATE skvo_core ${libraries})
    target_compile_definitions(skvo_replay_${name} PRIVATE ${definitions})
    set(inputs ${SKVO_FUZZ_DIR}/corpus/${name})
    if(EXISTS ${SKVO_FUZZ_DIR}/regressions/${name})
      list(APPEND inputs ${SKVO_FUZZ_DIR}/regressions/${name})
    endif()
    add_test(NAME fuzz_replay_${name} COMMAND skvo_replay_${name} ${inputs})
  endif()

  if(SKVO_BUILD_FUZZERS)
    add_executable(skvo_fuzz_${name} ${SKVO_FUZZ_DIR}/${source})
    target_link_libraries(skvo_fuzz_${name} PRIVATE skvo_core_fuzz ${libraries})
    target_compile_definitions(skvo_fuzz_${name} PRIVATE ${definitions})
    target_link_options(skvo_fuzz_${name} PRIVATE -fsanitize=fuzzer)
  endif()
endforeach()

# The names, one a line, for scripts/fuzz.sh.
string(REPLACE ";" "\n" skvo_fuzz_list "${SKVO_FUZZ_NAMES}")
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/fuzz_targets.txt "${skvo_fuzz_list}\n")

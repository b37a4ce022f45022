# Document reading and charset decoding: the WHATWG decoders, the
# read_markdown body, their unit tests and the reading benchmark.

# --- gb18030 tables, generated at build time from the Encoding Standard's indexes ----------
set(SKVO_WHATWG_INDEX_DIR ${CMAKE_CURRENT_SOURCE_DIR}/third_party/whatwg)
set(SKVO_GB18030_INDEX ${SKVO_WHATWG_INDEX_DIR}/index-gb18030.txt)
set(SKVO_GB18030_RANGES ${SKVO_WHATWG_INDEX_DIR}/index-gb18030-ranges.txt)
set(SKVO_GB18030_TABLE ${CMAKE_CURRENT_BINARY_DIR}/generated/core/charset/gb18030_index_data.cpp)

add_executable(skvo_gb18030_table_gen tools/gb18030_table_gen.cpp)

add_custom_command(
  OUTPUT ${SKVO_GB18030_TABLE}
  COMMAND skvo_gb18030_table_gen ${SKVO_GB18030_INDEX} ${SKVO_GB18030_RANGES} ${SKVO_GB18030_TABLE}
  DEPENDS skvo_gb18030_table_gen ${SKVO_GB18030_INDEX} ${SKVO_GB18030_RANGES}
  COMMENT "Generating the gb18030 tables from the WHATWG indexes"
  VERBATIM)

# --- library sources ----------------------------------------------------------------------
target_sources(skvo_core PRIVATE
  src/core/charset/charset.h
  src/core/charset/decode.cpp
  src/core/charset/gb18030_decoder.cpp
  src/core/charset/gb18030_index.h
  src/core/charset/memory_hint.h
  src/core/charset/utf16_decoder.cpp
  src/core/charset/utf8_decoder.cpp
  src/core/charset/utf8_output.h
  src/core/read_markdown.cpp
  src/core/read_markdown.h
  ${SKVO_GB18030_TABLE}
)

# --- unit tests -----------------------------------------------------------------------------
if(SKVO_BUILD_TESTS)
  target_sources(skvo_unit_tests PRIVATE
    tests/unit/charset_decoder_test.cpp
    tests/unit/charset_gb18030_index_test.cpp
    tests/unit/charset_test_util.h
    tests/unit/charset_vectors_test.cpp
    tests/unit/read_markdown_test.cpp
  )
  # The index files themselves, to check the generated tables against every entry.
  target_compile_definitions(skvo_unit_tests PRIVATE
    SKVO_WHATWG_INDEX_DIR="${SKVO_WHATWG_INDEX_DIR}")
endif()

# --- benchmark (built only on request: cmake --build <dir> --target skvo_read_bench) ---------
add_executable(skvo_read_bench EXCLUDE_FROM_ALL bench/read/read_bench.cpp)
target_link_libraries(skvo_read_bench PRIVATE skvo_core)

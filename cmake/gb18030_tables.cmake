# The gb18030 decoder's tables, generated at build time from the Encoding
# Standard's index files in third_party/whatwg. Defines SKVO_GB18030_TABLE
# (the generated source) and SKVO_WHATWG_INDEX_DIR (the tests read the
# indexes too, to check the tables against every entry).
set(SKVO_WHATWG_INDEX_DIR ${CMAKE_CURRENT_SOURCE_DIR}/third_party/whatwg)
set(SKVO_GB18030_INDEX ${SKVO_WHATWG_INDEX_DIR}/index-gb18030.txt)
set(SKVO_GB18030_RANGES ${SKVO_WHATWG_INDEX_DIR}/index-gb18030-ranges.txt)
set(SKVO_GB18030_TABLE ${SKVO_GENERATED}/core/charset/gb18030_index_data.cpp)

add_executable(skvo_gb18030_table_gen tools/gb18030_table_gen.cpp)
add_custom_command(
  OUTPUT ${SKVO_GB18030_TABLE}
  COMMAND skvo_gb18030_table_gen ${SKVO_GB18030_INDEX} ${SKVO_GB18030_RANGES} ${SKVO_GB18030_TABLE}
  DEPENDS skvo_gb18030_table_gen ${SKVO_GB18030_INDEX} ${SKVO_GB18030_RANGES}
  COMMENT "Generating the gb18030 tables from the WHATWG indexes"
  VERBATIM)

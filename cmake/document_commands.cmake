# Open requests, assets, watcher, external links.
target_sources(skvo_core PRIVATE
  src/core/asset_resolver.cpp
  src/core/base64.cpp
  src/core/external_link.cpp
  src/core/file_watcher.cpp
  src/core/lexical_path.cpp
  src/core/media_type.cpp
  src/core/open_requests.cpp
)

if(SKVO_BUILD_TESTS)
  target_sources(skvo_unit_tests PRIVATE
    tests/unit/asset_read_test.cpp
    tests/unit/asset_resolve_test.cpp
    tests/unit/asset_traversal_test.cpp
    tests/unit/base64_test.cpp
    tests/unit/external_link_test.cpp
    tests/unit/file_watcher_test.cpp
    tests/unit/media_type_test.cpp
    tests/unit/open_requests_test.cpp
  )
endif()

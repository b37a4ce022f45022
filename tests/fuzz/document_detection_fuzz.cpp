// The detection step of document reading: whatever the bytes, the text is
// UTF-8, the label is one of the five, and valid UTF-8 without a byte-order
// mark comes back unchanged.

#include <string>

#include "core/charset/charset.h"
#include "core/read_markdown.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using skvo::fuzz::require;
  const std::string_view bytes = skvo::fuzz::bytesOf(data, size);
  const skvo::core::DecodedDocument document = skvo::core::decodeDocument(std::string(bytes));
  require(skvo::core::validUtf8PrefixLength(document.text) == document.text.size(),
          "the document's text is UTF-8");
  const bool known = document.encoding == "UTF-8" || document.encoding == "UTF-16LE" ||
                     document.encoding == "UTF-16BE" || document.encoding == "GB18030(gb18030)" ||
                     document.encoding == "GB18030(UTF-8)" ||
                     document.encoding == "GB18030(UTF-16LE)" ||
                     document.encoding == "GB18030(UTF-16BE)";
  require(known, "the encoding label is a known one");
  const bool marked = bytes.starts_with("\xEF\xBB\xBF") || bytes.starts_with("\xFF\xFE") ||
                      bytes.starts_with("\xFE\xFF");
  if (!marked && skvo::core::validUtf8PrefixLength(bytes) == bytes.size()) {
    require(document.text == bytes && document.encoding == "UTF-8",
            "valid UTF-8 is taken unchanged");
  }
  if (bytes.starts_with("\xEF\xBB\xBF")) {
    require(document.encoding == "UTF-8", "a UTF-8 mark means UTF-8");
  }
  return 0;
}

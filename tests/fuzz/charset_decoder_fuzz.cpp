// One charset decoder, chosen at build time by SKVO_FUZZ_ENCODING (the value
// of a TextEncoding), through the bare decoder and the Encoding Standard's
// decode algorithm: the output is always UTF-8, valid UTF-8 decodes to itself,
// and UTF-8 and UTF-16 agree with a transcription of the standard.

#include <algorithm>
#include <string>

#include "core/charset/charset.h"
#include "fuzz_check.h"
#include "reference_decoders.h"

namespace {

using skvo::core::TextEncoding;
using skvo::fuzz::require;

constexpr auto kEncoding = static_cast<TextEncoding>(SKVO_FUZZ_ENCODING);

bool isUtf8(std::string_view text) {
  return skvo::core::validUtf8PrefixLength(text) == text.size();
}

std::size_t replacements(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t at = text.find("\xEF\xBF\xBD"); at != std::string_view::npos;
       at = text.find("\xEF\xBF\xBD", at + 3)) {
    ++count;
  }
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes = skvo::fuzz::bytesOf(data, size);

  std::string bare;
  const std::size_t errors = skvo::core::decodeWithoutBom(kEncoding, bytes, bare);
  require(isUtf8(bare), "the decoder's output is UTF-8");
  require(errors <= replacements(bare), "every error left a U+FFFD");

  switch (kEncoding) {
    case TextEncoding::kUtf8:
      require(bare == skvo::fuzz::referenceUtf8(bytes), "UTF-8 decodes as the standard says");
      require((errors == 0) == isUtf8(bytes), "UTF-8 errors exactly for malformed input");
      if (isUtf8(bytes)) require(bare == bytes, "valid UTF-8 comes back unchanged");
      break;
    case TextEncoding::kUtf16Le:
    case TextEncoding::kUtf16Be:
      require(bare == skvo::fuzz::referenceUtf16(bytes, kEncoding == TextEncoding::kUtf16Be),
              "UTF-16 decodes as the standard says");
      break;
    case TextEncoding::kGb18030:
      if (std::all_of(bytes.begin(), bytes.end(),
                      [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        require(bare == bytes && errors == 0, "ASCII decodes to itself");
      }
      break;
  }

  // The decode algorithm: a byte-order mark may pick another decoder; the
  // in-place variant answers the same text as the copying one.
  const skvo::core::DecodedText copied = skvo::core::decodeText(bytes, kEncoding);
  require(isUtf8(copied.text), "decode answers UTF-8");
  skvo::core::DecodedText moved = skvo::core::decodeText(std::string(bytes), 0, kEncoding);
  require(moved.text == copied.text && moved.encoding == copied.encoding &&
              moved.errors == copied.errors,
          "decoding in place answers what decoding a copy does");
  if (copied.encoding == kEncoding && !bytes.starts_with("\xEF\xBB\xBF") &&
      !bytes.starts_with("\xFF\xFE") && !bytes.starts_with("\xFE\xFF")) {
    require(copied.text == bare, "without a byte-order mark decode is the bare decoder");
  }
  return 0;
}

// The Encoding Standard's "decode" algorithm: BOM sniffing, then the decoder.

#include <algorithm>
#include <utility>

#include "core/charset/charset.h"

namespace skvo::core {

namespace {

// The encoding BOM sniffing settles on, and how many leading bytes the mark takes (0 when there is
// no mark).
struct Sniffed {
  TextEncoding encoding;
  std::size_t bomLength;
};

// "BOM sniff": the encoding a byte-order mark at the start of `bytes` selects, if any.
Sniffed sniffBom(std::string_view bytes, TextEncoding fallback) {
  if (bytes.size() >= 3 && bytes[0] == '\xEF' && bytes[1] == '\xBB' && bytes[2] == '\xBF') {
    return {TextEncoding::kUtf8, 3};
  }
  if (bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE') {
    return {TextEncoding::kUtf16Le, 2};
  }
  if (bytes.size() >= 2 && bytes[0] == '\xFE' && bytes[1] == '\xFF') {
    return {TextEncoding::kUtf16Be, 2};
  }
  return {fallback, 0};
}

}  // namespace

std::string_view encodingName(TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::kUtf8:
      return "UTF-8";
    case TextEncoding::kUtf16Le:
      return "UTF-16LE";
    case TextEncoding::kUtf16Be:
      return "UTF-16BE";
    case TextEncoding::kGb18030:
      return "gb18030";
  }
  // Reached only for a value outside the enumerators; such a value is named as UTF-8.
  return "UTF-8";
}

std::size_t decodeWithoutBom(TextEncoding encoding, std::string_view bytes, std::string& out) {
  switch (encoding) {
    case TextEncoding::kUtf8:
      return decodeUtf8(bytes, out);
    case TextEncoding::kUtf16Le:
      return decodeUtf16Le(bytes, out);
    case TextEncoding::kUtf16Be:
      return decodeUtf16Be(bytes, out);
    case TextEncoding::kGb18030:
      return decodeGb18030(bytes, out);
  }
  return decodeUtf8(bytes, out);
}

DecodedText decodeText(std::string_view bytes, TextEncoding encoding) {
  const Sniffed sniffed = sniffBom(bytes, encoding);
  DecodedText result{{}, sniffed.encoding, 0};
  // bomLength is nonzero only when that many bytes matched, so substr never runs past the end.
  result.errors = decodeWithoutBom(sniffed.encoding, bytes.substr(sniffed.bomLength), result.text);
  return result;
}

DecodedText decodeText(std::string&& buffer, std::size_t offset, TextEncoding encoding) {
  // An offset beyond the buffer is clamped and gives an empty input rather than a substr
  // exception.
  const std::string_view bytes = std::string_view(buffer).substr(std::min(offset, buffer.size()));
  const Sniffed sniffed = sniffBom(bytes, encoding);
  const std::string_view payload = bytes.substr(sniffed.bomLength);
  // A UTF-16 mark leads to the view-based decoder, which sniffs the same mark again; the buffer
  // itself stays untouched.
  if (sniffed.encoding != TextEncoding::kUtf8) return decodeText(bytes, encoding);
  const std::size_t valid = validUtf8PrefixLength(payload);
  if (valid == payload.size()) {
    // Valid UTF-8 decodes to itself: keep the storage, drop what precedes the payload.
    buffer.erase(0, buffer.size() - payload.size());
    return DecodedText{std::move(buffer), TextEncoding::kUtf8, 0};
  }
  DecodedText result{{}, TextEncoding::kUtf8, 0};
  result.text.reserve(payload.size());
  // The valid prefix is copied as is; decodeUtf8 starts at the first malformed byte, so every
  // error comes from that point on.
  result.text.append(payload.substr(0, valid));
  result.errors = decodeUtf8(payload.substr(valid), result.text);
  return result;
}

}  // namespace skvo::core

#pragma once

// Decoders of the WHATWG Encoding Standard (https://encoding.spec.whatwg.org/) for the
// encodings a document may be read in: UTF-8, UTF-16LE, UTF-16BE and gb18030, all in
// replacement mode (a malformed sequence becomes U+FFFD and decoding goes on). The output is
// always UTF-8. Platform independent; no ICU.

#include <cstddef>
#include <string>
#include <string_view>

namespace skvo::core {

enum class TextEncoding { kUtf8, kUtf16Le, kUtf16Be, kGb18030 };

// The Encoding Standard's name of the encoding: "UTF-8", "UTF-16LE", "UTF-16BE", "gb18030".
[[nodiscard]] std::string_view encodingName(TextEncoding encoding);

// Length of the longest prefix of `bytes` that is valid UTF-8 (well-formed per the Encoding
// Standard: no overlong forms, no surrogates, nothing above U+10FFFF, no truncated sequence).
// Equals bytes.size() exactly when the whole input is valid. Has an ASCII fast path.
[[nodiscard]] std::size_t validUtf8PrefixLength(std::string_view bytes);

// The bare decoders, without any byte-order-mark handling (a mark is decoded as U+FEFF).
// Each appends the decoded text to `out` and answers the number of errors, that is of U+FFFD
// that replaced malformed input (0 means that a fatal-mode decoder would have succeeded).
std::size_t decodeUtf8(std::string_view bytes, std::string& out);
std::size_t decodeUtf16Le(std::string_view bytes, std::string& out);
std::size_t decodeUtf16Be(std::string_view bytes, std::string& out);
std::size_t decodeGb18030(std::string_view bytes, std::string& out);
std::size_t decodeWithoutBom(TextEncoding encoding, std::string_view bytes, std::string& out);

struct DecodedText {
  std::string text;        // UTF-8, without the byte-order mark that selected the encoding
  TextEncoding encoding;   // the encoding that decoded it (after BOM sniffing)
  std::size_t errors = 0;  // number of U+FFFD produced for malformed input
};

// The Encoding Standard's "decode" algorithm: BOM sniffing (EF BB BF selects UTF-8 and skips
// 3 bytes, FF FE selects UTF-16LE and skips 2, FE FF selects UTF-16BE and skips 2; otherwise
// `encoding` is used and nothing is skipped), then the decoder of the resulting encoding.
[[nodiscard]] DecodedText decodeText(std::string_view bytes, TextEncoding encoding);

// The same algorithm applied to buffer[offset..]. When the result is those bytes unchanged
// (valid UTF-8), the buffer's storage becomes the text instead of being copied.
[[nodiscard]] DecodedText decodeText(std::string&& buffer, std::size_t offset,
                                     TextEncoding encoding);

}  // namespace skvo::core

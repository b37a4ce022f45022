/*
 * Small helpers for UTF-8, percent-decoding and case mapping, all working on string_view. Validity
 * rests on validUtf8PrefixLength from the charset module, which isValidUtf8 and
 * utf8CharacterLength both use. unicodeLower hands the text to ICU's case mapping only after
 * turning ill-formed input into well-formed UTF-8.
 */
#include "core/text_utils.h"

#include <unicode/ucasemap.h>
#include <unicode/utypes.h>

#include <memory>
#include <system_error>

#include "core/charset/charset.h"

namespace skvo::core {

bool isValidUtf8(std::string_view bytes) { return validUtf8PrefixLength(bytes) == bytes.size(); }

std::size_t utf8CharacterLength(std::string_view text) {
  if (text.empty()) return 0;
  const auto lead = static_cast<unsigned char>(text[0]);
  std::size_t length = 1;
  // The lead byte only picks a candidate length. The validity check below rejects a continuation
  // byte as lead (0x80–0xBF gives length 1 and fails), over-long forms and leads from 0xF8 up.
  // Example: "é" is C3 A9, so the length is 2.
  if (lead >= 0xF0) {
    length = 4;
  } else if (lead >= 0xE0) {
    length = 3;
  } else if (lead >= 0xC0) {
    length = 2;
  }
  if (length > text.size() || !isValidUtf8(text.substr(0, length))) return 0;
  return length;
}

namespace {
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

std::string percentDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // A "%" needs two more characters after it, so a "%4" at the end, or "%zz", is copied as it
    // is.
    if (text[i] == '%' && i + 2 < text.size()) {
      const int hi = hexValue(text[i + 1]);
      const int lo = hexValue(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
        continue;
      }
    }
    out.push_back(text[i]);
  }
  return out;
}

std::string unicodeLower(std::string_view text) {
  // ICU copies ill-formed bytes through unchanged; the promise is UTF-8 out.
  std::string replaced;
  const bool valid = isValidUtf8(text);
  if (!valid) decodeUtf8(text, replaced);
  const std::string_view utf8 = valid ? text : std::string_view(replaced);
  UErrorCode status = U_ZERO_ERROR;
  // The root locale gives the language-independent full mapping.
  std::unique_ptr<UCaseMap, decltype(&ucasemap_close)> map(ucasemap_open("", 0, &status),
                                                           &ucasemap_close);
  // If ICU cannot open a case map, the text comes back without lowering but still as UTF-8.
  if (U_FAILURE(status)) return std::string(utf8);
  // The first attempt allows 16 bytes of growth. On overflow ICU reports the length it needs, the
  // buffer is resized to that length, and the second attempt fits.
  std::string out(utf8.size() + 16, '\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    status = U_ZERO_ERROR;
    const int32_t written =
        ucasemap_utf8ToLower(map.get(), out.data(), static_cast<int32_t>(out.size()), utf8.data(),
                             static_cast<int32_t>(utf8.size()), &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
      out.assign(static_cast<size_t>(written), '\0');
      continue;
    }
    if (U_FAILURE(status)) return std::string(utf8);
    out.resize(static_cast<size_t>(written));
    return out;
  }
  return std::string(utf8);
}

bool startsWith(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && text.substr(0, prefix.size()) == prefix;
}

bool endsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

std::string osErrorText(int errorNumber) {
  // The generic category formats through the C library's thread-safe
  // strerror, whichever form of it the platform has.
  return std::generic_category().message(errorNumber);
}

}  // namespace skvo::core

/*
 * Encodes and strictly decodes base64 in the standard alphabet. readAsset uses the encoder to
 * build data URLs for pictures, and the router uses the decoder on the file pieces the page sends.
 */
#include "core/base64.h"

namespace skvo::core {

std::string base64Encode(std::string_view bytes) {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  auto byteAt = [&bytes](std::size_t at) {
    return static_cast<unsigned>(static_cast<unsigned char>(bytes[at]));
  };
  // Each full three-byte group becomes four characters; "Man" packs to 0x4D616E and gives "TWFu".
  for (; i + 3 <= bytes.size(); i += 3) {
    const unsigned group = byteAt(i) << 16 | byteAt(i + 1) << 8 | byteAt(i + 2);
    out += kAlphabet[group >> 18 & 0x3F];
    out += kAlphabet[group >> 12 & 0x3F];
    out += kAlphabet[group >> 6 & 0x3F];
    out += kAlphabet[group & 0x3F];
  }
  const std::size_t rest = bytes.size() - i;
  // One or two leftover bytes are zero-filled and padded: "M" gives "TQ==" and "Ma" gives "TWE=".
  if (rest > 0) {
    const unsigned group = byteAt(i) << 16 | (rest == 2 ? byteAt(i + 1) << 8 : 0U);
    out += kAlphabet[group >> 18 & 0x3F];
    out += kAlphabet[group >> 12 & 0x3F];
    out += rest == 2 ? kAlphabet[group >> 6 & 0x3F] : '=';
    out += '=';
  }
  return out;
}

std::optional<std::string> base64Decode(std::string_view text) {
  // Padding, when present, completes the last group of four.
  const std::size_t unpadded = text.find_last_not_of('=') + 1;
  const std::size_t padding = text.size() - unpadded;
  // Padding may be at most two characters long and must complete a length that is a multiple of
  // four, so "QQ==" passes and "QQ=" fails. Text made only of "=" counts wholly as padding.
  if (padding > 0 && (padding > 2 || text.size() % 4 != 0)) return std::nullopt;
  text.remove_suffix(padding);
  // A single leftover character carries only six bits, which is less than a byte.
  if (text.size() % 4 == 1) return std::nullopt;
  auto sextet = [](char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
  };
  std::string out;
  out.reserve(text.size() / 4 * 3 + 2);
  unsigned group = 0;
  int bits = 0;
  for (const char c : text) {
    const int value = sextet(c);
    if (value < 0) return std::nullopt;
    group = group << 6 | static_cast<unsigned>(value);
    bits += 6;
    // Each time eight bits have gathered, the top ones form a byte; the older bits stay in group
    // but are masked off.
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<char>(group >> bits & 0xFF));
    }
  }
  // Bits left over from a final partial group must be zero in canonical text.
  if ((group & ((1U << bits) - 1)) != 0) return std::nullopt;
  return out;
}

}  // namespace skvo::core

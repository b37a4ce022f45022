/*
 * Test helpers that build inputs and expected outputs without using the decoders under test.
 * hexToBytes and toUtf8 produce bytes. codePoints feeds escaped, which makes failure messages
 * readable. readWhatwgIndex loads the pointer-to-code-point index files from the directory that
 * whatwgIndexPath resolves.
 */
#pragma once

// Helpers shared by the charset tests: hex input, readable escapes, the WHATWG index files
// and code point <-> UTF-8 conversions written independently of the decoders under test.

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace skvo::core::testing {

// "7a c2 a2" -> the three bytes.
inline std::string hexToBytes(std::string_view hex) {
  std::string bytes;
  std::istringstream in{std::string(hex)};
  std::string pair;
  while (in >> pair) bytes.push_back(static_cast<char>(std::stoi(pair, nullptr, 16)));
  return bytes;
}

// Picks the form by magnitude, with no range check. For example, 0x20AC gives E2, 0x80|(0x82&0x3F)
// = 82, then 0x80|0x2C = AC.
inline std::string toUtf8(std::uint32_t codePoint) {
  std::string out;
  if (codePoint < 0x80) {
    out.push_back(static_cast<char>(codePoint));
  } else if (codePoint < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
    out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
  } else if (codePoint < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
    out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
    out.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
  }
  return out;
}

// Code points of well-formed UTF-8 (the decoders' output always is).
inline std::vector<std::uint32_t> codePoints(std::string_view utf8) {
  std::vector<std::uint32_t> result;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    // The length comes from the lead byte alone; continuation bytes are not validated.
    const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    std::uint32_t codePoint = length == 1   ? lead
                              : length == 2 ? lead & 0x1F
                              : length == 3 ? lead & 0x0F
                                            : lead & 0x07;
    // Stops at the end of the input, so a truncated tail yields a partial value instead of reading
    // past the end.
    for (int k = 1; k < length && i + k < utf8.size(); ++k) {
      codePoint = (codePoint << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    }
    result.push_back(codePoint);
    i += static_cast<std::size_t>(length);
  }
  return result;
}

// Printable ASCII as is, everything else as \u{XXXX}: readable failure messages.
inline std::string escaped(std::string_view utf8) {
  std::string out;
  for (const std::uint32_t codePoint : codePoints(utf8)) {
    if (codePoint >= 0x20 && codePoint < 0x7F) {
      out.push_back(static_cast<char>(codePoint));
    } else {
      char buffer[16];
      std::snprintf(buffer, sizeof buffer, "\\u{%X}", codePoint);
      out += buffer;
    }
  }
  return out;
}

// A WHATWG index file: pointer -> code point.
inline std::map<std::uint32_t, std::uint32_t> readWhatwgIndex(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot open " + path);
  std::map<std::uint32_t, std::uint32_t> index;
  std::string line;
  while (std::getline(in, line)) {
    // Blank lines and lines starting with # are skipped.
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::uint32_t pointer = 0;
    std::string codePoint;
    // A data line holds a decimal pointer, then a hexadecimal code point. Anything after those two
    // fields is ignored.
    fields >> pointer >> codePoint;
    index[pointer] = static_cast<std::uint32_t>(std::stoul(codePoint, nullptr, 16));
  }
  return index;
}

inline std::string whatwgIndexPath(const char* name) {
  // The directory comes from the SKVO_WHATWG_INDEX_DIR macro, which must be defined at compile
  // time.
  return std::string(SKVO_WHATWG_INDEX_DIR) + "/" + name;
}

}  // namespace skvo::core::testing

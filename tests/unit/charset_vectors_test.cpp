// Runs the decoder vectors of tests/data/encoding/decoder_vectors.json (web-platform-tests,
// ExodusOSS/bytes, encoding_rs) against the decoders, honouring the file's semantics_notes:
//   - WPT/Exodus cases use TextDecoder semantics: a BOM is stripped only when it matches the
//     requested encoding; a foreign BOM is data. Run as: strip a matching BOM, bare decoder.
//   - encoding_rs cases use the Encoding Standard's decode with BOM sniffing: decodeText().
//   - ignoreBOM cases keep the BOM as U+FEFF: the bare decoder, which never strips it.
//   - fatal-only cases (expected null) must be malformed: the decoder reports errors, and for
//     UTF-8 the strict validity checks (isValidUtf8, validUtf8PrefixLength) reject them.
//   - fatal cases with fatal_error false are valid input: no error is reported.
//   - "charCodeAt(0)" cases compare only the first UTF-16 code unit of the output.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "charset_test_util.h"
#include "core/charset/charset.h"
#include "core/text_utils.h"

namespace skvo::core {
namespace {

using testing::escaped;
using testing::hexToBytes;

nlohmann::json loadVectors() {
  std::ifstream in(std::string(SKVO_TEST_DATA_DIR) + "/encoding/decoder_vectors.json");
  if (!in) return nullptr;
  return nlohmann::json::parse(in);
}

const nlohmann::json& vectors() {
  static const nlohmann::json data = loadVectors();
  return data;
}

TextEncoding encodingOf(const std::string& name) {
  if (name == "utf-8") return TextEncoding::kUtf8;
  if (name == "utf-16le") return TextEncoding::kUtf16Le;
  if (name == "utf-16be") return TextEncoding::kUtf16Be;
  if (name == "gb18030") return TextEncoding::kGb18030;
  ADD_FAILURE() << "unknown encoding " << name;
  return TextEncoding::kUtf8;
}

// The BOM that TextDecoder strips for this encoding (none for gb18030).
std::string_view matchingBom(TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::kUtf8:
      return "\xEF\xBB\xBF";
    case TextEncoding::kUtf16Le:
      return "\xFF\xFE";
    case TextEncoding::kUtf16Be:
      return "\xFE\xFF";
    case TextEncoding::kGb18030:
      return "";
  }
  return "";
}

// First UTF-16 code unit of the text (what JavaScript's charCodeAt(0) sees).
std::uint32_t firstUtf16Unit(const std::string& utf8) {
  const auto points = testing::codePoints(utf8);
  if (points.empty()) return 0xFFFFFFFF;
  const std::uint32_t first = points.front();
  return first < 0x10000 ? first : 0xD800 + ((first - 0x10000) >> 10);
}

enum class Kind { kFatalOnly, kIgnoreBom, kSniffing, kTextDecoder };

Kind kindOf(const nlohmann::json& c) {
  if (c.at("fatal_error").get<bool>()) return Kind::kFatalOnly;
  if (c.at("decoder_options").value("ignoreBOM", false)) return Kind::kIgnoreBom;
  if (c.contains("semantics")) return Kind::kSniffing;
  return Kind::kTextDecoder;
}

TEST(CharsetVectors, FileIsComplete) {
  const nlohmann::json& data = vectors();
  ASSERT_TRUE(data.is_object()) << "tests/data/encoding/decoder_vectors.json is missing";
  EXPECT_EQ(data.at("cases").size(), 644u);
  EXPECT_EQ(data.at("counts").at("total").get<int>(), 644);
}

TEST(CharsetVectors, EveryCaseAgreesWithTheDecoders) {
  const nlohmann::json& data = vectors();
  ASSERT_TRUE(data.is_object());
  std::map<Kind, int> ran;
  for (const nlohmann::json& c : data.at("cases")) {
    const int id = c.at("id").get<int>();
    const TextEncoding encoding = encodingOf(c.at("encoding").get<std::string>());
    const std::string bytes = hexToBytes(c.at("bytes").get<std::string>());
    const Kind kind = kindOf(c);
    SCOPED_TRACE("case " + std::to_string(id) + " (" + c.at("encoding").get<std::string>() + ": " +
                 c.at("bytes").get<std::string>() + ")");
    ++ran[kind];

    if (kind == Kind::kFatalOnly) {
      ASSERT_TRUE(c.at("expected").is_null());
      // A fatal decoder throws exactly when the replacement decoder has to replace something.
      std::string out;
      EXPECT_GT(decodeWithoutBom(encoding, bytes, out), 0u) << escaped(out);
      EXPECT_NE(out.find("\xEF\xBF\xBD"), std::string::npos) << escaped(out);
      if (encoding == TextEncoding::kUtf8) {
        EXPECT_FALSE(isValidUtf8(bytes));
        EXPECT_LT(validUtf8PrefixLength(bytes), bytes.size());
      }
      continue;
    }

    const std::string expected = c.at("expected").get<std::string>();
    std::string_view payload = bytes;  // TextDecoder: the bytes after a matching BOM
    const std::string_view bom = matchingBom(encoding);
    if (!bom.empty() && payload.substr(0, bom.size()) == bom) payload.remove_prefix(bom.size());
    std::string actual;
    std::size_t errors = 0;
    switch (kind) {
      case Kind::kIgnoreBom:
        errors = decodeWithoutBom(encoding, bytes, actual);
        break;
      case Kind::kSniffing: {
        DecodedText decoded = decodeText(bytes, encoding);
        errors = decoded.errors;
        actual = std::move(decoded.text);
        // The owning overload must agree with the viewing one.
        EXPECT_EQ(decodeText(std::string(bytes), 0, encoding).text, actual);
        break;
      }
      case Kind::kTextDecoder:
        errors = decodeWithoutBom(encoding, payload, actual);
        break;
      case Kind::kFatalOnly:
        break;
    }

    if (c.contains("note")) {
      // Only the first UTF-16 code unit is asserted by the source test.
      EXPECT_EQ(firstUtf16Unit(actual), firstUtf16Unit(expected))
          << "expected " << escaped(expected) << ", got " << escaped(actual);
    } else {
      EXPECT_EQ(actual, expected) << "expected " << escaped(expected) << ", got "
                                  << escaped(actual);
    }
    if (c.at("decoder_options").value("fatal", false)) {
      EXPECT_EQ(errors, 0u) << "a fatal decoder accepts this input";
    }
    // For UTF-8, "no error" and "valid" are the same thing.
    if (encoding == TextEncoding::kUtf8 && kind == Kind::kTextDecoder) {
      EXPECT_EQ(errors == 0, isValidUtf8(payload));
    }
    // Without any BOM at the start, sniffing changes nothing: decodeText agrees as well.
    const bool anyBom = bytes.rfind("\xEF\xBB\xBF", 0) == 0 || bytes.rfind("\xFF\xFE", 0) == 0 ||
                        bytes.rfind("\xFE\xFF", 0) == 0;
    if (!anyBom && kind == Kind::kTextDecoder) {
      const DecodedText decoded = decodeText(bytes, encoding);
      EXPECT_EQ(decoded.text, actual);
      EXPECT_EQ(decoded.encoding, encoding);
      EXPECT_EQ(decoded.errors, errors);
    }
  }
  EXPECT_EQ(ran[Kind::kFatalOnly], 62);
  EXPECT_EQ(ran[Kind::kIgnoreBom], 3);
  EXPECT_EQ(ran[Kind::kSniffing] + ran[Kind::kTextDecoder] + ran[Kind::kIgnoreBom] +
                ran[Kind::kFatalOnly],
            644);
}

// UTF-8 validity: the fast prefix check agrees with the project's isValidUtf8 on every input
// in the file, whole and truncated at every position.
TEST(CharsetVectors, Utf8ValidityChecksAgree) {
  const nlohmann::json& data = vectors();
  ASSERT_TRUE(data.is_object());
  for (const nlohmann::json& c : data.at("cases")) {
    const std::string bytes = hexToBytes(c.at("bytes").get<std::string>());
    for (std::size_t length = 0; length <= bytes.size(); ++length) {
      const std::string_view prefix = std::string_view(bytes).substr(0, length);
      EXPECT_EQ(validUtf8PrefixLength(prefix) == prefix.size(), isValidUtf8(prefix))
          << "case " << c.at("id") << " length " << length;
    }
  }
}

}  // namespace
}  // namespace skvo::core

#include "core/write_pieces.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>

namespace skvo::core {
namespace {

using Refusal = WritePieces::Refusal;

TEST(WritePiecesTest, ThePiecesHeldStayWithinTheBound) {
  WritePieces pieces(10);
  const std::string a = pieces.issue("/out/a.pdf", "/out/a.pdf");
  const std::string b = pieces.issue("/out/b.pdf", "/out/b.pdf");
  EXPECT_EQ(pieces.add(a, 0, "123456"), std::nullopt);
  EXPECT_EQ(pieces.add(b, 0, "1234"), std::nullopt);
  EXPECT_EQ(pieces.gatheredBytes(), 10U);

  // One byte more, by either write, is refused and drops that write's pieces.
  EXPECT_EQ(pieces.add(b, 4, "5"), Refusal::kTooLarge);
  EXPECT_EQ(pieces.gatheredBytes(), 6U);
  EXPECT_EQ(pieces.add(b, 0, ""), Refusal::kUnknownToken);

  // The last piece counts too: the whole file is held before it is written.
  const auto tooLarge = pieces.finish(a, 6, "12345");
  ASSERT_TRUE(std::holds_alternative<Refusal>(tooLarge));
  EXPECT_EQ(std::get<Refusal>(tooLarge), Refusal::kTooLarge);
  EXPECT_EQ(pieces.gatheredBytes(), 0U);

  const std::string c = pieces.issue("/out/c.pdf", "/out/c.pdf");
  EXPECT_EQ(pieces.add(c, 0, "12345"), std::nullopt);
  const auto whole = pieces.finish(c, 5, "67890");
  ASSERT_TRUE(std::holds_alternative<WritePieces::Whole>(whole));
  EXPECT_EQ(std::get<WritePieces::Whole>(whole).bytes, "1234567890");
  EXPECT_EQ(std::get<WritePieces::Whole>(whole).path, "/out/c.pdf");
  EXPECT_EQ(pieces.gatheredBytes(), 0U);
}

TEST(WritePiecesTest, AnAbandonedWriteIsDroppedWhenItsFileIsChosenAgain) {
  WritePieces pieces;
  const std::string abandoned = pieces.issue("/out/./a.pdf", "/out/a.pdf");
  const std::string other = pieces.issue("/out/b.pdf", "/out/b.pdf");
  EXPECT_EQ(pieces.add(abandoned, 0, "half an export"), std::nullopt);
  EXPECT_EQ(pieces.add(other, 0, "kept"), std::nullopt);

  const std::string next = pieces.issue("/out/a.pdf", "/out/a.pdf");
  EXPECT_EQ(pieces.gatheredBytes(), 4U);
  EXPECT_EQ(pieces.pathOf(abandoned), std::nullopt);
  EXPECT_EQ(pieces.pathOf(next), "/out/a.pdf");
  EXPECT_EQ(pieces.pathOf(other), "/out/b.pdf");
}

}  // namespace
}  // namespace skvo::core

#include "core/write_pieces.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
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
  EXPECT_EQ(pieces.add(b, 0, ""), Refusal::kSpoilt);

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
  EXPECT_FALSE(pieces.isOpen(abandoned));
  EXPECT_EQ(pieces.add(abandoned, 14, "rest"), Refusal::kReplaced);
  EXPECT_EQ(pieces.pathOf(next), "/out/a.pdf");
  EXPECT_EQ(pieces.pathOf(other), "/out/b.pdf");
}

// A page that stops sending pieces, or goes away, no longer holds room that a later export
// needs; a write that keeps sending is never cut, however long it takes in all.
TEST(WritePiecesTest, WritesThePageGaveUpOnFreeTheirBytes) {
  auto now = std::chrono::steady_clock::time_point{};
  const auto limit = std::chrono::minutes(10);
  WritePieces pieces(10, limit, [&now] { return now; });

  const std::string slow = pieces.issue("/out/slow.pdf", "/out/slow.pdf");
  for (std::uint64_t offset = 0; offset < 3; ++offset) {
    now += limit - std::chrono::seconds(1);
    ASSERT_EQ(pieces.add(slow, offset, "s"), std::nullopt) << offset;
  }
  const std::string left = pieces.issue("/out/left.pdf", "/out/left.pdf");
  ASSERT_EQ(pieces.add(left, 0, "123456"), std::nullopt);
  now += limit - std::chrono::seconds(1);
  ASSERT_EQ(pieces.add(slow, 3, "s"), std::nullopt);

  // `left` has been silent past the limit: a new export finds its room.
  now += std::chrono::seconds(2);
  const std::string next = pieces.issue("/out/next.pdf", "/out/next.pdf");
  EXPECT_EQ(pieces.gatheredBytes(), 4U);
  EXPECT_EQ(pieces.add(next, 0, "123456"), std::nullopt);
  EXPECT_EQ(pieces.add(left, 6, "7"), Refusal::kAbandoned);
  EXPECT_EQ(pieces.pathOf(left), "/out/left.pdf");

  // The page reloads: every write it began ends.
  pieces.retireAll();
  EXPECT_EQ(pieces.gatheredBytes(), 0U);
  EXPECT_EQ(pieces.add(slow, 4, "s"), Refusal::kPageGone);
  const auto late = pieces.finish(next, 6, "7");
  ASSERT_TRUE(std::holds_alternative<Refusal>(late));
  EXPECT_EQ(std::get<Refusal>(late), Refusal::kPageGone);

  const std::string once = pieces.issue("/out/once.pdf", "/out/once.pdf");
  ASSERT_TRUE(std::holds_alternative<WritePieces::Whole>(pieces.finish(once, 0, "x")));
  EXPECT_EQ(pieces.add(once, 1, "y"), Refusal::kFinished);
  EXPECT_EQ(pieces.add("w999", 0, "y"), Refusal::kUnknownToken);
}

}  // namespace
}  // namespace skvo::core

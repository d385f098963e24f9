#include "textio/record_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/memory_io.h"

namespace ringfold {
namespace {

using testsupport::MemoryByteSource;

std::vector<std::string> linesOf(const std::string& bytes, std::size_t blockSize = 8192) {
  MemoryByteSource source(bytes);
  RecordReader reader(source, blockSize);
  std::vector<std::string> lines;
  while (reader.nextLine()) lines.emplace_back(reader.line());
  EXPECT_FALSE(reader.nextLine()) << "the end is met again";
  return lines;
}

using Lines = std::vector<std::string>;

TEST(RecordReader, LineEndsCarriageReturnsAndTabs) {
  EXPECT_EQ(linesOf("a\r\nb\n"), (Lines{"a", "b"}));
  EXPECT_EQ(linesOf("a\nb\n"), linesOf("a\r\nb\r\n"));
  EXPECT_EQ(linesOf("a\rb\rc\r"), (Lines{"abc"}));
  EXPECT_EQ(linesOf("\n\n"), (Lines{"", ""}));
  EXPECT_EQ(linesOf("Year\tTur\n"), (Lines{"Year    Tur"}));
  EXPECT_EQ(linesOf("12345678\tX\n"), (Lines{"12345678        X"}));
  EXPECT_EQ(linesOf("\t\n"), (Lines{"        "}));
  EXPECT_EQ(linesOf("ab\r\tc\n"), (Lines{"ab      c"}));
  EXPECT_EQ(linesOf(std::string("a\0b\n", 4)), (Lines{std::string("a\0b", 3)}));
}

TEST(RecordReader, LastLineWithoutLineFeedIsKeptWhenItHoldsACharacter) {
  EXPECT_EQ(linesOf("a\nlast"), (Lines{"a", "last"}));
  EXPECT_EQ(linesOf("a\n\r"), (Lines{"a"}));
  EXPECT_EQ(linesOf(""), (Lines{}));
  EXPECT_EQ(linesOf("a\n\t"), (Lines{"a", "        "}));
}

TEST(RecordReader, LinesSpanTransferBlocks) {
  const std::string bytes = "abcdefghij\nkl\r\n\tmnopqrstuvw\n";
  const Lines expected{"abcdefghij", "kl", "        mnopqrstuvw"};
  for (std::size_t block : {0u, 1u, 2u, 3u, 4u, 7u, 8192u}) {
    EXPECT_EQ(linesOf(bytes, block), expected) << "block size " << block;
  }
  const std::string longLine(100000, 'x');
  EXPECT_EQ(linesOf(longLine + "\n" + longLine, 8192), (Lines{longLine, longLine}));
}

}  // namespace
}  // namespace ringfold

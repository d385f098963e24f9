#include "textio/record_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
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

// A file's lines: a carriage return alone ends a line as a line feed does, CR LF is one line
// end, also where the two fall into two transfer blocks; in both forms of a line.
TEST(RecordReader, CarriageReturnsAloneEndTheLinesOfAFile) {
  const std::pair<std::string, Lines> cases[] = {
      {"a\rb\rc\r", {"a", "b", "c"}},
      {"a\rb\r\nc", {"a", "b", "c"}},
      {"a\r\rb\n", {"a", "", "b"}},
      {"a\r\r\nb\r\n\r\n", {"a", "", "b", ""}},
      {"Year\tTur\r1967\t1\r", {"Year    Tur", "1967    1"}},
      {"\r\n\r", {"", ""}},
      {"ab\rcd", {"ab", "cd"}},
  };
  for (const auto& [bytes, expected] : cases) {
    for (const std::size_t block :
         {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{8192}}) {
      for (const RecordReader::Form form :
           {RecordReader::Form::Expanded, RecordReader::Form::NumbersOnly}) {
        MemoryByteSource source(bytes);
        RecordReader reader(source, block);
        reader.endLinesAtLoneCarriageReturns();
        Lines lines;
        while (reader.nextLine(form)) lines.emplace_back(reader.line());
        Lines wanted = expected;
        if (form == RecordReader::Form::NumbersOnly) {
          for (std::string& line : wanted) {
            if (line == "Year    Tur") line = "Year\tTur";
            if (line == "1967    1") line = "1967\t1";
          }
        }
        EXPECT_EQ(lines, wanted) << "block " << block;
        EXPECT_EQ(reader.lineNumber(), static_cast<std::int64_t>(wanted.size()));
      }
    }
  }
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

// A source that hands out at most `chunk` bytes a read, counts its reads, and fails with
// SourceFailed on the first read at or after byte `failAt` (never reading past it).
struct SourceFailed {};

class ChunkedSource : public ByteSource {
 public:
  static constexpr std::size_t NoFailure = SIZE_MAX;
  explicit ChunkedSource(std::string bytes, std::size_t chunk = SIZE_MAX,
                         std::size_t failAt = NoFailure)
      : bytes_(std::move(bytes)), chunk_(chunk), failAt_(failAt) {}
  std::size_t readBlock(char* buffer, std::size_t capacity) override {
    ++reads;
    if (position_ >= failAt_) throw SourceFailed{};
    const std::size_t limit = std::min(bytes_.size(), failAt_);
    const std::size_t count = std::min({capacity, chunk_, limit - position_});
    std::memcpy(buffer, bytes_.data() + position_, count);
    position_ += count;
    return count;
  }
  int reads = 0;

 private:
  std::string bytes_;
  std::size_t chunk_;
  std::size_t failAt_;
  std::size_t position_ = 0;
};

// Lines of letters, their lengths running through `lengths`, the last without a line feed
// when `lastEnded` is false.
std::string numberedLines(std::initializer_list<std::size_t> lengths, bool lastEnded = true) {
  std::string bytes;
  char letter = 'a';
  for (const std::size_t length : lengths) {
    bytes.append(length, letter);
    bytes += '\n';
    letter = letter == 'z' ? 'a' : static_cast<char>(letter + 1);
  }
  if (!lastEnded && !bytes.empty()) bytes.pop_back();
  return bytes;
}

// Where each line of `bytes` starts, the end of the bytes last.
std::vector<std::size_t> lineStarts(const std::string& bytes) {
  std::vector<std::size_t> starts{0};
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\n') starts.push_back(i + 1);
  }
  if (starts.back() != bytes.size()) starts.push_back(bytes.size());
  return starts;
}

// Reads `bytes` mixing the ways a threaded reader takes them: each round a readAhead, a few
// whole lines passed over, a read beyond the block (every round but each third), and a few
// lines taken by nextLine; with `reserved`, room for bulk reading of that many bytes made in
// the second round (bytes read beyond then held) and twice as many in the fourth. Every view,
// line, position and line number must be what the bytes themselves say, and every line must
// come once, in order.
void expectMixedReadingExact(const std::string& bytes, std::size_t capacity, std::size_t chunk,
                             std::size_t reserved = 0) {
  SCOPED_TRACE("capacity " + std::to_string(capacity) + ", chunk " + std::to_string(chunk) +
               ", reserved " + std::to_string(reserved));
  ChunkedSource source(bytes, chunk);
  RecordReader reader(source, 7);
  const std::vector<std::size_t> starts = lineStarts(bytes);
  const auto lineCount = static_cast<std::int64_t>(starts.size() - 1);
  std::int64_t line = 0;  // lines consumed
  for (int round = 0; line < lineCount; ++round) {
    ASSERT_LT(round, 10000) << "no progress";
    const std::size_t at = starts[static_cast<std::size_t>(line)];
    if (reserved > 0 && (round == 1 || round == 3)) reader.reserveBulk(reserved * (round / 2 + 1));
    const std::string_view ahead = reader.readAhead(capacity);
    ASSERT_EQ(ahead, std::string_view(bytes).substr(at, capacity)) << "round " << round;
    const auto whole = static_cast<std::int64_t>(std::count(ahead.begin(), ahead.end(), '\n'));
    const std::int64_t passed = std::min<std::int64_t>(round % 3, whole);
    reader.passOver(starts[static_cast<std::size_t>(line + passed)] - at, passed);
    line += passed;
    ASSERT_EQ(reader.position(), starts[static_cast<std::size_t>(line)]);
    ASSERT_EQ(reader.lineNumber(), line);
    if (round % 3 != 2) reader.readBeyond(capacity);
    ASSERT_EQ(reader.position(), starts[static_cast<std::size_t>(line)]);
    for (int k = 0; k < (round + 1) % 3 && line < lineCount; ++k) {
      const auto form = k % 2 == 0 ? RecordReader::Form::Expanded : RecordReader::Form::NumbersOnly;
      ASSERT_TRUE(reader.nextLine(form));
      const std::size_t begin = starts[static_cast<std::size_t>(line)];
      const std::size_t end = starts[static_cast<std::size_t>(line) + 1];
      const std::size_t length = end - begin - (bytes[end - 1] == '\n' ? 1 : 0);
      ++line;
      ASSERT_EQ(reader.line(), std::string_view(bytes).substr(begin, length)) << "line " << line;
      ASSERT_EQ(reader.lineNumber(), line);
      ASSERT_EQ(reader.position(), end);
    }
  }
  EXPECT_FALSE(reader.nextLine());
  EXPECT_TRUE(reader.sourceEnded());
  EXPECT_EQ(reader.readAhead(capacity), "");
  EXPECT_EQ(reader.position(), bytes.size());
  EXPECT_EQ(reader.lineNumber(), lineCount);
}

// Lines that cross the boundary of the blocks, and rests of a block (a line of 40 bytes in a
// block of 16) longer than the room kept before the bytes read beyond it.
TEST(RecordReader, ReadingAheadAndBeyondKeepsEveryByteInOrder) {
  const std::vector<std::string> inputs = {
      numberedLines({3, 0, 5, 1, 9, 2, 2, 14, 0, 0, 7, 3, 3, 3, 11, 4, 6}),
      numberedLines({40, 1, 40, 2, 17, 16, 15, 33, 1}),
      numberedLines({5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}, false),
      numberedLines({300, 2, 1, 700, 4}, false),
  };
  for (const std::string& bytes : inputs) {
    for (const std::size_t capacity : {1u, 2u, 5u, 16u, 64u, 4096u}) {
      for (const std::size_t chunk : {3u, 1000u}) {
        expectMixedReadingExact(bytes, capacity, chunk);
        expectMixedReadingExact(bytes, capacity, chunk, 4 * capacity);
      }
    }
  }
}

// What is left of the block goes before the bytes read beyond it: into the room kept for it
// (5 bytes left, blocks of 42), or copied when it is larger (5 bytes left, blocks of 25).
TEST(RecordReader, ReadingAheadTakesTheBytesReadBeyondWithoutReadingAgain) {
  const std::string bytes = numberedLines({9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9});  // 11 lines of 10
  for (const std::size_t capacity : {25u, 45u}) {
    SCOPED_TRACE("capacity " + std::to_string(capacity));
    ChunkedSource source(bytes);
    RecordReader reader(source);
    ASSERT_TRUE(reader.nextLine());
    EXPECT_EQ(reader.readAhead(capacity), bytes.substr(10, capacity));
    const std::size_t passed = (capacity / 10) * 10;
    reader.passOver(passed, static_cast<std::int64_t>(capacity / 10));
    reader.readBeyond(capacity);
    const int reads = source.reads;
    EXPECT_EQ(reader.readAhead(capacity), bytes.substr(10 + passed, capacity));
    EXPECT_EQ(source.reads, reads) << "the block and the bytes beyond held all";
    EXPECT_EQ(reader.position(), 10 + passed);
    EXPECT_EQ(reader.lineNumber(), 1 + static_cast<std::int64_t>(capacity / 10));
    ASSERT_TRUE(reader.nextLine());
    EXPECT_EQ(reader.line(), bytes.substr(10 + passed, 9));
  }
}

TEST(RecordReader, TheEndOfTheSourceInsideTheBytesReadBeyond) {
  const std::string bytes = numberedLines({9, 9, 4}, false);  // 24 bytes
  {
    ChunkedSource source(bytes);
    RecordReader reader(source);
    EXPECT_EQ(reader.readAhead(16), bytes.substr(0, 16));
    reader.passOver(10, 1);
    reader.readBeyond(16);
    EXPECT_FALSE(reader.sourceEnded()) << "the block does not hold all that is left";
    EXPECT_EQ(reader.readAhead(16), bytes.substr(10));
    EXPECT_TRUE(reader.sourceEnded());
    reader.passOver(10, 1);
    ASSERT_TRUE(reader.nextLine());
    EXPECT_EQ(reader.line(), "cccc");
    EXPECT_EQ(reader.lineNumber(), 3);
    EXPECT_FALSE(reader.nextLine());
  }
  {
    // The source ends right after the block: nothing read beyond, and the block is all.
    ChunkedSource source(bytes);
    RecordReader reader(source);
    EXPECT_EQ(reader.readAhead(24), bytes);
    EXPECT_FALSE(reader.sourceEnded());
    reader.readBeyond(24);
    EXPECT_TRUE(reader.sourceEnded());
    EXPECT_EQ(reader.readAhead(24), bytes);
  }
}

// Lines before the failure of the source are delivered, bytes read beyond the block included;
// the failure comes where a plain reading of lines meets it, and only there.
TEST(RecordReader, AFailureOfTheSourceIsRaisedWhereTheLinesMeetIt) {
  const std::string bytes = numberedLines({9, 9, 9, 9, 9, 9});  // 6 lines of 10 bytes
  for (const std::size_t failAt : {0u, 5u, 10u, 15u, 20u, 29u, 30u, 31u, 45u, 59u}) {
    SCOPED_TRACE("failure at byte " + std::to_string(failAt));
    std::int64_t plainLines = 0;
    {
      ChunkedSource source(bytes, 4, failAt);
      RecordReader plain(source, 4);
      EXPECT_THROW(
          {
            while (plain.nextLine()) ++plainLines;
          },
          SourceFailed);
    }
    EXPECT_EQ(plainLines, static_cast<std::int64_t>(failAt / 10));
    ChunkedSource source(bytes, 4, failAt);
    RecordReader reader(source, 4);
    if (failAt == 0) {
      EXPECT_THROW(reader.readAhead(20), SourceFailed) << "nothing to give";
      continue;
    }
    // The block ends at the failure or holds 20 bytes; what is read beyond it stops there too.
    const std::string_view ahead = reader.readAhead(20);
    EXPECT_EQ(ahead, bytes.substr(0, std::min<std::size_t>(failAt, 20)));
    const auto whole = static_cast<std::int64_t>(std::count(ahead.begin(), ahead.end(), '\n'));
    reader.passOver(static_cast<std::size_t>(whole) * 10, whole);
    EXPECT_NO_THROW(reader.readBeyond(20));
    std::int64_t lines = whole;
    EXPECT_THROW(
        {
          while (reader.nextLine()) {
            ++lines;
            EXPECT_EQ(reader.position(), static_cast<std::uint64_t>(lines) * 10);
          }
        },
        SourceFailed);
    EXPECT_EQ(lines, plainLines);
    EXPECT_EQ(reader.lineNumber(), plainLines);
  }
}

TEST(RecordReader, AFailureBeyondTheBlockWaitsForTheBlockToBeUsed) {
  const std::string bytes = numberedLines({9, 9, 9, 9, 9, 9});
  ChunkedSource source(bytes, SIZE_MAX, 25);
  RecordReader reader(source);
  EXPECT_EQ(reader.readAhead(20), bytes.substr(0, 20));
  EXPECT_NO_THROW(reader.readBeyond(20));
  // The lines of the block and the 5 bytes read beyond it before the failure come first.
  EXPECT_EQ(reader.readAhead(20), bytes.substr(0, 20));
  reader.passOver(20, 2);
  EXPECT_EQ(reader.readAhead(20), bytes.substr(20, 5));
  EXPECT_THROW(reader.nextLine(), SourceFailed);
}

}  // namespace
}  // namespace ringfold

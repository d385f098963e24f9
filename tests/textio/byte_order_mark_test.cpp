/*
 * Checks that ByteOrderMarkSource gives the same text from raw bytes whatever the block sizes
 * below and above it. A source that serves a few bytes at a time, and can fail at a chosen byte,
 * feeds the decoder, which is read until it returns 0 or throws. The cases cover marked and
 * unmarked input, malformed UTF-16, input larger than one read, and a failure in mid-file.
 */
#include "textio/byte_order_mark.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace ringfold {
namespace {

// A type of its own lets EXPECT_THROW tell the planned failure from any other exception.
struct ReadFailed {};

// Raw bytes served at most `step` at a time, as a file may deliver them; a read at byte `failAt`
// fails with ReadFailed.
class SteppedSource final : public ByteSource {
 public:
  SteppedSource(std::string bytes, std::size_t step, std::size_t failAt = std::string::npos)
      : bytes_(std::move(bytes)), step_(step), failAt_(failAt) {}
  std::size_t readBlock(char* buffer, std::size_t capacity) override {
    if (position_ == failAt_) throw ReadFailed{};
    // A block never crosses failAt, so the bytes before it are delivered first and the next read
    // throws. Because position_ passes neither the size nor failAt, the subtraction cannot wrap.
    // With the default npos no read fails, and at the end the count is 0.
    const std::size_t count =
        std::min({capacity, step_, std::min(bytes_.size(), failAt_) - position_});
    std::memcpy(buffer, bytes_.data() + position_, count);
    position_ += count;
    return count;
  }

 private:
  std::string bytes_;
  std::size_t step_;
  std::size_t failAt_;
  std::size_t position_ = 0;
};

std::string textOf(const std::string& raw, std::size_t step, std::size_t capacity) {
  SteppedSource source(raw, step);
  ByteOrderMarkSource text(source);
  std::string out;
  std::string block(capacity, '\0');
  for (;;) {
    const std::size_t count = text.readBlock(block.data(), block.size());
    // Zero means the end of the text, so the decoder must not return it merely because it has so
    // far taken in only part of a mark or character.
    if (count == 0) break;
    out.append(block.data(), count);
  }
  return out;
}

TEST(ByteOrderMarkSource, GivesTheTextTheFileHolds) {
  using namespace std::string_literals;
  struct Case {
    const char* what;
    std::string raw;
    std::string text;
  };
  // The s suffix keeps the NUL bytes, at which a plain literal converted to a string would stop.
  // Some literals are split because a hex escape takes in every hex digit that follows: an A or B
  // right after it would become part of the escape.
  const Case cases[] = {
      {"no mark", "Year\tA\r\n", "Year\tA\r\n"},
      {"no mark, two bytes", "\xFF\x41", "\xFF\x41"},
      {"UTF-8 mark dropped", "\xEF\xBB\xBFYear\n", "Year\n"},
      {"UTF-8 mark alone", "\xEF\xBB\xBF", ""},
      {"little-endian", "\xFF\xFEY\0e\0a\0r\0\t\0\r\0\n\0"s, "Year\t\r\n"},
      {"big-endian", "\xFE\xFF\0Y\0e\0a\0r\0\n"s, "Year\n"},
      {"a character below 256 is its byte", "\xFF\xFE\xE4\0"s, "\xE4"},
      {"any other character is ?", "\xFF\xFE\x3B\x04\x41\0"s, "?A"},
      {"a surrogate pair is one ?", "\xFF\xFE\x3D\xD8\x00\xDE\x41\0"s, "?A"},
      {"a lone high surrogate", "\xFF\xFE\x3D\xD8\x41\0"s, "?A"},
      {"a high surrogate at the end", "\xFF\xFE\x41\0\x3D\xD8"s, "A?"},
      {"a lone low surrogate", "\xFF\xFE\x00\xDE\x41\0"s, "?A"},
      {"an odd last byte", "\xFF\xFE\x41\0\x42"s, "A?"},
      {"a mark alone", "\xFF\xFE", ""},
      {"a Ctrl-Z and a NUL are characters", "\xFF\xFE\x1A\0\0\0"s, "\x1A\0"s},
      {"a zero-width space is its UTF-8 bytes",
       "\xFF\xFE"
       "A\0\x0B\x20x\0"s,
       "A\xE2\x80\x8Bx"},
      {"a word joiner, big-endian", "\xFE\xFF\x20\x60\0B"s,
       "\xE2\x81\xA0"
       "B"},
      {"a byte-order mark inside the text", "\xFF\xFE\n\0\xFF\xFEY\0"s, "\n\xEF\xBB\xBFY"},
  };
  for (const Case& c : cases) {
    // Raw steps of 1 and 3 split marks, code units and surrogate pairs between blocks. Capacities
    // of 1 and 2 are smaller than the three bytes some characters become, so their output must
    // carry over to the next read.
    for (const std::size_t step : {std::size_t{1}, std::size_t{3}, std::size_t{8192}}) {
      for (const std::size_t capacity : {std::size_t{1}, std::size_t{2}, std::size_t{8192}}) {
        EXPECT_EQ(textOf(c.raw, step, capacity), c.text)
            << c.what << ", raw step " << step << ", capacity " << capacity;
      }
    }
  }
}

TEST(ByteOrderMarkSource, DecodesFilesLargerThanItsBlock) {
  std::string plain;
  // 5000 lines of 9 characters make 45000 bytes of text and 90002 raw bytes, far more than one
  // read of 8192. The odd step of 7 used below also cuts code units in half.
  for (int k = 0; k < 5000; ++k) plain += "1901\t0.5\n";
  std::string raw = "\xFF\xFE";
  for (char c : plain) {
    raw += c;
    raw += '\0';
  }
  EXPECT_EQ(textOf(raw, 8192, 8192), plain);
  EXPECT_EQ(textOf(raw, 7, 8192), plain);
}

// A file that fails after `failAt` raw bytes (served 3 at a time): the characters
// before the failure come out, whatever the size of the reads, and the next read fails.
TEST(ByteOrderMarkSource, GivesTheCharactersBeforeAFailureOfTheFile) {
  using namespace std::string_literals;
  const std::string raw = "\xFF\xFEY\0e\0a\0r\0\n\0"s;
  // The failure falls right after the mark (2), inside a character (3 and 7), and at the full
  // length of the raw bytes (12), where it takes the place of the normal end.
  for (const std::size_t failAt :
       {std::size_t{2}, std::size_t{3}, std::size_t{7}, std::size_t{12}}) {
    for (const std::size_t capacity : {std::size_t{1}, std::size_t{4}, std::size_t{8192}}) {
      SteppedSource source(raw, 3, failAt);
      ByteOrderMarkSource text(source);
      std::string out;
      std::string block(capacity, '\0');
      EXPECT_THROW(
          {
            for (;;) out.append(block.data(), text.readBlock(block.data(), block.size()));
          },
          ReadFailed);
      // Two bytes belong to the mark and two to each character, and a half-read character is
      // dropped: a failure at 7 leaves (7 - 2) / 2 = 2 characters, "Ye", and one at 12 leaves all
      // five.
      EXPECT_EQ(out, std::string("Year\n").substr(0, (failAt - 2) / 2))
          << "failure at " << failAt << ", capacity " << capacity;
    }
  }
}

}  // namespace
}  // namespace ringfold

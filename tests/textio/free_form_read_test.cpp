#include "textio/free_form_read.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "support/memory_io.h"

namespace ringfold {
namespace {

using testsupport::MemoryByteSource;

// Items of a read, spelled by letters: i integer, r real, l logical, t text of 8 characters.
// Before the read every item holds a marker value, so an unchanged item shows as that marker:
// integer 77, real 77, logical -1, text "........".
struct Items {
  explicit Items(const std::string& kinds) : kinds(kinds) {
    integers.assign(kinds.size(), 77);
    reals.assign(kinds.size(), 77.0f);
    logicals.assign(kinds.size(), -1);
    texts.assign(kinds.size(), std::string(8, '.'));
    for (std::size_t k = 0; k < kinds.size(); ++k) {
      switch (kinds[k]) {
        case 'i':
          list.push_back(ReadItem::integer(integers[k]));
          break;
        case 'r':
          list.push_back(ReadItem::real(reals[k]));
          break;
        case 'l':
          list.push_back(ReadItem::logical(logicals[k]));
          break;
        default:
          list.push_back(ReadItem::text({texts[k].data(), texts[k].size()}));
          break;
      }
    }
  }

  std::string shown() const {
    std::string out;
    for (std::size_t k = 0; k < kinds.size(); ++k) {
      if (k > 0) out += ' ';
      switch (kinds[k]) {
        case 'i':
          out += std::to_string(integers[k]);
          break;
        case 'r': {
          const float v = reals[k];
          char text[40];
          if (std::isnan(v)) {
            std::snprintf(text, sizeof text, "nan:%08x", std::bit_cast<std::uint32_t>(v));
          } else {
            std::snprintf(text, sizeof text, "%.9g", static_cast<double>(v));
          }
          out += text;
          break;
        }
        case 'l':
          out += logicals[k] == 1 ? "T" : logicals[k] == 0 ? "F" : "-1";
          break;
        default:
          out += "[" + texts[k] + "]";
          break;
      }
    }
    return out;
  }

  std::string kinds;
  std::vector<std::int32_t> integers;
  std::vector<float> reals;
  std::vector<std::int32_t> logicals;
  std::vector<std::string> texts;
  std::vector<ReadItem> list;
};

const char* outcomeName(ReadOutcome outcome) {
  switch (outcome) {
    case ReadOutcome::Ok:
      return "ok";
    case ReadOutcome::EndOfFile:
      return "eof";
    case ReadOutcome::Error:
      return "error";
  }
  return "?";
}

struct ReadCase {
  const char* input;
  const char* kinds;
  const char* outcome;
  const char* items;
};

void expectReads(const ReadCase& c) {
  MemoryByteSource bytes(c.input);
  RecordReader reader(bytes);
  Items items(c.kinds);
  const ReadOutcome outcome = readFreeForm(reader, items.list);
  EXPECT_STREQ(outcomeName(outcome), c.outcome) << "input [" << c.input << "]";
  EXPECT_EQ(items.shown(), c.items) << "input [" << c.input << "] as " << c.kinds;
}

TEST(FreeFormRead, ConsoleIntegerAnswers) {
  const ReadCase cases[] = {
      {"4\n", "i", "ok", "4"},
      {"  4  \n", "i", "ok", "4"},
      {"4 5\n", "i", "ok", "4"},
      {"4,5\n", "i", "ok", "4"},
      {"+4\n", "i", "ok", "4"},
      {"\n   \n\t\n4\n", "i", "ok", "4"},
      {",\n", "i", "ok", "77"},
      {"/\n", "i", "ok", "77"},
      {"4.0\n", "i", "error", "77"},
      {"four\n", "i", "error", "77"},
      {"1e3\n", "i", "error", "77"},
      {"-\n", "i", "ok", "0"},
      {"-12\n", "i", "ok", "-12"},
      {"4294967297\n", "i", "ok", "1"},
      {"2147483648\n", "i", "ok", "-2147483648"},
      {"", "i", "eof", "77"},
      {"\n\n", "i", "eof", "77"},
  };
  for (const ReadCase& c : cases) expectReads(c);
}

TEST(FreeFormRead, RealTokens) {
  const ReadCase cases[] = {
      {"1\n", "r", "ok", "1"},
      {".5\n", "r", "ok", "0.5"},
      {"5.\n", "r", "ok", "5"},
      {"1e3 1E3 1d3 1.0+3 1.5e+3 1.5D3\n", "rrrrrr", "ok", "1000 1000 1000 1000 1500 1500"},
      {"1.5.3 1Q3 E5 . + -\n", "rrrrrr", "ok", "1.5 1 0 0 0 -0"},
      {"-99.999\n", "r", "ok", "-99.9990005"},
      {"1.5e 2.5- 3d+\n", "rrr", "ok", "1.5 2.5 3"},
      {"NA nan -nan Inf -infinity\n", "rrrrr", "ok",
       "nan:7fffffff nan:7fffffff nan:ffffffff inf -inf"},
      {"abc\n", "r", "error", "77"},
      {"'1'\n", "r", "error", "77"},
      {"1e99999 -1e99999 1e-99999 0e400\n", "rrrr", "ok", "inf -inf 0 0"},
      // Beyond the largest single by less than half a unit still rounds to it.
      {"3.4028235e38 3.4028235677e38 3.4028236e38\n", "rrr", "ok",
       "3.40282347e+38 3.40282347e+38 inf"},
      {"1.4e-45 1e-46\n", "rr", "ok", "1.40129846e-45 0"},
      // A 20th digit that would overflow the 64-bit mantissa raises the exponent instead.
      {"18446744075000000000\n", "r", "ok", "1.84467441e+19"},
      {"12345678901234567890123 0.000000000000000000000012345678901234567890\n", "rr", "ok",
       "1.23456794e+22 1.23456787e-23"},
  };
  for (const ReadCase& c : cases) expectReads(c);
}

TEST(FreeFormRead, SeparatorsNullValuesAndSlash) {
  const ReadCase cases[] = {
      // Values continue on the next lines; an empty cell between tabs simply vanishes.
      {"1 2\n\n3\n", "rrr", "ok", "1 2 3"},
      {"1970\t\t5\n1971\t6\n", "rrr", "ok", "1970 5 1971"},
      {"1,,3\n", "rrr", "ok", "1 77 3"},
      {",5\n", "rr", "ok", "77 5"},
      {"1, ,3\n", "rrr", "ok", "1 77 3"},
      {"1 , 2\n", "rr", "ok", "1 2"},
      // A comma first on a line after a value that ended at its line end is its separator...
      {"5\n,6\n", "rr", "ok", "5 6"},
      {"5\n,\n6\n", "rr", "ok", "5 6"},
      {"5\n,,6\n", "rrr", "ok", "5 77 6"},
      // ...but after a value followed by blanks it is a null value.
      {"5  \n,6\n", "rrr", "ok", "5 77 6"},
      // After that separator comma, a slash is the first character of a value.
      {"1 1.0\n,/ 2.0\n", "rrr", "error", "1 1 77"},
      {"A\n,/B\n", "tt", "ok", "[A       ] [/B      ]"},
      {"1 2 /3\n", "rrr", "ok", "1 2 77"},
      {"1/\n", "rr", "ok", "1 77"},
      {"n/a 5\n", "rr", "ok", "nan:7fffffff 77"},
      {"1\n", "rr", "eof", "1 77"},
      {"1 x 3\n", "rrr", "error", "1 77 77"},
      // A last line without a line feed is still read.
      {"1 2", "rr", "ok", "1 2"},
      {"1 2\r\n", "rr", "ok", "1 2"},
  };
  for (const ReadCase& c : cases) expectReads(c);
}

TEST(FreeFormRead, RepeatForms) {
  const ReadCase cases[] = {
      {"1970 3*25.5\n", "rrrr", "ok", "1970 25.5 25.5 25.5"},
      {"2*,5\n", "rrr", "ok", "77 77 5"},
      {"4*/ 9\n", "rrrrr", "ok", "77 77 77 77 77"},
      {"0*1 2\n", "rr", "ok", "1 2"},
      {"1*1 2\n", "rr", "ok", "1 2"},
      {"2* 7 8\n", "rrr", "ok", "7 7 8"},
      {"2*ab cd\n", "ttt", "ok", "[ab      ] [ab      ] [cd      ]"},
      {"ab*5\n", "r", "error", "77"},
      {"ab*5\n", "t", "ok", "[ab*5    ]"},
      {"*5\n", "r", "error", "77"},
      {"3*1\n", "rr", "ok", "1 1"},
      {"2*3*5 6\n", "rrrr", "ok", "5 5 5 6"},
  };
  for (const ReadCase& c : cases) expectReads(c);
}

TEST(FreeFormRead, TextsAndLogicals) {
  const ReadCase cases[] = {
      {"Year\tTur\tTOR\tFOR\n", "tttt", "ok", "[Year    ] [Tur     ] [TOR     ] [FOR     ]"},
      {"ABCDEFGHIJ\n", "t", "ok", "[ABCDEFGH]"},
      {"Tree ring\n", "tt", "ok", "[Tree    ] [ring    ]"},
      {"'Tree ring' x\n", "tt", "ok", "[Tree rin] [x       ]"},
      {"'it''s' \"a\"\"b\"\n", "tt", "ok", "[it's    ] [a\"b     ]"},
      {"'' x\n", "tt", "ok", "[        ] [x       ]"},
      {"'ab\ncd' e\n", "tt", "ok", "[abcd    ] [e       ]"},
      {"'ab'cd\n", "tt", "ok", "[ab      ] [cd      ]"},
      {"'ab' , x\n", "tt", "ok", "[ab      ] [x       ]"},
      {"'ab\n", "t", "eof", "[........]"},
      {"a\nb\n", "t", "ok", "[a       ]"},
      {"T t .TRUE. true .t\n", "lllll", "ok", "T T T T T"},
      {"F .false. yes no 1 X\n", "llllll", "ok", "F F F F F F"},
      {"'T'\n", "l", "ok", "F"},
  };
  for (const ReadCase& c : cases) expectReads(c);
}

TEST(FreeFormRead, EveryReadStartsOnAFreshLine) {
  MemoryByteSource bytes("4 5\n7\n");
  RecordReader reader(bytes);
  std::int32_t first = 0;
  std::int32_t second = 0;
  ASSERT_EQ(readFreeForm(reader, std::array{ReadItem::integer(first)}), ReadOutcome::Ok);
  ASSERT_EQ(readFreeForm(reader, std::array{ReadItem::integer(second)}), ReadOutcome::Ok);
  EXPECT_EQ(first, 4);
  EXPECT_EQ(second, 7);
  EXPECT_EQ(readFreeForm(reader, std::array{ReadItem::integer(second)}), ReadOutcome::EndOfFile);
  EXPECT_EQ(readFreeForm(reader, std::array{ReadItem::integer(second)}), ReadOutcome::EndOfFile);
}

}  // namespace
}  // namespace ringfold

namespace ringfold {
namespace {

const char* kindName(LineReadResult::Kind kind) {
  switch (kind) {
    case LineReadResult::Kind::Ok:
      return "ok";
    case LineReadResult::Kind::EndOfFile:
      return "eof";
    case LineReadResult::Kind::WrongCount:
      return "count";
    case LineReadResult::Kind::Null:
      return "null";
    case LineReadResult::Kind::Error:
      return "error";
    case LineReadResult::Kind::NotFinite:
      return "not finite";
    case LineReadResult::Kind::NotWhole:
      return "not whole";
    case LineReadResult::Kind::Blank:
      return "blank";
  }
  return "?";
}

// What the data-row read of the first line with a value gave: "ok", or the problem with its
// item or, for a wrong count, the values found.
std::string describeRow(const LineReadResult& r) {
  std::string text = kindName(r.kind);
  if (r.kind == LineReadResult::Kind::WrongCount) text.append(" ").append(std::to_string(r.found));
  if (r.item > 0) text.append(" at ").append(std::to_string(r.item));
  return text;
}

// One table of separator cases, each read by every route: the general read of three reals,
// the data-row read (one line, every problem told) and both through transfer blocks of every
// size. Where the data row reads, it must give the values of the general read.
struct SeparatorCase {
  const char* input;
  const char* generalOutcome;
  const char* generalItems;
  const char* row;
};

constexpr SeparatorCase SeparatorCases[] = {
    {"1 2 3", "ok", "1 2 3", "ok"},
    {"1\t2\t\t3", "ok", "1 2 3", "ok"},
    {"1,2,3", "ok", "1 2 3", "ok"},
    {"1 , 2 ,3", "ok", "1 2 3", "ok"},
    {"  1 2 3  ", "ok", "1 2 3", "ok"},
    {"1,2,3,", "ok", "1 2 3", "ok"},                   // a comma that ends a line only separates
    {"1 2 3 / 4 5", "ok", "1 2 3", "not whole at 4"},  // a slash would leave the row unread
    {"1,,3", "ok", "1 77 3", "null at 2"},
    {",1,2", "ok", "77 1 2", "null at 1"},
    {"1 2 /", "ok", "1 2 77", "not whole at 3"},   // the slash is a cell of its own
    {"1/2 3", "ok", "1 77 77", "not whole at 1"},  // the slash belongs to the cell of 1
    {"1 2* 3", "ok", "1 3 3", "not whole at 2"},   // a repeat form's value stands in its cell
    {"1 2*/", "ok", "1 77 77", "not whole at 2"},  // the slash is in the cell of 2*
    {"3*5", "ok", "5 5 5", "ok"},
    {"2*5,7", "ok", "5 5 7", "ok"},
    {"1 2*,", "ok", "1 77 77", "null at 2"},
    {"4*5", "ok", "5 5 5", "count 4"},
    {"1 2 3 4", "ok", "1 2 3", "count 4"},
    {"1 2 3 4*9", "ok", "1 2 3", "count 7"},
    {"1 2 3,,", "ok", "1 2 3", "count 4"},
    {"1 2 3 2*", "ok", "1 2 3", "count 5"},  // a repeat form without its value counts r
    {"1 2", "eof", "1 2 77", "count 2"},
    {"1 2 3*", "eof", "1 2 77", "count 2"},
    {"1 2\n3", "ok", "1 2 3", "count 2"},
    {"1 2\n,3", "ok", "1 2 3", "count 2"},        // the comma belongs to the separator after 2
    {"1 2 \n,3", "ok", "1 2 77", "count 2"},      // after blanks the comma is a null value
    {"1 2\n,/ 3", "error", "1 2 77", "count 2"},  // "/" is the first character of a value
    {"\n  \n1 2 3", "ok", "1 2 3", "ok"},
    {"1 '2' 3", "error", "1 77 77", "error at 2"},
    {"1 abc 3", "error", "1 77 77", "error at 2"},
    {"1 NA 3", "ok", "1 nan:7fffffff 3", "not finite at 2"},
    {"1 -inf 3", "ok", "1 -inf 3", "not finite at 2"},
    {"1 1e39 3", "ok", "1 inf 3", "not finite at 2"},
    {"1 abc", "error", "1 77 77", "error at 2"},
    {"1 1.5.3 3", "ok", "1 1.5 3", "not whole at 2"},  // read in part: no number of a row
    {"1 E5 3", "ok", "1 0 3", "not whole at 2"},
    {"1,2.5,3*1.25-", "ok", "1 2.5 1.25", "not whole at 3"},
    {"1 1.5+1 3", "ok", "1 15 3", "ok"},
    {"", "eof", "77 77 77", "eof"},
};

TEST(FreeFormRead, SeparatorsAgreeOnEveryRoute) {
  for (const SeparatorCase& c : SeparatorCases) {
    for (const std::size_t block : {std::size_t{1}, std::size_t{3}, std::size_t{8192}}) {
      const std::string where =
          std::string("input [") + c.input + "], block " + std::to_string(block);
      {
        MemoryByteSource bytes(c.input);
        RecordReader reader(bytes, block);
        Items items("rrr");
        EXPECT_STREQ(outcomeName(readFreeForm(reader, items.list)), c.generalOutcome) << where;
        EXPECT_EQ(items.shown(), c.generalItems) << where;
      }
      MemoryByteSource bytes(c.input);
      RecordReader reader(bytes, block);
      Items items("rrr");
      const LineReadResult row = readDataRow(reader, items.reals, -99.999f);
      EXPECT_EQ(describeRow(row), c.row) << where;
      if (row.kind == LineReadResult::Kind::Ok) {
        EXPECT_EQ(items.shown(), c.generalItems) << where;
      }
    }
  }
}

// Rows are read line by line, whatever the blocks: each row's line number counts every line
// of the source, blank lines included.
TEST(FreeFormRead, DataRowsTellTheirLineNumbers) {
  const std::string bytes = "1967\t28.1089\t-99.999\r\n\n  \n1968  2\r7.5\t1\n1969,2,3\n4 5 6";
  const std::vector<std::pair<std::int64_t, std::vector<float>>> expected{
      {1, {1967.0f, 28.1089f, -99.999f}},
      {4, {1968.0f, 27.5f, 1.0f}},
      {5, {1969.0f, 2.0f, 3.0f}},
      {6, {4.0f, 5.0f, 6.0f}}};
  for (std::size_t block : {1u, 2u, 3u, 5u, 8u, 13u, 8192u}) {
    MemoryByteSource source(bytes);
    RecordReader reader(source, block);
    for (const auto& [line, values] : expected) {
      std::vector<float> read(3, 77.0f);
      const LineReadResult row = readDataRow(reader, read, -99.999f);
      ASSERT_EQ(row.kind, LineReadResult::Kind::Ok) << "block size " << block;
      EXPECT_EQ(row.line, line) << "block size " << block;
      EXPECT_EQ(read, values) << "block size " << block;
    }
    std::vector<float> beyond(3, 77.0f);
    EXPECT_EQ(readDataRow(reader, beyond, -99.999f).kind, LineReadResult::Kind::EndOfFile);
  }
}

// A row's cells that repeat the characters of its first short cell of the frequent value take
// that value unread; every other cell is read, and the row reads as it does with no frequent
// value. The remembered characters include the blank after them, so a longer cell that starts
// with them, the same cell before another blank and another spelling of the value are read.
TEST(FreeFormRead, PlainRowsTakeRepeatedCellsOfTheFrequentValue) {
  struct Case {
    const char* line;
    float frequent;
    std::vector<float> expected;  // empty: not a plain row
  };
  const std::vector<Case> cases{
      {"1001\t-99.999\t-99.999\t1.5\t-99.999\t-99.999",
       -99.999f,
       {1001.0f, -99.999f, -99.999f, 1.5f, -99.999f, -99.999f}},
      {"1001\t-99.999\t-99.9991\t-99.999 \t-99.99\t-99.999",
       -99.999f,
       {1001.0f, -99.999f, -99.9991f, -99.999f, -99.99f, -99.999f}},
      {"1001\t-99.9990\t-99.999\t-99.999\t-99.9990\t2",
       -99.999f,
       {1001.0f, -99.999f, -99.999f, -99.999f, -99.999f, 2.0f}},
      {"0\t0\t-0\t00\t0\t0.0\t0\t0", 0.0f, {0.0f, 0.0f, -0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
      {"1001\t-99.999\t-99.999\t-99.999x\t1\t2\t3", -99.999f, {}},
      {"1001\t-99.999\t-99.999\t-99.999,1\t2\t3", -99.999f, {}},
      {"1001\t-99.999\t-99.999\t-99.999", -99.999f, {}},  // one cell short
  };
  for (const Case& c : cases) {
    const std::size_t count = c.expected.empty() ? 6 : c.expected.size();
    for (const float frequent : {c.frequent, std::nanf("")}) {
      std::vector<float> read(count, 77.0f);
      const bool plain = readPlainRow(c.line, read, frequent);
      EXPECT_EQ(plain, !c.expected.empty()) << c.line;
      if (!plain) continue;
      for (std::size_t k = 0; k < count; ++k) {
        EXPECT_EQ(std::bit_cast<std::uint32_t>(read[k]),
                  std::bit_cast<std::uint32_t>(c.expected[k]))
            << c.line << ", cell " << k + 1 << (std::isnan(frequent) ? "" : ", frequent value");
      }
    }
  }
}

// Title lines: one text per item on one line; a quoted text may run over a line end and the
// line told is the one where the title line starts.
TEST(FreeFormRead, TextsOnOneLine) {
  struct TextCase {
    const char* input;
    const char* row;
    const char* texts;
  };
  constexpr TextCase cases[] = {
      {"Year\tTur\tTOR", "ok", "Year    Tur     TOR     "},
      {"\n\nYear 'Tree 1' B", "ok", "Year    Tree 1  B       "},
      {"Year 'Tree\n 1' B", "ok", "Year    Tree 1  B       "},
      {"Year Tree 1 B", "count 4", ""},
      {"Year A", "count 2", ""},
      {"Year,,B", "null at 2", ""},
      {"Year A /", "null at 3", ""},
      {"Year '' B", "blank at 2", ""},
      {"Year A B ,/C", "ok", "Year    A       B       "},
      {"Year A B 'open", "count 4", ""},
  };
  for (const TextCase& c : cases) {
    MemoryByteSource bytes(c.input);
    RecordReader reader(bytes, 3);
    FreeFormRead read(reader);
    std::string texts(24, '.');
    const LineReadResult result = read.textsOnOneLine(texts, 8);
    EXPECT_EQ(describeRow(result), c.row) << "input [" << c.input << "]";
    if (result.kind == LineReadResult::Kind::Ok) {
      EXPECT_EQ(texts, c.texts) << "input [" << c.input << "]";
      EXPECT_EQ(result.line, c.input[0] == '\n' ? 3 : 1) << "input [" << c.input << "]";
    }
  }
}

}  // namespace
}  // namespace ringfold

namespace ringfold {
namespace {

// A console answer holds its one value and nothing more: after it only blanks and the one comma
// or slash that may end it; a null value alone keeps the value before.
TEST(FreeFormRead, AnAnswerIsOneValueAlone) {
  struct AnswerCase {
    const char* typed;
    bool alone;
    std::int32_t value;  // 7 before the answer
  };
  constexpr AnswerCase Cases[] = {
      {"4", true, 4},       {" 4 ", true, 4},  {"4,", true, 4},   {"4 ,  ", true, 4},
      {"4/", true, 4},      {"4 / ", true, 4}, {",", true, 7},    {"/", true, 7},
      {"\n  \n4", true, 4}, {"1*4", true, 4},  {"4 5", false, 4}, {"4,5", false, 4},
      {"4,,", false, 4},    {",5", false, 7},  {"2*4", false, 4}, {"4/5", false, 4},
  };
  for (const AnswerCase& c : Cases) {
    MemoryByteSource bytes(c.typed);
    RecordReader reader(bytes);
    FreeFormRead read(reader);
    std::int32_t value = 7;
    bool alone = !c.alone;
    std::string_view line;
    EXPECT_EQ(read.answer(ReadItem::integer(value), alone, line), ReadOutcome::Ok) << c.typed;
    EXPECT_EQ(alone, c.alone) << c.typed;
    EXPECT_EQ(value, c.value) << c.typed;
  }
  for (const char* partial : {"1.5.3", "1Q3", "-", ".", "E5", "1.2-"}) {
    MemoryByteSource bytes(partial);
    RecordReader reader(bytes);
    FreeFormRead read(reader);
    float value = 0.0f;
    bool alone = true;
    std::string_view line;
    EXPECT_EQ(read.answer(ReadItem::real(value), alone, line), ReadOutcome::Ok) << partial;
    EXPECT_FALSE(alone) << partial;
    EXPECT_EQ(line, partial);
  }
}

TEST(FreeFormRead, TrueOrFalseKnowsTFAndNOnly) {
  struct LogicalCase {
    const char* typed;
    bool known;
    std::int32_t value;
  };
  constexpr LogicalCase Cases[] = {
      {"T", true, 1},    {"t", true, 1},       {".TRUE.", true, 1}, {"  .t", true, 1},
      {"F", true, 0},    {".false.", true, 0}, {"no", true, 0},     {"N", true, 0},
      {"\nF", true, 0},  {"yes", false, 0},    {"Y", false, 0},     {"1", false, 0},
      {"0", false, 0},   {"X", false, 0},      {",", false, 0},     {"/", false, 0},
      {"2*T", false, 0}, {"1*T", false, 0},    {"'T'", false, 0},   {"..T", false, 0},
  };
  for (const LogicalCase& c : Cases) {
    MemoryByteSource bytes(c.typed);
    RecordReader reader(bytes);
    FreeFormRead read(reader);
    std::int32_t value = 0;
    bool known = !c.known;
    std::string_view line;
    EXPECT_EQ(read.trueOrFalse(value, known, line), ReadOutcome::Ok) << c.typed;
    EXPECT_EQ(known, c.known) << c.typed;
    if (c.known) {
      EXPECT_EQ(value, c.value) << c.typed;
    }
  }
}

}  // namespace
}  // namespace ringfold

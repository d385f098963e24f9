// Free-form reading of arbitrary bytes. The first bytes choose a list of items (integers, reals,
// logicals, texts of several lengths) and a small transfer block size; the rest is the line
// source. The source is read again and again with the same list until it ends, three ways that
// must agree item for item:
//   - with branches, through 8192-byte transfer blocks;
//   - with branches, through tiny blocks (lines, tabs and carriage returns across blocks);
//   - without branches from the console of a run, where the first failed read ends the run with
//     the fatal report for that outcome.
// A list made only of reals is also read row by row by readDataRow, through both block sizes,
// which must agree with each other; a row it reads must hold the values that the general read
// gives for that line alone, and a row it refuses as unreadable must fail the general read too.
// The large blocks take one of a few frequent values (whose cells are remembered by their
// characters), the tiny blocks none, so that the rows also tell that remembering changes nothing.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "support/memory_io.h"
#include "textio/free_form_read.h"
#include "textio/io_session.h"
#include "textio/record_reader.h"

namespace {

using ringfold::ReadItem;
using ringfold::ReadOutcome;

// Each read of a source ends on a fresh line, so a source of many lines gives as many reads;
// beyond this count the reads are no longer compared.
constexpr std::size_t MaxReads = 2000;
constexpr std::size_t MaxItems = 12;
constexpr std::array<std::size_t, 8> TextLengths = {1, 2, 3, 5, 8, 13, 50, 80};
// Values that data rows may be told are frequent; a not-a-number, which no cell reads as, is
// the same as none.
constexpr std::array<float, 8> FrequentValues = {-99.999f, 0.0f,   1.0f,  -1.0f,
                                                 -9999.0f, 0.001f, 12.5f, 100.0f};
const float NoFrequentValue = std::numeric_limits<float>::quiet_NaN();
constexpr std::size_t MaxTextLength = 80;

using MemorySource = ringfold::testsupport::MemoryByteSource;

struct ItemKind {
  ReadItem::Kind kind;
  std::size_t length;  // cppcheck-suppress unusedStructMember
};

// The variables of one list of items, each item with its own storage, filled with values that
// no conversion is likely to give, so that an item left unchanged shows.
class Items {
 public:
  explicit Items(std::span<const ItemKind> kinds)
      : integers_(kinds.size()), reals_(kinds.size()), texts_(kinds.size() * MaxTextLength, '#') {
    for (std::size_t i = 0; i < kinds.size(); ++i) {
      integers_[i] = static_cast<std::int32_t>(0x5A5A0000u + i);
      reals_[i] = -12345.5f - static_cast<float>(i);
      switch (kinds[i].kind) {
        case ReadItem::Kind::Integer:
          list_.push_back(ReadItem::integer(integers_[i]));
          break;
        case ReadItem::Kind::Logical:
          list_.push_back(ReadItem::logical(integers_[i]));
          break;
        case ReadItem::Kind::Real:
          list_.push_back(ReadItem::real(reals_[i]));
          break;
        case ReadItem::Kind::Text:
          list_.push_back(
              ReadItem::text(std::span<char>(texts_.data() + i * MaxTextLength, kinds[i].length)));
          break;
      }
    }
  }
  Items(const Items&) = delete;
  Items& operator=(const Items&) = delete;

  std::span<const ReadItem> list() const { return list_; }
  std::span<float> reals() { return reals_; }

  // Every item's bytes, floats bit for bit.
  std::string snapshot() const {
    std::string bytes(reinterpret_cast<const char*>(integers_.data()),
                      integers_.size() * sizeof(std::int32_t));
    bytes.append(reinterpret_cast<const char*>(reals_.data()), reals_.size() * sizeof(float));
    bytes.append(texts_);
    return bytes;
  }

 private:
  std::vector<std::int32_t> integers_;
  std::vector<float> reals_;
  std::string texts_;
  std::vector<ReadItem> list_;
};

struct ReadResult {
  ReadOutcome outcome;
  std::string items;
  bool operator==(const ReadResult&) const = default;
};

// Reads with branches until the source ends (or MaxReads reads), going on after an error.
std::vector<ReadResult> readWithBranches(std::string_view bytes, std::size_t blockSize,
                                         std::span<const ItemKind> kinds) {
  MemorySource source{std::string(bytes)};
  ringfold::RecordReader reader(source, blockSize);
  Items items(kinds);
  std::vector<ReadResult> results;
  while (results.size() < MaxReads) {
    const ReadOutcome outcome = ringfold::readFreeForm(reader, items.list());
    results.push_back({outcome, items.snapshot()});
    if (outcome == ReadOutcome::EndOfFile) break;
  }
  return results;
}

struct RowResult {
  ringfold::LineReadResult result;
  std::string line;
  std::vector<float> reals;
  bool operator==(const RowResult& other) const {
    return result.kind == other.result.kind && result.line == other.result.line &&
           result.item == other.result.item && result.found == other.result.found &&
           line == other.line &&
           std::memcmp(reals.data(), other.reals.data(), reals.size() * sizeof(float)) == 0;
  }
};

// Data rows until the source ends (or MaxReads rows), going on after a refused row.
std::vector<RowResult> readDataRows(std::string_view bytes, std::size_t blockSize,
                                    std::size_t count, float frequent) {
  MemorySource source{std::string(bytes)};
  ringfold::RecordReader reader(source, blockSize);
  std::vector<RowResult> rows;
  while (rows.size() < MaxReads) {
    std::vector<float> reals(count);
    for (std::size_t i = 0; i < count; ++i) reals[i] = -12345.5f - static_cast<float>(i);
    const ringfold::LineReadResult result = ringfold::readDataRow(reader, reals, frequent);
    if (result.kind == ringfold::LineReadResult::Kind::EndOfFile) break;
    rows.push_back({result, std::string(reader.line()), std::move(reals)});
  }
  return rows;
}

// The general read of one line alone agrees with the data-row read of it.
void checkRowAgainstGeneralRead(const RowResult& row, std::size_t count) {
  using Kind = ringfold::LineReadResult::Kind;
  if (row.result.kind != Kind::Ok && row.result.kind != Kind::Error) return;
  MemorySource source{row.line + "\n"};
  ringfold::RecordReader reader(source);
  std::vector<float> reals(count);
  for (std::size_t i = 0; i < count; ++i) reals[i] = -12345.5f - static_cast<float>(i);
  std::vector<ReadItem> items;
  for (float& each : reals) items.push_back(ReadItem::real(each));
  const ReadOutcome outcome = ringfold::readFreeForm(reader, items);
  if (row.result.kind == Kind::Error) {
    RINGFOLD_FUZZ_CHECK(outcome == ReadOutcome::Error, row.line);
    return;
  }
  RINGFOLD_FUZZ_CHECK(outcome == ReadOutcome::Ok, row.line);
  RINGFOLD_FUZZ_CHECK(std::memcmp(reals.data(), row.reals.data(), count * sizeof(float)) == 0,
                      row.line);
}

std::string describe(const std::vector<ReadResult>& results) {
  std::string text;
  for (const ReadResult& r : results) {
    text += r.outcome == ReadOutcome::Ok ? "ok" : r.outcome == ReadOutcome::Error ? "error" : "eof";
    text += " [";
    for (unsigned char c : r.items) {
      static constexpr char Hex[] = "0123456789abcdef";
      text += Hex[c >> 4];
      text += Hex[c & 15];
    }
    text += "]\n";
  }
  return text;
}

// The same reads from the console of a run, without branches.
void checkConsoleReads(std::string_view bytes, std::span<const ItemKind> kinds,
                       const std::vector<ReadResult>& expected) {
  std::istringstream in{std::string(bytes)};
  std::ostringstream out;
  std::ostringstream err;
  ringfold::IoSession io(in, out, err);
  Items items(kinds);
  std::vector<std::string> snapshots;
  const int status = io.run([&](ringfold::IoSession& session) {
    while (snapshots.size() < MaxReads) {
      session.read(ringfold::ConsoleUnit, items.list());
      snapshots.push_back(items.snapshot());
    }
    session.stop(" ");
  });

  std::size_t okReads = 0;
  while (okReads < expected.size() && expected[okReads].outcome == ReadOutcome::Ok) ++okReads;
  RINGFOLD_FUZZ_CHECK(out.str().empty(), out.str());
  RINGFOLD_FUZZ_CHECK(snapshots.size() == okReads, describe(expected));
  for (std::size_t i = 0; i < okReads; ++i) {
    RINGFOLD_FUZZ_CHECK(snapshots[i] == expected[i].items, describe(expected));
  }
  if (okReads == expected.size()) {
    // Every compared read succeeded: the run was stopped after MaxReads reads.
    RINGFOLD_FUZZ_CHECK(status == 0 && err.str().empty(), err.str());
    return;
  }
  const ReadResult& failed = expected[okReads];
  RINGFOLD_FUZZ_CHECK(items.snapshot() == failed.items, describe(expected));
  const std::string message = failed.outcome == ReadOutcome::EndOfFile
                                  ? "Attempt to read past end of file"
                                  : "Illegal character in numeric input";
  RINGFOLD_FUZZ_CHECK(status == -1, err.str());
  RINGFOLD_FUZZ_CHECK(
      err.str() == "? KELDRIX Runtime Error:\n? " + message + "\n? READ(UNIT=*,...\n", err.str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t itemCount = 1 + data[0] % MaxItems;
  const std::size_t smallBlock = 1 + data[1] % 32;
  if (size < 2 + itemCount) return 0;
  std::vector<ItemKind> kinds;
  bool onlyReals = true;
  for (std::size_t i = 0; i < itemCount; ++i) {
    const std::uint8_t b = data[2 + i];
    ItemKind kind{ReadItem::Kind::Text, TextLengths[(b >> 2) % TextLengths.size()]};
    switch (b & 3) {
      case 0:
        kind.kind = ReadItem::Kind::Integer;
        break;
      case 1:
        kind.kind = ReadItem::Kind::Real;
        break;
      case 2:
        kind.kind = ReadItem::Kind::Logical;
        break;
      default:
        break;
    }
    onlyReals = onlyReals && kind.kind == ReadItem::Kind::Real;
    kinds.push_back(kind);
  }
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 2 + itemCount,
                               size - 2 - itemCount);

  const std::vector<ReadResult> large =
      readWithBranches(bytes, ringfold::RecordReader::TransferBlockSize, kinds);
  const std::vector<ReadResult> small = readWithBranches(bytes, smallBlock, kinds);
  RINGFOLD_FUZZ_CHECK(large == small, describe(large) + "--- small blocks ---\n" + describe(small));
  if (onlyReals) {
    const float frequent = FrequentValues[data[1] >> 5];
    const std::vector<RowResult> rows =
        readDataRows(bytes, ringfold::RecordReader::TransferBlockSize, itemCount, frequent);
    RINGFOLD_FUZZ_CHECK(rows == readDataRows(bytes, smallBlock, itemCount, NoFrequentValue),
                        "data rows by block");
    for (const RowResult& row : rows) checkRowAgainstGeneralRead(row, itemCount);
  }
  checkConsoleReads(bytes, kinds, large);
  return 0;
}

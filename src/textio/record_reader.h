#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>

namespace ringfold {

// A source of bytes for a record reader: the console or an open file.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Reads up to `capacity` bytes into `buffer`; 0 at the end of the source. A failure ends the
  // run with the fatal I/O error report.
  virtual std::size_t readBlock(char* buffer, std::size_t capacity) = 0;
};

// Cuts a byte source into lines: a line feed ends a line, a carriage return is dropped wherever
// it stands, a tab becomes blanks up to the next multiple of 8 columns. Lines have no length
// limit. A last line without a line feed is still delivered when it holds a character, so the
// last row of a file is never lost. Once the end has been met, every further request meets it.
class RecordReader {
 public:
  // How a line is handed out. A line read only for numbers may keep its tabs: a tab separates
  // values exactly like the blanks it would become, and a number holds no blank, so the values
  // are the same while the line needs no copy when it lies within one transfer block.
  enum class Form { Expanded, NumbersOnly };

  static constexpr std::size_t TransferBlockSize = 8192;
  static constexpr int TabWidth = 8;

  explicit RecordReader(ByteSource& source, std::size_t blockSize = TransferBlockSize);

  // From now on a carriage return that no line feed follows ends a line, as a line feed does
  // (a file saved with carriage returns alone); CR LF stays one line end. For files, not for
  // the console.
  void endLinesAtLoneCarriageReturns() { loneReturnsEndLines_ = true; }

  // Takes the next line; false at the end of the source.
  bool nextLine(Form form = Form::Expanded);
  // The current line; valid until the next call of nextLine.
  std::string_view line() const { return lineView_; }
  // While on, each line is also kept as its bytes were, tabs kept (carriage returns still
  // dropped): for the checks of a line whose tabs mean more than blanks, the title line.
  void keepRawLines(bool on) {
    keepRaw_ = on;
    raw_.clear();
  }
  // The current line's bytes with its tabs, while keepRawLines is on.
  std::string_view rawLine() const { return raw_; }
  // The number of the current line in its source, counted from 1 (blank lines included).
  std::int64_t lineNumber() const { return lineNumber_; }

  // Bulk reading of whole lines, for a reader that cuts lines itself. readAhead makes the next
  // `capacity` bytes of the source (fewer only at its end, or before a failure of the source)
  // lie unconsumed in one block, which grows the first time, and gives them; the current line is
  // no longer valid. passOver then consumes the first `bytes` of them, which hold `lines` whole
  // lines ended by line feeds, as nextLine would have; the next nextLine starts after them.
  std::string_view readAhead(std::size_t capacity);
  void passOver(std::size_t bytes, std::int64_t lines);
  // Reads up to `capacity` bytes of the source, those that follow the block readAhead filled,
  // into a second block (allocated the first time), leaving the first block untouched: other
  // threads may read what readAhead gave meanwhile. It reads nothing while bytes it read are
  // still held. The next readAhead or nextLine takes these bytes, after what is left of the
  // first block, before it reads the source again. A failure of the source here is kept and
  // raised only where those bytes run out and more are needed, as the reading of lines would
  // have met it; so is one in readAhead after some bytes were read.
  void readBeyond(std::size_t capacity);
  // Makes room at once for readAhead and readBeyond of up to `capacity` bytes, so that their
  // blocks are allocated once at their largest instead of anew each time they grow: fresh
  // memory costs a page fault for each of its pages, every time.
  void reserveBulk(std::size_t capacity);
  // True once the source has met its end: what readAhead gave is then all that is left.
  bool sourceEnded() const { return atEnd_; }
  // The bytes of the source consumed so far.
  std::uint64_t position() const { return blockOffset_ + blockPos_; }

 private:
  // Append bytes to the line without their carriage returns, tabs expanded to blanks or kept.
  void append(Form form, const char* begin, const char* end);
  void appendExpandingTabs(const char* begin, const char* end);
  void appendKeepingTabs(const char* begin, const char* end);
  void reserveLine(std::size_t needed);
  // The bytes of the block from blockPos_ on, followed by the bytes read beyond them, come to
  // lie together in the block; with more than `capacity` bytes read beyond, only what fits.
  void takeBytesReadBeyond(std::size_t capacity);
  // Moves the unconsumed bytes to the block's start, growing it to hold `capacity` bytes.
  void moveToFront(std::size_t capacity);
  bool holdsBytesReadBeyond() const { return beyondEnd_ > beyondBegin_; }
  // A failure kept from an earlier read of the source, raised now.
  [[noreturn]] void raiseKeptFailure();

  ByteSource& source_;
  std::size_t blockSize_;
  std::unique_ptr<char[]> block_;
  std::size_t blockPos_ = 0;
  std::size_t blockEnd_ = 0;
  // The position in the source of the block's first byte, modulo 2^64: a block that took the
  // second one's place starts with headroom, which may stand before the source's first byte.
  std::uint64_t blockOffset_ = 0;
  bool atEnd_ = false;
  // The second block: bytes of the source that follow the first block's lie in
  // [beyondBegin_, beyondEnd_), with room before them for what is left of the first block.
  std::unique_ptr<char[]> beyond_;
  std::size_t beyondSize_ = 0;
  std::size_t beyondBegin_ = 0;
  std::size_t beyondEnd_ = 0;
  bool beyondMetEnd_ = false;  // the source ended right after the bytes read beyond
  // A failure of the source that follows every byte held (both blocks), raised when more bytes
  // are needed.
  std::exception_ptr keptFailure_;
  std::unique_ptr<char[]> line_;
  std::size_t lineCapacity_ = 0;
  std::size_t lineLength_ = 0;
  std::string_view lineView_;
  std::int64_t lineNumber_ = 0;
  bool loneReturnsEndLines_ = false;
  bool keepRaw_ = false;
  std::string raw_;
  // The last line ended at a carriage return that was the last byte of its block: a line feed
  // that starts the next block belongs to that line end.
  bool lineFeedMayFollow_ = false;
};

}  // namespace ringfold

// Records kept in a record buffer reach the next sink as if delivered to it directly, whether
// that sink takes them one by one or as one piece of bytes.

#include "textio/record_buffer.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "support/memory_io.h"

namespace ringfold {
namespace {

using testsupport::MemorySink;

// A sink that takes record bytes in one piece and keeps every call's bytes apart.
class PieceSink final : public RecordSink {
 public:
  void deliverRecord(std::string_view chars, bool endRecord) override {
    bytes.append(chars);
    if (endRecord) bytes.append(RecordEndBytes);
    ++records;
  }
  bool takesRecordBytes() const override { return true; }
  void deliverRecordBytes(std::string_view piece) override {
    bytes.append(piece);
    ++pieces;
  }
  std::string bytes;
  int records = 0;
  int pieces = 0;
};

void deliverSample(RecordSink& sink) {
  sink.deliverRecord("S1001      1967   251   266", true);
  sink.deliverRecord("", true);
  sink.deliverRecord("open ", false);
  sink.deliverRecord("record", true);
}

TEST(RecordBuffer, HandsOnTheBytesOfTheRecordsDeliveredDirectly) {
  MemorySink direct;
  deliverSample(direct);

  RecordBuffer buffer;
  deliverSample(buffer);
  MemorySink oneByOne;
  buffer.handOn(oneByOne);
  EXPECT_EQ(oneByOne.bytes, direct.bytes);

  deliverSample(buffer);  // emptied by the hand-on, used again
  PieceSink inOnePiece;
  buffer.handOn(inOnePiece);
  EXPECT_EQ(inOnePiece.bytes, direct.bytes);
  EXPECT_EQ(inOnePiece.pieces, 1);
  EXPECT_EQ(inOnePiece.records, 0);

  buffer.handOn(inOnePiece);  // nothing held: an empty piece
  EXPECT_EQ(inOnePiece.bytes, direct.bytes);
}

}  // namespace
}  // namespace ringfold

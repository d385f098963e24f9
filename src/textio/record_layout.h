#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "textio/invariant.h"
#include "textio/record_sink.h"

namespace ringfold {

// One step of a record layout. Layouts are constant tables of steps, walked by LayoutWrite.
struct LayoutStep {
  enum class Kind {
    Literal,         // text
    Blanks,          // count
    MoveToColumn,    // count = column, counting from 1
    RecordEnd,       // count records ended
    OpenRecord,      // the last record of the write is delivered without record end bytes
    TextField,       // all bytes of a text value
    TextFieldWidth,  // width
    IntegerField,    // width
    FixedField,      // width, places
    RepeatedGroup,   // count, group (a repeat count of one step is a group of one)
  };
  Kind kind;
  int count = 0;
  int width = 0;
  int places = 0;
  std::string_view text;
  std::span<const LayoutStep> group;

  bool isField() const {
    return kind == Kind::TextField || kind == Kind::TextFieldWidth || kind == Kind::IntegerField ||
           kind == Kind::FixedField;
  }
};

using RecordLayout = std::span<const LayoutStep>;

// The steps of a layout. A count, column or width out of its range is a mistake in the table:
// checked, so that a constant table with one does not compile.
namespace layout {
constexpr LayoutStep literal(std::string_view text) {
  return {LayoutStep::Kind::Literal, 0, 0, 0, text, {}};
}
constexpr LayoutStep blanks(int n) {
  RINGFOLD_CHECK(n >= 0);
  return {LayoutStep::Kind::Blanks, n, 0, 0, {}, {}};
}
constexpr LayoutStep moveToColumn(int n) {
  RINGFOLD_CHECK(n >= 1);
  return {LayoutStep::Kind::MoveToColumn, n, 0, 0, {}, {}};
}
constexpr LayoutStep recordEnd(int n = 1) {
  RINGFOLD_CHECK(n >= 0);
  return {LayoutStep::Kind::RecordEnd, n, 0, 0, {}, {}};
}
constexpr LayoutStep openRecord() {
  return {LayoutStep::Kind::OpenRecord, 0, 0, 0, {}, {}};
}
constexpr LayoutStep textField() {
  return {LayoutStep::Kind::TextField, 0, 0, 0, {}, {}};
}
constexpr LayoutStep textField(int w) {
  RINGFOLD_CHECK(w >= 1);
  return {LayoutStep::Kind::TextFieldWidth, 0, w, 0, {}, {}};
}
constexpr LayoutStep integerField(int w) {
  RINGFOLD_CHECK(w >= 1);
  return {LayoutStep::Kind::IntegerField, 0, w, 0, {}, {}};
}
constexpr LayoutStep fixedField(int w, int d) {
  RINGFOLD_CHECK(w >= 1 && d >= 0);
  return {LayoutStep::Kind::FixedField, 0, w, d, {}, {}};
}
constexpr LayoutStep group(int n, std::span<const LayoutStep> steps) {
  RINGFOLD_CHECK(n >= 0);
  return {LayoutStep::Kind::RepeatedGroup, n, 0, 0, {}, steps};
}
}  // namespace layout

// A value handed to a layout or a free-form line.
struct OutputValue {
  enum class Kind { Text, Integer, Real };
  Kind kind;
  std::string_view text;
  std::int32_t integer = 0;
  float real = 0.0f;

  static OutputValue of(std::string_view t) { return {Kind::Text, t, 0, 0.0f}; }
  static OutputValue of(const char* t) { return {Kind::Text, t, 0, 0.0f}; }
  static OutputValue of(std::int32_t i) { return {Kind::Integer, {}, i, 0.0f}; }
  static OutputValue of(float r) { return {Kind::Real, {}, 0, r}; }
};

// One write through a record layout. Values may be added in pieces; the bytes are the same as
// when all are given at once. Records that end on the way are delivered when they end, the last
// one when the write ends.
class LayoutWrite {
 public:
  LayoutWrite(RecordSink& sink, RecordLayout layout);
  LayoutWrite(const LayoutWrite&) = delete;
  LayoutWrite& operator=(const LayoutWrite&) = delete;

  LayoutWrite& add(const OutputValue& value);
  LayoutWrite& add(std::initializer_list<OutputValue> values);
  // Walks on through the steps that need no value, up to the next field or the end of the
  // layout, and delivers the current record.
  void end();

 private:
  struct Frame {
    std::span<const LayoutStep> steps;
    std::size_t index;
    int remaining;
  };

  // Carries out steps that take no value; true when the walk stands at a field step.
  bool advanceToField();
  void restart();
  void putField(const LayoutStep& step, const OutputValue& value);
  void writeChars(std::string_view chars);
  void endRecord(bool withRecordEnd);

  RecordSink& sink_;
  RecordLayout layout_;
  std::vector<Frame> frames_;
  std::string record_;
  std::size_t writePos_ = 0;
  bool openRecord_ = false;
  bool hasField_;
};

// Writes the whole layout with all its values at once.
void writeLayout(RecordSink& sink, RecordLayout layout, std::initializer_list<OutputValue> values);

}  // namespace ringfold

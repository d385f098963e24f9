#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>

#include "textio/invariant.h"
#include "textio/record_sink.h"

namespace ringfold {

// One step of a record layout. Layouts are constant tables of steps, walked by writeLayout.
struct LayoutStep {
  enum class Kind {
    Literal,         // text
    Blanks,          // count
    RecordEnd,       // count records ended
    OpenRecord,      // the last record of the write is delivered without record end bytes
    TextField,       // all bytes of a text value
    TextFieldWidth,  // width
    IntegerField,    // width
    FixedField,      // width, places
  };
  Kind kind;
  int count = 0;
  int width = 0;
  int places = 0;
  std::string_view text;

  bool isField() const {
    return kind == Kind::TextField || kind == Kind::TextFieldWidth || kind == Kind::IntegerField ||
           kind == Kind::FixedField;
  }
};

using RecordLayout = std::span<const LayoutStep>;

// The steps of a layout. A count or width out of its range is a mistake in the table: checked,
// so that a constant table with one does not compile.
namespace layout {
constexpr LayoutStep literal(std::string_view text) {
  return {LayoutStep::Kind::Literal, 0, 0, 0, text};
}
constexpr LayoutStep blanks(int n) {
  RINGFOLD_CHECK(n >= 0);
  return {LayoutStep::Kind::Blanks, n, 0, 0, {}};
}
constexpr LayoutStep recordEnd(int n = 1) {
  RINGFOLD_CHECK(n >= 0);
  return {LayoutStep::Kind::RecordEnd, n, 0, 0, {}};
}
constexpr LayoutStep openRecord() {
  return {LayoutStep::Kind::OpenRecord, 0, 0, 0, {}};
}
constexpr LayoutStep textField() {
  return {LayoutStep::Kind::TextField, 0, 0, 0, {}};
}
constexpr LayoutStep textField(int w) {
  RINGFOLD_CHECK(w >= 1);
  return {LayoutStep::Kind::TextFieldWidth, 0, w, 0, {}};
}
constexpr LayoutStep integerField(int w) {
  RINGFOLD_CHECK(w >= 1);
  return {LayoutStep::Kind::IntegerField, 0, w, 0, {}};
}
constexpr LayoutStep fixedField(int w, int d) {
  RINGFOLD_CHECK(w >= 1 && d >= 0);
  return {LayoutStep::Kind::FixedField, 0, w, d, {}};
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

// Writes the layout with its values: the steps up to the first field without a value (or to the
// end), each field taking the next value. More values than fields end the record and start the
// layout again. Blanks appear only where something is written after them.
void writeLayout(RecordSink& sink, RecordLayout layout, std::initializer_list<OutputValue> values);

}  // namespace ringfold

#include "textio/record_layout.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "textio/output_fields.h"

namespace ringfold {

namespace {

// One write through a record layout: the record being made, the step the walk stands at, and
// whether the last record is delivered without its record end.
class LayoutWrite {
 public:
  LayoutWrite(RecordSink& sink, RecordLayout layout)
      : sink_(sink),
        layout_(layout),
        hasField_(std::any_of(layout.begin(), layout.end(),
                              [](const LayoutStep& step) { return step.isField(); })) {}

  void add(const OutputValue& value);
  // Walks on through the steps that need no value, up to the next field or the end of the
  // layout, and delivers the current record.
  void end();

 private:
  // Carries out steps that take no value; true when the walk stands at a field step.
  bool advanceToField();
  void putField(const LayoutStep& step, const OutputValue& value);
  void writeChars(std::string_view chars);
  void endRecord(bool withRecordEnd);

  RecordSink& sink_;
  RecordLayout layout_;
  std::size_t step_ = 0;
  std::string record_;
  std::size_t writePos_ = 0;
  bool openRecord_ = false;
  bool hasField_;
};

bool LayoutWrite::advanceToField() {
  for (; step_ < layout_.size(); ++step_) {
    const LayoutStep& step = layout_[step_];
    if (step.isField()) return true;
    switch (step.kind) {
      case LayoutStep::Kind::Literal:
        writeChars(step.text);
        break;
      case LayoutStep::Kind::Blanks:
        writePos_ += static_cast<std::size_t>(std::max(step.count, 0));
        break;
      case LayoutStep::Kind::RecordEnd:
        for (int n = 0; n < step.count; ++n) endRecord(!openRecord_);
        break;
      case LayoutStep::Kind::OpenRecord:
        openRecord_ = true;
        break;
      default:
        break;
    }
  }
  return false;
}

void LayoutWrite::add(const OutputValue& value) {
  if (!advanceToField()) {
    if (!hasField_) return;  // a layout without fields has no place for a value
    endRecord(!openRecord_);
    step_ = 0;
    if (!advanceToField()) return;
  }
  putField(layout_[step_], value);
  ++step_;
}

void LayoutWrite::end() {
  advanceToField();
  endRecord(!openRecord_);
  openRecord_ = false;
}

// After "ab" and 3 blanks, "c" makes "ab   c"; without the "c" the record stays "ab". After a move
// back, existing bytes are overwritten.
void LayoutWrite::writeChars(std::string_view chars) {
  const std::size_t after = writePos_ + chars.size();
  // Blanks appear only now, when something is written after them.
  if (record_.size() < after) record_.resize(after, ' ');
  if (!chars.empty()) std::memcpy(record_.data() + writePos_, chars.data(), chars.size());
  writePos_ = after;
}

void LayoutWrite::putField(const LayoutStep& step, const OutputValue& value) {
  using Kind = LayoutStep::Kind;
  if (step.kind == Kind::TextField) {
    writeChars(value.kind == OutputValue::Kind::Text ? value.text : std::string_view{});
    return;
  }
  const auto width = static_cast<std::size_t>(std::max(step.width, 1));
  const std::size_t after = writePos_ + width;
  if (record_.size() < after) record_.resize(after, ' ');
  // Taken after the resize, which may move the bytes.
  char* out = record_.data() + writePos_;
  writePos_ = after;
  const bool matches =
      (step.kind == Kind::TextFieldWidth && value.kind == OutputValue::Kind::Text) ||
      (step.kind == Kind::IntegerField && value.kind == OutputValue::Kind::Integer) ||
      (step.kind == Kind::FixedField && value.kind == OutputValue::Kind::Real);
  if (!matches) {
    std::memset(out, '*', width);  // a value of the wrong kind has no form in this field
    return;
  }
  const int w = static_cast<int>(width);
  switch (step.kind) {
    case Kind::TextFieldWidth:
      putText(out, value.text, w);
      break;
    case Kind::IntegerField:
      putInteger(out, value.integer, w);
      break;
    case Kind::FixedField:
      putFixed(out, value.real, w, step.places);
      break;
    default:
      break;
  }
}

void LayoutWrite::endRecord(bool withRecordEnd) {
  sink_.deliverRecord(record_, withRecordEnd);
  record_.clear();
  writePos_ = 0;
}

}  // namespace

void writeLayout(RecordSink& sink, RecordLayout layout, std::initializer_list<OutputValue> values) {
  LayoutWrite write(sink, layout);
  for (const OutputValue& value : values) write.add(value);
  write.end();
}

}  // namespace ringfold

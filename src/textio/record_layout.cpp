/*
 * Turns a table of layout steps and a series of values into records for a sink, much as a Fortran
 * format does. A stack of frames holds the place in nested groups. Each added value first carries
 * out the steps up to the next field, then fills it. Text gathers in one record buffer at a write
 * position that moves set on their own. Ending the write runs the steps that remain before a
 * further field and delivers the last record.
 */
#include "textio/record_layout.h"

#include <algorithm>
#include <cstring>

#include "textio/output_fields.h"

namespace ringfold {

namespace {

bool containsField(std::span<const LayoutStep> steps) {
  return std::any_of(steps.begin(), steps.end(), [](const LayoutStep& step) {
    return step.isField() ||
           (step.kind == LayoutStep::Kind::RepeatedGroup && containsField(step.group));
  });
}

}  // namespace

// Steps and sink are referred to, not copied, so both must outlive the write.
LayoutWrite::LayoutWrite(RecordSink& sink, RecordLayout layout)
    : sink_(sink), layout_(layout), hasField_(containsField(layout)) {
  frames_.push_back({layout_, 0, 1});
}

bool LayoutWrite::advanceToField() {
  while (!frames_.empty()) {
    Frame& frame = frames_.back();
    if (frame.index >= frame.steps.size()) {
      // The count includes the pass just finished: a group of 2 goes 2 to 1 and runs again, then 1
      // to 0 and is popped.
      if (--frame.remaining > 0) {
        frame.index = 0;
        continue;
      }
      frames_.pop_back();
      // The parent still stands at the group step, so it moves on only now.
      if (!frames_.empty()) ++frames_.back().index;
      continue;
    }
    const LayoutStep& step = frame.steps[frame.index];
    if (step.isField()) return true;
    switch (step.kind) {
      case LayoutStep::Kind::Literal:
        writeChars(step.text);
        break;
      case LayoutStep::Kind::Blanks:
        writePos_ += static_cast<std::size_t>(std::max(step.count, 0));
        break;
      case LayoutStep::Kind::MoveToColumn:
        writePos_ = static_cast<std::size_t>(std::max(step.count - 1, 0));
        break;
      case LayoutStep::Kind::RecordEnd:
        for (int n = 0; n < step.count; ++n) endRecord(!openRecord_);
        break;
      case LayoutStep::Kind::OpenRecord:
        openRecord_ = true;
        break;
      case LayoutStep::Kind::RepeatedGroup:
        // A frame runs its steps before its count is tested, so a count of 0 must not get one.
        if (step.count > 0 && !step.group.empty()) {
          frames_.push_back({step.group, 0, step.count});
          continue;
        }
        break;
      default:
        break;
    }
    ++frames_.back().index;
  }
  return false;
}

// Values left over start again at the last top-level group, with its full count, or at the first
// step when there is none; a heading before that group is not repeated.
void LayoutWrite::restart() {
  frames_.clear();
  std::size_t start = 0;
  for (std::size_t i = 0; i < layout_.size(); ++i) {
    if (layout_[i].kind == LayoutStep::Kind::RepeatedGroup) start = i;
  }
  frames_.push_back({layout_, start, 1});
}

LayoutWrite& LayoutWrite::add(const OutputValue& value) {
  if (!advanceToField()) {
    if (!hasField_) return *this;  // a layout without fields has no place for a value
    endRecord(!openRecord_);
    restart();
    if (!advanceToField()) return *this;
  }
  const Frame& frame = frames_.back();
  putField(frame.steps[frame.index], value);
  ++frames_.back().index;
  return *this;
}

LayoutWrite& LayoutWrite::add(std::initializer_list<OutputValue> values) {
  for (const OutputValue& value : values) add(value);
  return *this;
}

// A record is delivered even when empty, so a layout closing with a record end gives one more,
// empty record.
void LayoutWrite::end() {
  advanceToField();
  endRecord(!openRecord_);
  openRecord_ = false;
  frames_.clear();
}

// After "ab" and 3 blanks, "c" makes "ab   c"; without the "c" the record stays "ab". After a move
// back, existing bytes are overwritten.
void LayoutWrite::writeChars(std::string_view chars) {
  const std::size_t after = writePos_ + chars.size();
  // Blanks from a move appear only now, when something is written at or after it.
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

void writeLayout(RecordSink& sink, RecordLayout layout, std::initializer_list<OutputValue> values) {
  LayoutWrite write(sink, layout);
  write.add(values);
  write.end();
}

}  // namespace ringfold

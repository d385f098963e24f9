/*
 * Builds a free-form line in one string, value after value, and hands it to the sink as a single
 * ended record; the stop text is only returned.
 */
#include "textio/free_form_line.h"

#include <charconv>

#include "textio/output_fields.h"

namespace ringfold {

std::string freeFormLine(std::span<const OutputValue> values) {
  std::string line = " ";
  // True at the start, so a first text gets just the leading blank: "N=", 5, "m" give " N=  5 m".
  bool lastWasText = true;
  for (const OutputValue& value : values) {
    switch (value.kind) {
      case OutputValue::Kind::Text:
        if (!lastWasText) line += ' ';
        line.append(value.text);
        lastWasText = true;
        break;
      case OutputValue::Kind::Integer:
        line += value.integer < 0 ? " " : "  ";
        {
          char digits[12];
          // Writes the minus sign itself but no terminating zero, hence the append up to
          // result.ptr.
          const auto result = std::to_chars(digits, digits + sizeof digits, value.integer);
          line.append(digits, result.ptr);
        }
        lastWasText = false;
        break;
      case OutputValue::Kind::Real:
        // Negative zero is not below 0.0f, so it takes the two blanks.
        line += value.real < 0.0f ? " -" : "  ";
        line += freeFormMagnitude(value.real);
        lastWasText = false;
        break;
    }
  }
  return line;
}

void writeFreeFormLine(RecordSink& sink, std::span<const OutputValue> values) {
  sink.deliverRecord(freeFormLine(values), true);
}

void writeFreeFormLine(RecordSink& sink, std::initializer_list<OutputValue> values) {
  writeFreeFormLine(sink, std::span<const OutputValue>(values.begin(), values.size()));
}

std::string stopText(std::string_view message) {
  if (message.empty() || message == " ") return {};
  std::string text(message);
  text += '\n';
  return text;
}

}  // namespace ringfold

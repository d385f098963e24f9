#pragma once

#include <initializer_list>
#include <span>
#include <string>

#include "textio/record_layout.h"
#include "textio/record_sink.h"

namespace ringfold {

// The bytes of a free-form line without its record end: a leading blank, then each value in its
// default form (texts as they are, one blank before a text that follows a number; integers and
// reals after two blanks, or one blank before a minus sign).
std::string freeFormLine(std::span<const OutputValue> values);

// Writes one free-form line, ended by the record end bytes. An empty list writes one blank.
void writeFreeFormLine(RecordSink& sink, std::span<const OutputValue> values);
void writeFreeFormLine(RecordSink& sink, std::initializer_list<OutputValue> values);

// The bytes that a stop writes to the error stream: nothing for an empty message or a single
// blank, otherwise the message and a line feed.
std::string stopText(std::string_view message);

}  // namespace ringfold

/*
 * Checks, byte for byte, the records that a list of layout steps and a list of values produce, and
 * the free-form lines and stop messages built without a layout. The layout cases go through one
 * helper that collects the output in memory, so record ends show up as CR LF in the expected
 * strings. Steps are walked in order while fields draw values in turn; the cases pin down what
 * happens when either list runs out first.
 */
#include "textio/record_layout.h"

#include <gtest/gtest.h>

#include <string>

#include "support/memory_io.h"
#include "textio/free_form_line.h"

namespace ringfold {
namespace {

using namespace layout;
using testsupport::MemorySink;

// Returns everything the layout wrote, including the CR LF that closes the last record, so a
// missing or extra record end fails the comparison.
std::string written(RecordLayout steps, std::initializer_list<OutputValue> values) {
  MemorySink sink;
  writeLayout(sink, steps, values);
  return sink.bytes;
}

TEST(RecordLayout, WritesTheConvertersLineShapes) {
  static constexpr LayoutStep maxColumns[] = {
      blanks(3), literal("The maximum number of columns  : "), integerField(4)};
  EXPECT_EQ(written(maxColumns, {OutputValue::of(500)}),
            "   The maximum number of columns  :  500\r\n");

  // The leading record end closes a record that is still empty, hence the CR LF at the front.
  static constexpr LayoutStep format[] = {recordEnd(), blanks(1),
                                          literal(" Select output file format")};
  EXPECT_EQ(written(format, {}), "\r\n  Select output file format\r\n");

  // The open-record step suppresses the closing CR LF, leaving the prompt's line open.
  static constexpr LayoutStep prompt[] = {blanks(1), literal(" Enter input file name  => "),
                                          openRecord()};
  EXPECT_EQ(written(prompt, {}), "  Enter input file name  => ");

  // The name fills all 50 columns. Its 42 trailing blanks belong to the value and are kept, unlike
  // trailing blanks that come from a layout step.
  static constexpr LayoutStep fileLine[] = {blanks(2), literal("1"), blanks(1), textField(50)};
  const std::string name = "site.txt" + std::string(42, ' ');
  EXPECT_EQ(written(fileLine, {OutputValue::of(name)}), "  1 " + name + "\r\n");

  static constexpr LayoutStep twoLines[] = {blanks(1),        literal(" Scaling factor of "),
                                            fixedField(9, 6), literal(" added"),
                                            recordEnd(),      literal("  to each series")};
  EXPECT_EQ(written(twoLines, {OutputValue::of(3.1f)}),
            "  Scaling factor of  3.100000 added\r\n  to each series\r\n");
}

TEST(RecordLayout, StopsAtTheFirstFieldWithoutAValue) {
  // Text after the last filled field is still written; only a further field lacking a value stops
  // the walk.
  static constexpr LayoutStep textAfterField[] = {blanks(2), integerField(4), literal(" Records")};
  EXPECT_EQ(written(textAfterField, {OutputValue::of(3)}), "     3 Records\r\n");

  static constexpr LayoutStep threeFields[] = {integerField(4), integerField(4), integerField(4)};
  EXPECT_EQ(written(threeFields, {OutputValue::of(7)}), "   7\r\n");

  // Two line ends: the step closes the record with A, and the end of the layout closes the empty
  // one after it.
  static constexpr LayoutStep endsWithRecordEnd[] = {literal("A"), recordEnd()};
  EXPECT_EQ(written(endsWithRecordEnd, {}), "A\r\n\r\n");
}

TEST(RecordLayout, BlanksAppearOnlyWhenSomethingFollows) {
  static constexpr LayoutStep blanksAtEnd[] = {literal("ab"), blanks(5)};
  EXPECT_EQ(written(blanksAtEnd, {}), "ab\r\n");

  static constexpr LayoutStep blanksBetween[] = {literal("ab"), blanks(3), literal("c")};
  EXPECT_EQ(written(blanksBetween, {}), "ab   c\r\n");

  // Without a width, a text field is as long as its value, here 72 and 3 characters.
  static constexpr LayoutStep beforeAField[] = {textField(), blanks(2), textField()};
  const std::string full(72, 'x');
  EXPECT_EQ(written(beforeAField, {OutputValue::of(full), OutputValue::of("abc")}),
            full + "  abc\r\n");
  // The walk stops at the second field, so the two blanks before it are never written.
  EXPECT_EQ(written(beforeAField, {OutputValue::of(full)}), full + "\r\n");
}

TEST(RecordLayout, MoreValuesThanFieldsStartTheLayoutAgain) {
  // The record ends and the walk starts again at the first step.
  static constexpr LayoutStep plain[] = {literal("<"), integerField(2)};
  EXPECT_EQ(written(plain, {OutputValue::of(1), OutputValue::of(2)}), "< 1\r\n< 2\r\n");
  // The third value restarts the layout, which writes A again and then stops at the second field.
  // Values that exactly fill the fields start no further record.
  static constexpr LayoutStep two[] = {literal("A"), integerField(2), integerField(2)};
  EXPECT_EQ(written(two, {OutputValue::of(1), OutputValue::of(2), OutputValue::of(3)}),
            "A 1 2\r\nA 3\r\n");
  // A layout without fields has no place for a value.
  static constexpr LayoutStep noField[] = {literal("B")};
  EXPECT_EQ(written(noField, {OutputValue::of(1)}), "B\r\n");
}

TEST(RecordLayout, FieldsAcrossRecordsTakeTheValuesInTurn) {
  // A record end inside the layout does not disturb the order in which values are taken.
  static constexpr LayoutStep steps[] = {integerField(3), recordEnd(), literal("x"),
                                         integerField(3), fixedField(9, 6)};
  EXPECT_EQ(written(steps, {OutputValue::of(1), OutputValue::of(2), OutputValue::of(2.5f)}),
            "  1\r\nx  2 2.500000\r\n");
}

TEST(FreeFormLine, BlanksBetweenTextsAndNumbers) {
  MemorySink sink;
  writeFreeFormLine(sink, {});
  EXPECT_EQ(sink.bytes, " \r\n");

  const OutputValue opening = OutputValue::of(" Opening files ====================|");
  EXPECT_EQ(freeFormLine({&opening, 1}), "  Opening files ====================|");

  const OutputValue smallest[] = {OutputValue::of(" The smallest being "), OutputValue::of(-3.2f)};
  EXPECT_EQ(freeFormLine(smallest), "  The smallest being  -3.20000");

  // A number takes a separating blank and a sign place, blank unless negative. With the line's own
  // leading blank, 5 gets three blanks before it, while -5 after a text gets one.
  const OutputValue mixed[] = {OutputValue::of(5), OutputValue::of("a"), OutputValue::of(-5),
                               OutputValue::of(0.0f), OutputValue::of("b")};
  EXPECT_EQ(freeFormLine(mixed), "   5 a -5  0.000000 b");
}

// The line of a pause is checked where the session shows it (IoSession.StopPauseAndConsoleReads).
TEST(StopTexts, FollowTheMessageRules) {
  // A single blank counts as no message, like the empty text, but two blanks are printed as they
  // stand.
  EXPECT_EQ(stopText(" "), "");
  EXPECT_EQ(stopText(""), "");
  EXPECT_EQ(stopText("x"), "x\n");
  EXPECT_EQ(stopText("  "), "  \n");
}

}  // namespace
}  // namespace ringfold

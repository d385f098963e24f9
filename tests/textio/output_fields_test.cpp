#include "textio/output_fields.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "textio/decimal_digits.h"

namespace ringfold {
namespace {

// The fields written alone, each into a string of its width.
std::string formatInteger(std::int32_t value, int width) {
  std::string field(static_cast<std::size_t>(width), ' ');
  putInteger(field.data(), value, width);
  return field;
}

std::string formatFixed(float value, int width, int places) {
  std::string field(static_cast<std::size_t>(width), ' ');
  putFixed(field.data(), value, width, places);
  return field;
}

std::string formatText(std::string_view text, int width) {
  std::string field(static_cast<std::size_t>(width), ' ');
  putText(field.data(), text, width);
  return field;
}

std::string digitText(const DecimalDigits& d) {
  std::string text;
  for (const std::uint8_t digit : d.digits) text += static_cast<char>('0' + digit);
  return text;
}

TEST(DecimalDigits, KeepsEightDigitsCutNotRounded) {
  // 99.999 is 99.99900055... in single precision: eight digits, cut, not rounded.
  const DecimalDigits d = decimalDigits(99.999f);
  EXPECT_EQ(d.exponent, 2);
  EXPECT_EQ(digitText(d), "99999000");
  EXPECT_EQ(d.digit(9), 0);

  const DecimalDigits zero = decimalDigits(-0.0f);
  EXPECT_EQ(zero.exponent, 0);
  EXPECT_EQ(digitText(zero), "00000000");
}

struct ScaledDigitsCase {
  float value;
  const char* digits;
  int exponent;
};

TEST(DecimalDigits, AreThoseOfTheScaledDoubleNotOfTheExactValue) {
  // Each value is exact in single precision and has at most eight digits, but it is divided by
  // 10^E0 (E0 = floor(e x 19728 / 65536), e its binary exponent) into a double that rounds below
  // the decimal quotient, so the digits read one unit lower in the eighth place.
  const ScaledDigitsCase cases[] = {
      {17.0f, "16999999", 2},        // e 4, E0 1: 1.7 is the double 1.69999999999999995559...
      {16.03125f, "16031249", 2},    // 513/32: 1.603125 is 1.60312499999999991118...
      {16.109375f, "16109374", 2},   // 1031/64: 1.6109375 is 1.61093749999999991118...
      {16777216.0f, "16777215", 8},  // 2^24, E0 7: 1.6777216 is 1.67772159999999992407...
      {22402240.0f, "22402239", 8},  // E0 7: 2.240224 is 2.24022399999999999309...
      // Where the quotient is itself a double, the digits are the exact ones.
      {2.5e9f, "25000000", 10},  // e 31, E0 9: 2.5
      {12.5f, "12500000", 2},    // e 3, E0 0: 12.5 is 10 or more, so divided by ten once: 1.25
  };
  for (const ScaledDigitsCase& c : cases) {
    const DecimalDigits d = decimalDigits(c.value);
    EXPECT_EQ(digitText(d), c.digits) << c.value;
    EXPECT_EQ(d.exponent, c.exponent) << c.value;
  }
  // The low digit shows where a field rounds at it. A fixed-point field 10.6 of 16.109375 rounds
  // at the eighth digit, a 4, and keeps it; the exact 16109375 would round up to 16.109380.
  EXPECT_EQ(formatFixed(16.109375f, 10, 6), " 16.109374");
  // The free form rounds 16.03125 at the seventh digit, a 4 where the exact digits have a 5.
  EXPECT_EQ(freeFormMagnitude(16.03125f), "16.0312");
  // A rounding at a 9 carries back to the exact digits.
  EXPECT_EQ(formatFixed(17.0f, 10, 6), " 17.000000");
  EXPECT_EQ(freeFormMagnitude(22402240.0f), "2.240224E+07");
}

TEST(DecimalDigitsDeathTest, AValueWithoutDigitsOrARoundingDigitOutOfRangeIsABug) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(decimalDigits(std::numeric_limits<float>::infinity()),
               "decimal_digits\\.cpp:.+: check failed: std::isfinite\\(value\\)");
  DecimalDigits digits = decimalDigits(1.5f);
  EXPECT_DEATH(roundAtDigit(digits, 9), "check failed: roundingDigit >= 1");
  EXPECT_DEATH(roundAtDigit(digits, 0), "check failed: roundingDigit >= 1");
}

struct IntegerCase {
  std::int32_t value;
  int width;
  const char* field;
};

TEST(IntegerField, RightJustifiesOrFillsWithAsterisks) {
  const IntegerCase cases[] = {
      {0, 4, "   0"},
      {-5, 4, "  -5"},
      {1000, 4, "1000"},
      {10000, 4, "****"},
      {-100, 3, "***"},
      {500, 4, " 500"},
      {8000, 8, "    8000"},
      {-9999, 6, " -9999"},
      {-99999, 6, "-99999"},
      {999999, 6, "999999"},
      {1000000, 6, "******"},
      {std::numeric_limits<std::int32_t>::min(), 11, "-2147483648"},
      {std::numeric_limits<std::int32_t>::min(), 6, "******"},
  };
  for (const IntegerCase& c : cases) {
    EXPECT_EQ(formatInteger(c.value, c.width), c.field) << c.value << " in width " << c.width;
  }
}

// The fields taken from the table are putInteger's, to the byte, in every width it serves, and
// the bytes before a field are left alone: every value from -100 to 20,000, and the extremes.
TEST(IntegerField, QuickFieldsAreThoseOfTheGeneralWriting) {
  std::vector<std::int32_t> values;
  for (std::int32_t v = -100; v <= 20000; ++v) values.push_back(v);
  values.push_back(std::numeric_limits<std::int32_t>::min());
  values.push_back(std::numeric_limits<std::int32_t>::max());
  for (int width = 1; width <= 11; ++width) {
    for (const std::int32_t value : values) {
      std::array<char, 24> expected{};
      std::array<char, 24> found{};
      expected.fill('#');
      found.fill('#');
      putInteger(expected.data() + 1, value, width);
      ASSERT_EQ(putIntegerQuickly(found.data() + 1, value, width), found.data() + 1 + width);
      ASSERT_EQ(std::string_view(found.data(), static_cast<std::size_t>(width) + 1),
                std::string_view(expected.data(), static_cast<std::size_t>(width) + 1))
          << value << " in width " << width;
    }
  }
}

struct FixedCase {
  float value;
  int width;
  int places;
  const char* field;
};

TEST(FixedPointField, PlacesDigitsSignAndAsterisks) {
  const FixedCase cases[] = {
      {1.0f, 9, 6, " 1.000000"},
      {2.5f, 9, 6, " 2.500000"},
      {-1.5f, 9, 6, "-1.500000"},
      {25.5f, 9, 6, "25.500000"},
      {-10.5f, 9, 6, "*********"},
      {123.4f, 9, 6, "*********"},
      {0.5f, 10, 6, "  0.500000"},
      {0.0000006f, 10, 6, "  0.000001"},
      {0.0000004f, 10, 6, "  0.000000"},
      {-99.999f, 10, 6, "-99.999000"},
      {9999.0f, 10, 6, "**********"},
      {99.999f, 10, 6, " 99.999000"},
      {123.456f, 10, 6, "123.456000"},
      {-0.0000001f, 10, 6, "  0.000000"},
      {3.1f, 10, 6, "  3.100000"},
      {0.0f, 10, 6, "  0.000000"},
      {-0.0f, 9, 6, " 0.000000"},
      {999.9999999f, 10, 6, "**********"},
      // No room for the leading zero, and then not for the sign either.
      {0.5f, 7, 6, ".500000"},
      {-0.5f, 8, 6, "-.500000"},
      {-0.5f, 7, 6, "*******"},
      {0.0f, 7, 6, ".000000"},
      {std::numeric_limits<float>::infinity(), 10, 6, "**********"},
  };
  for (const FixedCase& c : cases) {
    EXPECT_EQ(formatFixed(c.value, c.width, c.places), c.field)
        << c.value << " in " << c.width << "." << c.places;
  }
}

TEST(TextField, RightJustifiesOrCuts) {
  EXPECT_EQ(formatText("ABCDE", 8), "   ABCDE");
  EXPECT_EQ(formatText("ABCDEFGHIJ", 8), "ABCDEFGH");
  EXPECT_EQ(formatText("", 3), "   ");
}

struct FreeFormCase {
  float value;
  const char* form;
};

TEST(RealFreeForm, SixSignificantDigitsOrExponentForm) {
  const FreeFormCase cases[] = {
      {0.0f, "0.000000"},
      {-0.0f, "0.000000"},
      {0.5f, "0.500000"},
      {2.5f, "2.50000"},
      {1.0f, "1.00000"},
      {25.5f, "25.5000"},
      {99.999f, "99.9990"},
      {9999.0f, "9999.00"},
      {12345.6f, "12345.6"},
      {0.05f, "5.000000E-02"},
      {0.001f, "1.000000E-03"},
      {2000000.0f, "2.000000E+06"},
      {0.099999999f, "0.100000"},
      {999999.0f, "999999."},
      {999999.5f, "1.000000E+06"},
      {std::numeric_limits<float>::infinity(), "Infinity"},
      {std::numeric_limits<float>::quiet_NaN(), "NaN"},
      {3.0999999f, "3.10000"},
      {25.1304f, "25.1304"},
      {1e-40f, "9.999946E-41"},
  };
  for (const FreeFormCase& c : cases) {
    EXPECT_EQ(freeFormMagnitude(c.value), c.form) << c.value;
  }
}

}  // namespace
}  // namespace ringfold

#include "textio/output_fields.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "textio/decimal_digits.h"

namespace ringfold {
namespace {

TEST(DecimalDigits, KeepsEightExactDigitsAndCutsTheRest) {
  // 99.999 is 99.99900055... in single precision: eight digits, cut, not rounded.
  const DecimalDigits d = decimalDigits(99.999f);
  EXPECT_EQ(d.exponent, 2);
  const std::array<std::uint8_t, 8> expected{9, 9, 9, 9, 9, 0, 0, 0};
  EXPECT_EQ(d.digits, expected);
  EXPECT_EQ(d.digit(9), 0);

  const DecimalDigits zero = decimalDigits(-0.0f);
  EXPECT_EQ(zero.exponent, 0);
  EXPECT_EQ(zero.digit(1), 0);
}

TEST(DecimalDigitsDeathTest, AValueWithoutDigitsOrARoundingDigitOutOfRangeIsABug) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(decimalDigits(std::numeric_limits<float>::infinity()),
               "decimal_digits\\.cpp:[0-9]+: check failed: std::isfinite\\(value\\)");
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

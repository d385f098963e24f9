#include "textio/value_conversions.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "textio/plain_decimal.h"

namespace ringfold {
namespace {

float converted(const std::string& token) {
  float value = -1.0f;
  EXPECT_TRUE(convertReal(token, value)) << token;
  return value;
}

// Over every value a data cell of up to 7 significant digits holds, from 0.0000001 to 9999999
// (with and without a sign), the one-pass reading of plain decimals, the general route (the same
// token with an exponent, which the plain reading does not take) and the correctly rounded
// conversion all give the same single. The default run takes every 13th digit string;
// RINGFOLD_FULL_SWEEP=1 takes all of them.
TEST(RealConversion, PlainAndGeneralRoutesAgreeOnRealisticCells) {
  const bool full = std::getenv("RINGFOLD_FULL_SWEEP") != nullptr;
  const int stride = full ? 1 : 13;
  char token[32];
  char withExponent[40];
  long checked = 0;
  for (int pointAfter = 0; pointAfter <= 7; ++pointAfter) {
    for (int digits = 1; digits <= 9999999; digits += stride) {
      char plain[8];
      std::snprintf(plain, sizeof plain, "%07d", digits);
      if (pointAfter < 7) {
        std::snprintf(token, sizeof token, "-%.*s.%s", pointAfter, plain, plain + pointAfter);
      } else {
        std::snprintf(token, sizeof token, "-%s", plain);
      }
      for (const char* t : {token + 1, token}) {
        float value = 0.0f;
        const char* end = t + std::strlen(t);
        const char* stop = t;
        ASSERT_TRUE(readPlainDecimal(stop, end, value));
        ASSERT_EQ(stop, end);
        std::snprintf(withExponent, sizeof withExponent, "%sE0", t);
        float general = 0.0f;
        ASSERT_TRUE(convertReal(withExponent, general));
        const float reference = std::strtof(t, nullptr);
        ASSERT_EQ(std::bit_cast<std::uint32_t>(value), std::bit_cast<std::uint32_t>(general)) << t;
        ASSERT_EQ(std::bit_cast<std::uint32_t>(value), std::bit_cast<std::uint32_t>(reference))
            << t;
        ++checked;
      }
    }
  }
  EXPECT_GT(checked, 1000000);
}

// Away from the end of a line a plain decimal is read without a look at the end for each
// digit: for every text of up to 7 characters of digits, points, signs, a blank and a letter,
// of up to 5 characters of digits, points and the bytes next to the digits and at the top (where
// reading eight characters at a time could go wrong), and for runs of 13 to 20 digits around a
// point, the reading near the end and the reading with room ahead (followed by blanks, letters,
// colons or bytes 0xff) agree on the answer, the value to the bit and the characters taken.
TEST(RealConversion, PlainReadingWithRoomAheadIsTheReadingNearTheEnd) {
  std::vector<std::string> texts;
  const std::vector<std::pair<std::string_view, std::size_t>> alphabets = {{"09.-+ x", 7},
                                                                           {"059.:/*-\xfa\xff", 5}};
  std::vector<std::size_t> choice;
  for (const auto& [alphabet, longest] : alphabets) {
    for (std::size_t length = 0; length <= longest; ++length) {
      choice.assign(length, 0);
      for (;;) {
        std::string text;
        for (const std::size_t c : choice) text += alphabet[c];
        texts.push_back(text);
        std::size_t k = 0;
        while (k < length && ++choice[k] == alphabet.size()) choice[k++] = 0;
        if (k == length) break;
      }
    }
  }
  for (int digits = 13; digits <= 20; ++digits) {
    for (int point = 0; point <= digits + 1; ++point) {
      std::string text;
      for (int d = 0; d < digits; ++d) {
        if (d == point) text += '.';
        text += static_cast<char>('1' + d % 9);
      }
      if (point == digits + 1) text += '.';
      texts.push_back(text);
      texts.push_back("-" + text);
    }
  }
  for (const std::string& text : texts) {
    const char* nearEnd = text.data();
    float valueNearEnd = -7.0f;
    const bool readNearEnd = readPlainDecimal(nearEnd, text.data() + text.size(), valueNearEnd);
    for (const char after : {' ', 'x', ':', '\xff'}) {
      const std::string line = text + std::string(48, after);
      const char* withRoom = line.data();
      float valueWithRoom = -7.0f;
      const bool readWithRoom =
          readPlainDecimal(withRoom, line.data() + line.size(), valueWithRoom);
      ASSERT_EQ(readWithRoom, readNearEnd) << '"' << text << '"';
      ASSERT_EQ(withRoom - line.data(), nearEnd - text.data()) << '"' << text << '"';
      ASSERT_EQ(std::bit_cast<std::uint32_t>(valueWithRoom),
                std::bit_cast<std::uint32_t>(valueNearEnd))
          << '"' << text << '"';
    }
  }
}

TEST(RealConversion, NineteenDigitMantissaAndTwoStepDivision) {
  // Digits beyond the mantissa bound raise the exponent (integer part) or are dropped.
  EXPECT_EQ(converted("123456789012345678901234567890"), 1.23456789e29f);
  EXPECT_EQ(converted("1.23456789012345678901234567890"), 1.23456789f);
  // Below 10^-307 the division goes in two steps; the result is a subnormal single or zero.
  EXPECT_EQ(converted("1e-320"), 0.0f);
  EXPECT_EQ(converted("1e-45"), std::bit_cast<float>(1u));
  EXPECT_EQ(converted("000000000000000000000000000001.5"), 1.5f);
}

TEST(RealConversion, ExponentIsHeldOnlyOnceCombinedWithTheDigits) {
  // 100006 fraction digits shift by -100006, the written exponent by +100006: together 1.
  const std::string zeros(100005, '0');
  EXPECT_EQ(converted("0." + zeros + "1e100006"), 1.0f);
  EXPECT_EQ(converted("1" + zeros + "e-100005"), 1.0f);
  // A written exponent of any length saturates instead of wrapping around.
  EXPECT_EQ(converted("1e" + std::string(40, '9')), std::numeric_limits<float>::infinity());
  EXPECT_EQ(converted("1e-" + std::string(40, '9')), 0.0f);
}

TEST(IntegerAndLogicalConversions, TakeWhatTheyShould) {
  std::int32_t value = 0;
  EXPECT_TRUE(convertInteger("-2147483648", value));
  EXPECT_EQ(value, -2147483647 - 1);
  EXPECT_TRUE(convertInteger("+", value));
  EXPECT_EQ(value, 0);
  EXPECT_FALSE(convertInteger("1 2", value));
  EXPECT_FALSE(convertInteger("--1", value));
  EXPECT_EQ(convertLogical("  .Tx"), 1);
  EXPECT_EQ(convertLogical(".."), 0);
  EXPECT_EQ(convertLogical(""), 0);
}

// A token is one whole number when the reading of a real takes it to its end; tokens it takes
// only in part, or with no digit, are not.
TEST(WholeNumber, IsATokenThatTheRealReadingTakesToItsEnd) {
  for (const char* whole : {"1", "-1.5", "+.5", "5.", "1.5E3", "1.5e+3", "1.5D3", "1.5d-3", "1.5+3",
                            "12-3", "007", "1E+05"}) {
    EXPECT_TRUE(isWholeNumber(whole)) << whole;
  }
  for (const char* partial : {"", "1..3", "1.5.3", "1Q3", "1.2-", "-", ".", "+", "-.", "E5", "1E",
                              "1E+", "1.5E3.2", "1-2-3", "NA", "abc", "1 2", "2*4"}) {
    EXPECT_FALSE(isWholeNumber(partial)) << partial;
  }
}

}  // namespace
}  // namespace ringfold

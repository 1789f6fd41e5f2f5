// Numbers as text under a decimal-comma locale: formatting, the dialogs' texts and the
// reading of typed numbers give what they give in the "C" locale.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "framework/core/CString.h"
#include "framework/core/Dialog.h"
#include "framework/core/NumberText.h"
#include "tests/support/DecimalComma.h"

namespace {

using trelvo::test::ScopedDecimalComma;

TEST(NumberText, FormatKeepsTheDotUnderADecimalCommaLocale) {
  // Holds the decimal-comma locale for the whole test body; without it the checks below would
  // prove nothing about the locale.
  ScopedDecimalComma comma;
  ASSERT_TRUE(comma.Ok()) << "the tests' decimal-comma locale could not be had";
  struct Case {
    CString got;
    const char* expected;
  };
  CString a, b, c, d, e;
  a.Format("%g %g %g", 0.5, 2026.07, 78.5);
  b.Format("%8.3f|%-9.2e|%+.1f", 3.14159, 12345.678, 0.25);
  // Width and precision come from the arguments 7 and 2. -0.125 is an exact tie, so it rounds to
  // the even digit, -0.12, padded to seven characters.
  c.Format("%*.*f|%G|%.10g", 7, 2, -0.125, 1e-20, 0.1 + 0.2);
  d.Format("%d %s %.0f", 1000000, "1,5", 2.5);  // integers never grouped; a text as it is
  // The # flag keeps trailing zeros, so three significant digits of 1.0 give 1.00.
  e.AppendFormat("%#.3g", 1.0);
  const Case cases[] = {
      {a, "0.5 2026.07 78.5"},
      {b, "   3.142|1.23e+04 |+0.2"},
      {c, "  -0.12|1E-20|0.3"},
      {d, "1000000 1,5 2"},
      {e, "1.00"},
  };
  for (const Case& k : cases) EXPECT_EQ(k.got, k.expected);
  EXPECT_EQ(DialogValueText(0.5), "0.5");
  // The sum is really 0.30000000000000004; dialog text rounds that tail away, unlike the
  // round-trip form tested next.
  EXPECT_EQ(DialogValueText(0.1 + 0.2), "0.3");
}

TEST(NumberText, ShortestFormReadsBackToTheSameDouble) {
  ScopedDecimalComma comma;
  ASSERT_TRUE(comma.Ok());
  // Includes the edges of the range: negative zero, the largest and the smallest positive double,
  // and the neighbour of 1.0, which needs 17 significant digits to read back exactly.
  const double values[] = {0.1,
                           0.5,
                           1.0 / 3,
                           -2.5e-300,
                           1e21,
                           3605000,
                           200000000,
                           78.5,
                           1e-7,
                           -0.0,
                           std::numeric_limits<double>::max(),
                           std::numeric_limits<double>::denorm_min(),
                           std::nextafter(1.0, 2.0)};
  for (const double v : values) {
    const std::string text = NumberText(v);
    EXPECT_EQ(text.find(','), std::string::npos) << text;
    double back = 42;
    ASSERT_TRUE(ParseNumber(text, back)) << text;
    // -0.0 compares equal to 0.0, so only the sign bit shows a lost minus.
    EXPECT_EQ(std::signbit(back), std::signbit(v)) << text;
    EXPECT_EQ(back, v) << text;
  }
  EXPECT_EQ(NumberText(0.1), "0.1");
  EXPECT_EQ(NumberText(3605000.0), "3605000");
  EXPECT_EQ(NumberText(1e-7), "1e-07");
  EXPECT_EQ(NumberText(0.5, 15), "0.5");
  // The second argument limits the significant digits, so this form need not read back to the same
  // double.
  EXPECT_EQ(NumberText(1.0 / 3, 4), "0.3333");
}

TEST(NumberText, ReadsDecimalNumbersOnlyWhateverTheLocale) {
  ScopedDecimalComma comma;
  ASSERT_TRUE(comma.Ok());
  struct Case {
    const char* text;
    bool ok;
    double value;
  };
  // The whole text must be one finite decimal number, with blanks allowed around it. "0,5" fails
  // although the locale in force writes a half that way, and 1e999 fails because it exceeds the
  // range of a double.
  const Case cases[] = {
      {"0.5", true, 0.5},   {" 1.25 ", true, 1.25},  {"+2.", true, 2},  {"-.5", true, -0.5},
      {"1E3", true, 1000},  {"2.5e-2", true, 0.025}, {"0,5", false, 0}, {"1,25", false, 0},
      {"", false, 0},       {"  ", false, 0},        {"nan", false, 0}, {"inf", false, 0},
      {"1e999", false, 0},  {"0x10", false, 0},      {"+-1", false, 0}, {"--1", false, 0},
      {"1.5abc", false, 0}, {"1 2", false, 0},
  };
  for (const Case& c : cases) {
    double v = 42;
    EXPECT_EQ(ParseNumber(c.text, v), c.ok) << '"' << c.text << '"';
    // 42 marks an untouched output: a failed parse must leave the caller's value as it was.
    EXPECT_EQ(v, c.ok ? c.value : 42) << '"' << c.text << '"';
    double d = 42;
    EXPECT_EQ(DialogParseReal(c.text, d), c.ok) << '"' << c.text << '"';
  }
}

}  // namespace

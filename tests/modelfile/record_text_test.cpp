// The record line format: labels, numbers and missing trailing fields.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <sstream>

#include "libs/zelTools/pqRecordText.h"

namespace {

// Reads a single field from the start of text. What follows the field stays unread and is not
// reported, and ok may be left out when only the label matters.
std::string ReadLabel(const std::string& text, bool* ok = nullptr)
{
    std::istringstream in(text);
    std::string label;
    pqReadField(in, label);
    // fail() does not include end of file, so a label that ends exactly where the text ends still
    // counts as read.
    if (ok)
        *ok = !in.fail();
    return label;
}

TEST(RecordText, LabelForms)
{
    struct Case {
        const char* label;
        const char* written;
    };
    // A label that reads back as one token is written bare, even with a backslash or a single
    // slash in it. Quotes come in for an empty label, blanks, control characters and a leading //.
    // Inside quotes '[' becomes \x5B, so a label such as End [Node Block] cannot be mistaken for
    // the end line of a section.
    const Case cases[] = {
        {"Concrete", "Concrete"},
        {"W8X10", "W8X10"},
        {"Stahl_ü", "Stahl_ü"},
        {"O'Brien", "O'Brien"},
        {"back\\slash", "back\\slash"},
        {"", "\"\""},
        {"two words", "\"two words\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"End [Node Block]", "\"End \\x5BNode Block]\""},
        {"//not a comment", "\"//not a comment\""},
        {"a/b", "a/b"},
        {"tab\there", "\"tab\\there\""},
        {"line\nbreak\r", "\"line\\nbreak\\r\""},
        {"bell\x07", "\"bell\\x07\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pqFormatLabel(c.label), c.written) << c.label;
        EXPECT_EQ(ReadLabel(pqFormatLabel(c.label)), c.label) << c.label;
    }
    // Malformed quoted labels fail instead of running on.
    for (const char* bad : {"\"open", "\"bad \\q escape\"", "\"x\"y", "\"\\x4\"", ""}) {
        // ok starts as true, so the expectation passes only if ReadLabel stored false. The inputs
        // are a missing closing quote, an unknown escape, text right behind the closing quote, \x
        // with one hex digit, and no field at all.
        bool ok = true;
        ReadLabel(bad, &ok);
        EXPECT_FALSE(ok) << bad;
    }
}

TEST(RecordText, AnyBytesRoundTripAsLabels)
{
    // The fixed seed gives the same 2000 labels on each run, so a failure can be repeated.
    std::mt19937 random(7);
    for (int i = 0; i < 2000; ++i) {
        // Lengths run from 0 to 11, so the empty label comes up too. The bytes may include zero,
        // which is why the label is handled as std::string and not as a C string.
        std::string label(random() % 12, '\0');
        for (char& c : label)
            c = static_cast<char>(random() & 0xFF);
        const std::string written = pqFormatLabel(label);
        // A raw newline would split the record line, and a raw '[' could look like a section
        // keyword.
        EXPECT_EQ(written.find('\n'), std::string::npos);
        EXPECT_EQ(written.find('['), std::string::npos);
        // The " 1" stands for the next field of a record: the label has to end by itself and not
        // swallow it.
        EXPECT_EQ(ReadLabel(written + " 1"), label);
    }
}

TEST(RecordText, DoublesRoundTripExactly)
{
    std::mt19937_64 random(11);
    for (int i = 0; i < 20000; ++i) {
        // Random bit patterns cover the whole exponent range, unlike random values from an
        // interval. About one in 2048 is an infinity or NaN, roughly ten of the 20000, and is
        // skipped because pqParseDouble refuses those.
        uint64_t bits = random();
        double v;
        std::memcpy(&v, &bits, sizeof v);
        if (!std::isfinite(v))
            continue;
        double back = 0;
        ASSERT_TRUE(pqParseDouble(pqFormatDouble(v), back)) << pqFormatDouble(v);
        // Comparing bytes tells -0.0 from 0.0, which == would treat as equal.
        EXPECT_EQ(std::memcmp(&v, &back, sizeof v), 0) << pqFormatDouble(v);
    }
    EXPECT_EQ(pqFormatDouble(0.1), "0.1");
    EXPECT_EQ(pqFormatDouble(1e-7), "1e-07");
    // pqFormatDouble10 keeps ten significant digits, here 1554404145, and adds no trailing zeros
    // to a shorter number such as 2026.07.
    EXPECT_EQ(pqFormatDouble10(0.15544041450777205), "0.1554404145");
    EXPECT_EQ(pqFormatDouble10(2026.07), "2026.07");
}

TEST(RecordText, NumberFields)
{
    struct Case {
        const char* token;
        bool isInt;
        bool isDouble;
    };
    // 99999999999 is beyond the int32_t maximum of 2147483647 but fits a double, while 1e999 is
    // beyond the double range and fails both ways.
    const Case cases[] = {
        {"12", true, true},   {"+3", true, true},     {"-0", true, true},     {"007", true, true},
        {"1.5", false, true}, {"1e3", false, true},   {".5", false, true},    {"2.", false, true},
        {"1E-3", false, true}, {"12abc", false, false}, {"1,5", false, false}, {"--1", false, false},
        {"+-1", false, false}, {"", false, false},    {"0x10", false, false}, {"99999999999", false, true},
        {"1e999", false, false}, {"nan", false, false}, {"-nan", false, false}, {"inf", false, false},
        {"-inf", false, false},   {"infinity", false, false}, {"NAN", false, false},
    };
    for (const Case& c : cases) {
        int32_t i = 0;
        double d = 0;
        EXPECT_EQ(pqParseInt(c.token, i), c.isInt) << c.token;
        EXPECT_EQ(pqParseDouble(c.token, d), c.isDouble) << c.token;
    }
    uint32_t u = 0;
    EXPECT_TRUE(pqParseUnsigned("4294967295", u));
    EXPECT_EQ(u, 4294967295u);
    // A minus sign is accepted and wraps modulo 2^32, so -1 gives 4294967295; 2^32 itself is
    // refused.
    EXPECT_TRUE(pqParseUnsigned("-1", u));
    EXPECT_EQ(u, 4294967295u);
    EXPECT_FALSE(pqParseUnsigned("4294967296", u));
}

TEST(RecordText, NamedColumnsFirstAndDefaultsAfter)
{
    pqBm b;
    // Runs of blanks, tabs and a trailing carriage return only separate fields. The five tokens
    // fill the named columns, the last of them, 4, going to Sect.
    std::istringstream full("  7\t1  2 3 4   \r");
    EXPECT_TRUE(full >> b);
    EXPECT_EQ(b.Id, 7);
    EXPECT_EQ(b.Sect, 4);
    EXPECT_EQ(b.CrackingFactor, pqBm{}.CrackingFactor);

    pqBm shortLine;
    std::istringstream missing("7 1 2 3");
    EXPECT_FALSE(missing >> shortLine) << "a named column is missing";

    // Further fields may stop anywhere; the rest keep their defaults.
    pqBm some;
    // The two tokens after the named columns go to Beta and CrackingFactor; the line stops before
    // SteelCrit.
    std::istringstream partial("7 1 2 3 4 0.5 0.35");
    EXPECT_TRUE(partial >> some);
    EXPECT_EQ(some.Beta, 0.5);
    EXPECT_EQ(some.CrackingFactor, 0.35);
    EXPECT_EQ(some.SteelCrit, pqBm{}.SteelCrit);

    // A written line reads back to the same line.
    some.Flags = RECORD_SELECTED;
    some.RcDesignType = 'C';
    std::ostringstream out;
    out << some;
    pqBm back;
    std::istringstream in(out.str());
    EXPECT_TRUE(in >> back);
    std::ostringstream again;
    again << back;
    // Comparing the two texts covers all written fields at once, without listing them here.
    EXPECT_EQ(again.str(), out.str());
    EXPECT_EQ(out.str().back(), '\n');
}

TEST(RecordText, ReleaseLinesWithOneCoefficientPerEndOrNone)
{
    struct Case {
        const char* line;
        bool ok;
        double start[6];
        double end[6];
        uint32_t flags;
    };
    // The number of coefficients after the two release codes decides how a line is read. None
    // leaves zeros, two are spread over all six places of their end, and twelve are taken one by
    // one; a further whole number after two or twelve is Flags. So 0, 2, 3, 12 and 13 values pass,
    // while 1, 6, 11 and 14 fail.
    const Case cases[] = {
        {"3 000011 000000", true, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, 0},
        {"3 000011 000000 0 0", true, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, 0},
        {"3 000011 000000 0.5 2", true, {.5, .5, .5, .5, .5, .5}, {2, 2, 2, 2, 2, 2}, 0},
        {"3 000011 000000 0.5 2 1", true, {.5, .5, .5, .5, .5, .5}, {2, 2, 2, 2, 2, 2}, 1},
        {"3 000011 000000 1 2 3 4 5 6 7 8 9 10 11 12", true, {1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}, 0},
        {"3 000011 000000 1 2 3 4 5 6 7 8 9 10 11 12 1", true, {1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}, 1},
        {"3 000011", false, {}, {}, 0},
        {"3 000011 000000 0.5", false, {}, {}, 0},
        {"3 000011 000000 1 2 3 4 5 6", false, {}, {}, 0},
        {"3 000011 000000 1 2 3 4 5 6 7 8 9 10 11", false, {}, {}, 0},
        {"3 000011 000000 1 2 3 4 5 6 7 8 9 10 11 12 1 1", false, {}, {}, 0},
        {"3 000011 000000 0 x", false, {}, {}, 0},
        {"3 000011 000000 0 0 1.5", false, {}, {}, 0},
    };
    for (const Case& c : cases) {
        pqRels r;
        std::istringstream in(c.line);
        in >> r;
        EXPECT_EQ(!in.fail(), c.ok) << c.line;
        // The fields are compared only for lines that were accepted as expected; after a failed
        // read they hold nothing worth checking.
        if (!c.ok || in.fail())
            continue;
        EXPECT_EQ(r.Id, 3);
        EXPECT_STREQ(r.StartRelease, "000011");
        for (int k = 0; k < 6; ++k) {
            EXPECT_EQ(r.StartCoef[k], c.start[k]) << c.line;
            EXPECT_EQ(r.EndCoef[k], c.end[k]) << c.line;
        }
        EXPECT_EQ(r.Flags, c.flags) << c.line;
    }

    // The written form is unchanged: every coefficient spelled out.
    pqRels r;
    r.Id = 3;
    // The last of the twelve coefficients is set, so 0.25 must appear right before the closing
    // Flags value.
    r.EndCoef[5] = 0.25;
    std::ostringstream out;
    out << r;
    EXPECT_EQ(out.str(), "3 000000 000000 0 0 0 0 0 0 0 0 0 0 0 0.25 0\n");
}

} // namespace

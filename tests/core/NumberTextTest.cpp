/*
 * Runs tables of texts through the number parsers, and each row gives a text, whether it must be
 * accepted and the number it must give. The output variables start at 7, which no accepted row
 * produces, so a parser that writes its output and then refuses the text is caught. A last group
 * turns floats into text with std::to_chars and parses them back, which ties the parser to the
 * library's own writer.
 */
#include "engine/core/NumberText.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>

namespace {

// The parser must read what std::from_chars reads and refuse what it refuses, on every build.
TEST(NumberTextTest, ReadsDecimalsLikeFromChars)
{
    struct Case {
        const char* text;
        bool isValid;
        double value;
    };
    const Case cases[] = {
        {"0", true, 0.0},     {"-2.5", true, -2.5}, {".5", true, 0.5},     {"1e3", true, 1000.0}, {"0.016666", true, 0.016666},
        {"", false, 0.0},     {" 1", false, 0.0},   {"1 ", false, 0.0},    {"+1", false, 0.0},    {"1,5", false, 0.0},
        {"0x10", false, 0.0}, {"abc", false, 0.0},  {"1e999", false, 0.0}, {"-", false, 0.0},
    };
    for (const Case& c : cases) {
        float asFloat = 7.0f;
        double asDouble = 7.0;
        EXPECT_EQ(engine::ParseDecimal(c.text, asFloat), c.isValid) << "\"" << c.text << "\"";
        EXPECT_EQ(engine::ParseDecimal(c.text, asDouble), c.isValid) << "\"" << c.text << "\"";
        if (c.isValid) {
            EXPECT_FLOAT_EQ(asFloat, static_cast<float>(c.value)) << c.text;
            EXPECT_DOUBLE_EQ(asDouble, c.value) << c.text;
        } else {
            EXPECT_EQ(asFloat, 7.0f) << "a refused text leaves the value: \"" << c.text << "\"";
            EXPECT_EQ(asDouble, 7.0) << c.text;
        }
    }
}

TEST(NumberTextTest, WholeIntsAreTheWholeTextAndFit)
{
    struct Case {
        const char* text;
        bool isValid;
        int value;
    };
    // 2147483647 is the largest 32-bit int, so 2147483648 must be refused and not wrapped to a
    // negative number.
    const Case cases[] = {
        {"431", true, 431}, {"-2", true, -2},   {"0", true, 0},           {"2147483647", true, 2147483647},
        {"", false, 0},     {" 1", false, 0},   {"1 ", false, 0},         {"+1", false, 0},
        {"12a", false, 0},  {"Play", false, 0}, {"2147483648", false, 0}, {"1.5", false, 0},
    };
    for (const Case& c : cases) {
        int value = 7;
        EXPECT_EQ(engine::ParseWholeInt(c.text, value), c.isValid) << "\"" << c.text << "\"";
        EXPECT_EQ(value, c.isValid ? c.value : 7) << "a refused text leaves the value: \"" << c.text << "\"";
    }
    int value = 0;
    // ParseWholeInt refuses spaces at either end, as the rows " 1" and "1 " show, so callers with
    // padded text trim first: "  12 " becomes "12".
    EXPECT_TRUE(engine::ParseWholeInt(engine::TrimSpaces("  12 "), value));
    EXPECT_EQ(value, 12);
    EXPECT_EQ(engine::TrimSpaces("   "), "");
}

TEST(NumberTextTest, ShortestFloatTextReadsBackExactly)
{
    for (const float value : {0.1f, 1.0f / 3.0f, 123456.78f, -1e-7f, 3.4e38f}) {
        // std::to_chars writes no terminating zero; the zero fill ends the text so that it can be
        // printed in a failure message.
        char digits[64] = {};
        const auto written = std::to_chars(digits, digits + sizeof(digits), value);
        float back = 0.0f;
        ASSERT_TRUE(engine::ParseDecimal(std::string_view(digits, written.ptr - digits), back)) << digits;
        EXPECT_EQ(back, value) << digits;
    }
}

TEST(NumberTextTest, PrefixReadsAsFarAsTheNumberGoes)
{
    struct Case {
        const char* text;
        size_t used;
        float value;
    };
    // The count is the number of characters read: "1e" gives 1 because an exponent without digits
    // is no part of the number, and "0x10" stops at the x after reading 0. A count of 0 leaves the
    // value at 7.
    const Case cases[] = {{"2.5kg", 3, 2.5f}, {"1e", 1, 1.0f}, {"0x10", 1, 0.0f}, {"-3", 2, -3.0f},
                          {"kg", 0, 7.0f},    {" 1", 0, 7.0f}, {"", 0, 7.0f}};
    for (const Case& c : cases) {
        float value = 7.0f;
        EXPECT_EQ(engine::ParseDecimalPrefix(c.text, value), c.used) << "\"" << c.text << "\"";
        EXPECT_FLOAT_EQ(value, c.value) << c.text;
    }
}

}  // namespace

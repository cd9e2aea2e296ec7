/*
 * Checks that small fixture records survive the trip to JSON text and back, and that bad text is
 * refused with a useful message. The record macros register each struct's fields, and ToJsonText
 * and FromJsonText then work from that list; two tests call Parse or FromJson directly to look at
 * one stage alone. Reading starts from the struct's default values, so the fixtures mostly use
 * defaults other than zero to make a kept default visible. Failures come back as an empty optional
 * or false, with the reason in an optional error string.
 */
#include "engine/json/JsonCodec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fixture {

// The values have a gap, so a kind written as its position instead of its number would fail the
// round trip.
enum class Kind : int { Zero = 0, One = 1, Six = 6 };

struct Inner {
    int count = 3;
    std::string label = "inner";
    bool operator==(const Inner&) const = default;
};
ST_JSON_RECORD(Inner, count, label)

struct Outer {
    int zeta = 0;
    bool flag = true;
    Kind kind = Kind::One;
    float scale = 0.0f;
    std::string name = "x";
    Inner inner;
    std::vector<int> numbers;
    std::vector<Inner> inners;
    int alpha = 7;
    bool operator==(const Outer&) const = default;
};
// The order here is the order in the output. With zeta first and alpha last, a writer that sorted
// its keys would be caught.
ST_JSON_RECORD(Outer, zeta, flag, kind, scale, name, inner, numbers, inners, alpha)

struct Stored {
    int id = 0;
    std::string pic;
};
// Writes the keys as _id and _pic but reads them with or without the underscore.
ST_JSON_RECORD_UNDERSCORED(Stored, id, pic)

struct Loose {
    int id = 0;
};
// The reverse of the underscored form: it writes the plain name and still accepts _id when
// reading.
ST_JSON_RECORD_LENIENT(Loose, id)

}  // namespace fixture

using engine::json::FromJsonText;
using engine::json::ToJsonText;
using fixture::Outer;

TEST(JsonCodec, DefaultRecordWritesEveryFieldInDeclarationOrder)
{
    EXPECT_EQ(ToJsonText(Outer{}), R"({"zeta":0,"flag":true,"kind":1,"scale":0.0,"name":"x","inner":{"count":3,"label":"inner"},)"
                                   R"("numbers":[],"inners":[],"alpha":7})");
}

TEST(JsonCodec, RoundTripKeepsEveryValue)
{
    // Every field differs from its default, so a field that was skipped on either side would show.
    // 2147483647 is the largest 32-bit int, and the name needs both quote escaping and multi-byte
    // text.
    Outer outer;
    outer.zeta = -12;
    outer.flag = false;
    outer.kind = fixture::Kind::Six;
    outer.scale = 1.25f;
    outer.name = "名字 \"quoted\"";
    outer.inner = {9, "nine"};
    outer.numbers = {1, -2, 2147483647};
    outer.inners = {{1, "a"}, {2, "b"}};
    const auto back = FromJsonText<Outer>(ToJsonText(outer));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, outer);
}

TEST(JsonCodec, MissingNullAndUnknownKeysKeepDefaults)
{
    // A null name keeps "x", an empty inner object keeps both inner defaults, and the unknown
    // nested key is skipped whole. Only alpha changes.
    const auto back = FromJsonText<Outer>(R"({"extra":{"deep":[1,2]},"name":null,"inner":{},"alpha":3})");
    ASSERT_TRUE(back.has_value());
    Outer expected;
    expected.alpha = 3;
    EXPECT_EQ(*back, expected);
    EXPECT_EQ(back->inner.label, "inner");
    EXPECT_TRUE(back->numbers.empty());
}

TEST(JsonCodec, FloatsPrintShortestRoundTrip)
{
    // Each float must print as the shortest text that reads back to the same value. Widened to
    // double first, 0.1f would print as 0.10000000149011612.
    const struct {
        float value;
        const char* text;
    } cases[] = {{0.1f, "0.1"},
                 {1.5f, "1.5"},
                 {-0.8f, "-0.8"},
                 {0.3f, "0.3"},
                 {123456.7f, "123456.7"},
                 {1e-7f, "1e-07"},
                 {3.4028235e38f, "3.4028235e+38"}};
    for (const auto& c : cases) {
        Outer outer;
        outer.scale = c.value;
        const std::string text = ToJsonText(outer);
        // The trailing comma pins the end of the number, so 0.1 cannot match the start of a longer
        // one. It is there because name follows scale.
        EXPECT_NE(text.find(std::string("\"scale\":") + c.text + ","), std::string::npos) << text;
        const auto back = FromJsonText<Outer>(text);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(back->scale, c.value);
    }
}

TEST(JsonCodec, BadInputIsReportedWithTheFieldPath)
{
    // Paths use dots for nested records and brackets for elements, counted from 0. The value
    // 4294967296 is 2 to the power 32, which would silently become 0 if cut to 32 bits, so the
    // range has to be checked before narrowing.
    const struct {
        const char* text;
        const char* errorFragment;
    } cases[] = {
        {"", "parse"},
        {"{\"zeta\":1", "parse"},
        {"[1,2]", "expected an object"},
        {"null", "expected an object"},
        {R"({"zeta":"12"})", "zeta: expected an integer, got string"},
        {R"({"zeta":1.5})", "zeta: expected an integer"},
        {R"({"zeta":4294967296})", "zeta: number out of range"},
        {R"({"zeta":-4294967296})", "zeta: number out of range"},
        {R"({"flag":1})", "flag: expected true/false"},
        {R"({"scale":1e300})", "scale: number out of range"},
        {R"({"inner":{"count":"x"}})", "inner.count: expected an integer"},
        {R"({"inner":[]})", "inner: expected an object, got array"},
        {R"({"numbers":{}})", "numbers: expected an array"},
        {R"({"inners":[{},{"label":5}]})", "inners[1].label: expected a string"},
        {"{\"name\":\"\xff\xfe\"}", "parse"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(FromJsonText<Outer>(c.text, &error).has_value()) << c.text;
        EXPECT_NE(error.find(c.errorFragment), std::string::npos) << c.text << " -> " << error;
    }
}

TEST(JsonCodec, FailedReadLeavesTheTargetUntouched)
{
    Outer target;
    target.alpha = 99;
    // Alpha is valid and zeta is not. Keeping 99 shows that a read takes effect completely or not
    // at all, even for fields that were fine.
    const auto parsed = engine::json::Parse(R"({"alpha":1,"zeta":"bad"})");
    ASSERT_TRUE(parsed.has_value());
    EXPECT_FALSE(engine::json::FromJson(*parsed, target));
    EXPECT_EQ(target.alpha, 99);
}

TEST(JsonCodec, WholeFloatsAreAcceptedAsIntegers)
{
    // A float with no fraction passes as an integer, unlike the 1.5 refused above.
    const auto back = FromJsonText<Outer>(R"({"zeta":5.0,"kind":6})");
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->zeta, 5);
    EXPECT_EQ(back->kind, fixture::Kind::Six);
}

TEST(JsonCodec, InvalidUtf8IsReplacedOnDump)
{
    Outer outer;
    // The byte 0xFF cannot occur in UTF-8. Writing replaces it with U+FFFD, the bytes EF BF BD,
    // while reading such a byte is a parse error.
    outer.name = "ok\xff";
    const std::string text = ToJsonText(outer);
    EXPECT_NE(text.find("\"name\":\"ok\xEF\xBF\xBD\""), std::string::npos) << text;
}

TEST(JsonCodec, UnderscoredRecordsWriteStoredNamesAndReadEitherSpelling)
{
    EXPECT_EQ(ToJsonText(fixture::Stored{4, "head_1"}), R"({"_id":4,"_pic":"head_1"})");
    const auto plain = FromJsonText<fixture::Stored>(R"({"id":5,"pic":"a"})");
    ASSERT_TRUE(plain.has_value());
    EXPECT_EQ(plain->id, 5);
    const auto both = FromJsonText<fixture::Stored>(R"({"id":5,"_id":6})");
    ASSERT_TRUE(both.has_value());
    EXPECT_EQ(both->id, 6);  // the stored name wins

    EXPECT_EQ(ToJsonText(fixture::Loose{3}), R"({"id":3})");
    const auto loose = FromJsonText<fixture::Loose>(R"({"_id":8})");
    ASSERT_TRUE(loose.has_value());
    EXPECT_EQ(loose->id, 8);
}

TEST(JsonCodec, ParseErrorsDoNotQuoteTheText)
{
    std::string error;
    // The value is unquoted, so parsing stops right at it. The message must name the failure
    // without echoing the input, or a token could end up wherever errors are logged.
    EXPECT_FALSE(engine::json::Parse(R"({"accesstoken": secret-token-value})", &error).has_value());
    EXPECT_NE(error.find("parse error"), std::string::npos) << error;
    EXPECT_EQ(error.find("secret"), std::string::npos) << error;
}

TEST(JsonCodec, NestingIsBoundedBeforeParsing)
{
    const auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    // The limit is inclusive: exactly this depth parses and one more is refused.
    EXPECT_TRUE(engine::json::Parse(nested(engine::json::kMaxNestingDepth)));
    std::string error;
    EXPECT_FALSE(engine::json::Parse(nested(engine::json::kMaxNestingDepth + 1), &error));
    EXPECT_NE(error.find("nesting"), std::string::npos) << error;
    // Far past any stack: refused, not crashed.
    EXPECT_FALSE(engine::json::Parse("{\"msg\":" + nested(200000) + "}"));
    // Brackets inside strings, escaped quotes included, are text.
    const std::string inText = "[\"\\\"" + std::string(1000, '[') + "\"]";
    // Only the outer array counts as nesting here. A scan that took the escaped quote for the end
    // of the string would count a thousand more levels.
    EXPECT_TRUE(engine::json::Parse(inText));
}

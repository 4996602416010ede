#include "KRUJson.h"
#include "KRUJsonAdditions.h"
#include "KRUJsonScanner.h"

#include "Date.h"
#include "Exception.h"
#include "MutableArray.h"
#include "MutableDictionary.h"
#include "MutableString.h"
#include "Null.h"
#include "Number.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

QString json(const Object& object)
{
    return KRUJson::stringFromObject(object)->string();
}

Ref<Object> firstElement(const QString& text)
{
    const Ref<Array> array = KRUJson::arrayFromString(text);
    return array && array->count() == 1 ? array->objectAtIndex(0) : nullptr;
}

} // namespace

TEST(KRUJsonTest, ReadsEveryKindOfValue)
{
    const Ref<Dictionary> dictionary = KRUJson::dictionaryFromString(
        QStringLiteral(" { \"a\" : [ 1 , 2.5e3 , -0.5 ] , \"b\" : true , \"c\" : null , \"d\" : \"t\\u00e9\" ,"
                       " \"e\" : { } , \"f\" : [ ] , \"g\" : false }  trailing text"));
    ASSERT_TRUE(dictionary);
    EXPECT_TRUE(objectCast<MutableDictionary>(dictionary));
    EXPECT_EQ(dictionary->count(), 7u);

    const Ref<Array> numbers = dictionary->objectForKeyAs<Array>(QStringLiteral("a"));
    ASSERT_TRUE(numbers);
    EXPECT_TRUE(objectCast<MutableArray>(numbers));
    ASSERT_EQ(numbers->count(), 3u);
    const Ref<DecimalNumber> thousands = numbers->objectAtIndexAs<DecimalNumber>(1);
    ASSERT_TRUE(thousands);
    EXPECT_EQ(thousands->decimalValue(), Decimal::fromLongLong(2500));
    EXPECT_EQ(numbers->objectAtIndexAs<DecimalNumber>(2)->doubleValue(), -0.5);

    const Ref<Number> yes = dictionary->objectForKeyAs<Number>(QStringLiteral("b"));
    ASSERT_TRUE(yes);
    EXPECT_TRUE(yes->isBool());
    EXPECT_TRUE(yes->boolValue());
    EXPECT_TRUE(isNullObject(dictionary->objectForKey(QStringLiteral("c")).get()));
    const Ref<MutableString> text = dictionary->objectForKeyAs<MutableString>(QStringLiteral("d"));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->string(), QStringLiteral("t\u00e9"));

    const Ref<Object> emptyObject = dictionary->objectForKey(QStringLiteral("e"));
    ASSERT_TRUE(objectCast<Dictionary>(emptyObject));
    EXPECT_FALSE(objectCast<MutableDictionary>(emptyObject)) << "an empty object is an immutable dictionary";
    const Ref<Object> emptyArray = dictionary->objectForKey(QStringLiteral("f"));
    ASSERT_TRUE(objectCast<Array>(emptyArray));
    EXPECT_FALSE(objectCast<MutableArray>(emptyArray));
    EXPECT_FALSE(dictionary->objectForKeyAs<Number>(QStringLiteral("g"))->boolValue());
}

TEST(KRUJsonTest, StringsAndNumbers)
{
    struct {
        const char16_t* text;
        const char16_t* value; // null: the text fails
    } const strings[] = {
        {u"[\"\\u0041\"]", u"A"},
        {u"[\"\\u00E9\\u00e9\"]", u"\u00e9\u00e9"},
        {u"[\"\\\"\\\\\\/\\b\\f\\n\\r\\t\"]", u"\"\\/\b\f\n\r\t"},
        {u"[\"\\ud83d\\ude00\"]", u"\U0001F600"},
        {u"[\"plain run\"]", u"plain run"},
        {u"[\"\\x\"]", nullptr},
        {u"[\"\\u00g0\"]", nullptr},
        {u"[\"\\u00\"]", nullptr},
        {u"[\"a\tb\"]", nullptr},
        {u"[\"a\u0085b\"]", nullptr},
        {u"[\"open", nullptr},
    };
    for (const auto& row : strings) {
        SCOPED_TRACE(QString::fromUtf16(row.text).toStdString());
        const Ref<Object> value = firstElement(QString::fromUtf16(row.text));
        if (!row.value) {
            EXPECT_EQ(value, nullptr);
            continue;
        }
        ASSERT_TRUE(objectCast<String>(value));
        EXPECT_EQ(objectCast<String>(value)->string(), QString::fromUtf16(row.value));
    }

    struct {
        const char16_t* text;
        const char* value; // null: the text fails
    } const numbers[] = {
        {u"[007]", "7"},
        {u"[-12.50]", "-12.5"},
        {u"[1E+2]", "100"},
        {u"[25e-1]", "2.5"},
        {u"[+1]", nullptr},
        {u"[-]", nullptr},
        {u"[1.]", nullptr},
        {u"[.5]", nullptr},
        {u"[1e]", nullptr},
        {u"[1e+]", nullptr},
        {u"[\u0661\u0662]", nullptr}, // Arabic-Indic digits are no JSON digits
        {u"[1\u0662]", nullptr},
        {u"[1e999]", nullptr},
    };
    for (const auto& row : numbers) {
        SCOPED_TRACE(QString::fromUtf16(row.text).toStdString());
        const Ref<Object> value = firstElement(QString::fromUtf16(row.text));
        if (!row.value) {
            EXPECT_EQ(value, nullptr);
            continue;
        }
        ASSERT_TRUE(objectCast<DecimalNumber>(value));
        EXPECT_EQ(objectCast<DecimalNumber>(value)->stringValue(), QString::fromUtf8(row.value));
    }
}

TEST(KRUJsonTest, NumbersReadAsTheDecimalReaderReadsThem)
{
    // Around the reader's own limits: 19 significant digits, exponents of four digits, leading
    // zeros, the decimal's range and its rounding past the 19th digit.
    const char* const texts[] = {
        "1234567890123456789",
        "-9999999999999999999",
        "12345678901234567895",
        "99999999999999999999",
        "0.1234567890123456789",
        "0.12345678901234567895",
        "0000000000000000000000012",
        "0.000000000000000000000000000012",
        "-0",
        "-0.0e5",
        "0e9999",
        "1e0127",
        "9.9e127",
        "1e0128",
        "1e00002",
        "1e-146",
        "1e-147",
        "1.5e-0130",
        "25e-0",
        "1e99999",
        "1e100001",
        "1234567890123456789e128",
        "12.340e-2",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        const std::optional<Decimal> expected = Decimal::fromString(QLatin1String(text));
        const Ref<Object> value = firstElement(QLatin1Char('[') + QLatin1String(text) + QLatin1Char(']'));
        if (!expected) {
            EXPECT_EQ(value, nullptr);
            continue;
        }
        ASSERT_TRUE(objectCast<DecimalNumber>(value));
        EXPECT_EQ(objectCast<DecimalNumber>(value)->decimalValue(), *expected);
    }
}

TEST(KRUJsonTest, MalformedTextGivesNull)
{
    const char* const texts[] = {
        "",
        "   ",
        "[1,]",
        "{\"a\":1,}",
        "[1 2]",
        "{\"a\" 1}",
        "{a:1}",
        "{\"a\":}",
        "[tru]",
        "[True]",
        "[nul]",
        "[1",
        "{\"a\":1",
        "[,1]",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        EXPECT_EQ(KRUJson::arrayFromString(QString::fromUtf8(text)), nullptr);
        EXPECT_EQ(KRUJson::dictionaryFromString(QString::fromUtf8(text)), nullptr);
    }
    EXPECT_EQ(KRUJson::dictionaryFromString(QStringLiteral("[1]")), nullptr) << "an array is no object";
    EXPECT_EQ(KRUJson::arrayFromString(QStringLiteral("{}")), nullptr);
    EXPECT_TRUE(KRUJson::dictionaryFromString(QStringLiteral("{\"a\":1,\"a\":2}")));
    EXPECT_EQ(KRUJson::dictionaryFromString(QStringLiteral("{\"a\":1,\"a\":2}"))->count(), 1u);
}

TEST(KRUJsonTest, KeysRepeatedAcrossObjectsReadAsWritten)
{
    // A key seen before may be reused for the next object that has it; each object must still get
    // exactly its own keys, whether a key was spelled with escapes or not.
    struct {
        const char* text;
        const char* written; // null: the text does not read
    } const cases[] = {
        {"[{\"a\":1},{\"a\":2},{\"b\":3,\"a\":4}]", "[{\"a\":1},{\"a\":2},{\"b\":3,\"a\":4}]"},
        {"[{\"aa\":1},{\"a\\u0061\":2},{\"aa\":3}]", "[{\"aa\":1},{\"aa\":2},{\"aa\":3}]"},
        {"[{\"a\\u0061\":1},{\"aa\":2}]", "[{\"aa\":1},{\"aa\":2}]"},
        {"[{\"\":1},{\"\":2}]", "[{\"\":1},{\"\":2}]"},
        {"[{\"q\\\"\":1},{\"q\\\"\":2},{\"q\":3}]", "[{\"q\\\"\":1},{\"q\\\"\":2},{\"q\":3}]"},
        // Within one object a later equal key replaces the value in the earlier key's place,
        // however it is spelled; keys that differ stay apart, even when their units sum alike.
        {"[{\"k\":1,\"j\":2,\"k\":3}]", "[{\"k\":3,\"j\":2}]"},
        {"[{\"ab\":1,\"c\":2,\"a\\u0062\":3}]", "[{\"ab\":3,\"c\":2}]"},
        {"[{\"Aa\":1,\"BB\":2,\"Aa\":3}]", "[{\"Aa\":3,\"BB\":2}]"},
        {"[{\"\":1,\"x\":{\"\":2,\"\":3},\"\":4}]", "[{\"\":4,\"x\":{\"\":3}}]"},
        {"[{\"ab\":1},{\"a\tb\":2}]", nullptr},
        {"[{\"ab\":1},{\"ab", nullptr},
        {"[{\"ab\":1},{\"ab\"", nullptr},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.text);
        const Ref<Array> array = KRUJson::arrayFromString(QString::fromUtf8(entry.text));
        if (!entry.written) {
            EXPECT_EQ(array, nullptr);
            continue;
        }
        ASSERT_TRUE(array);
        EXPECT_EQ(json(*array), QString::fromUtf8(entry.written));
    }

    // More distinct keys than are kept, in objects of their own and together, so keys that share
    // a place among the kept ones meet.
    QString text = QStringLiteral("[");
    QString together = QStringLiteral("{");
    for (int i = 0; i < 500; ++i) {
        const QString pair = QStringLiteral("\"k%1\":%2").arg(i).arg(i);
        text += QStringLiteral("{") + pair + QStringLiteral("},");
        together += (i ? QStringLiteral(",") : QString()) + pair;
    }
    text += together + QStringLiteral("}]");
    const Ref<Array> array = KRUJson::arrayFromString(text);
    ASSERT_TRUE(array);
    EXPECT_EQ(json(*array), text);
}

TEST(KRUJsonTest, ValuesRepeatedAcrossTheTextReadAsWritten)
{
    // Short numbers and strings seen before may share what was read for them; every place must
    // still read as its own spelling says, and a malformed repeat must still fail.
    const QString long24(24, u'x');
    const QString long25(25, u'x');
    struct {
        QString text;
        QString written; // null: the text does not read
    } const cases[] = {
        {QStringLiteral("[1,1,2,1.50,1.5,-0,0]"), QStringLiteral("[1,1,2,1.5,1.5,0,0]")},
        {QStringLiteral("[\"ab\",\"ab\",\"a\\u0062\",\"ab\",\"\",\"\"]"),
         QStringLiteral("[\"ab\",\"ab\",\"ab\",\"ab\",\"\",\"\"]")},
        {QStringLiteral("[\"%1\",\"%1\",\"%2\",\"%2\"]").arg(long24, long25),
         QStringLiteral("[\"%1\",\"%1\",\"%2\",\"%2\"]").arg(long24, long25)},
        {QStringLiteral("[\"ab\",\"ab"), QString()},
        {QStringLiteral("[\"ab\",\"a\tb\"]"), QString()},
        {QStringLiteral("[1e2,1e999]"), QString()},
        {QStringLiteral("[1e999,1e999]"), QString()},
        {QStringLiteral("[12,12x]"), QString()},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.text.toStdString());
        const Ref<Array> array = KRUJson::arrayFromString(entry.text);
        if (entry.written.isNull()) {
            EXPECT_EQ(array, nullptr);
            continue;
        }
        ASSERT_TRUE(array);
        EXPECT_EQ(json(*array), entry.written);
    }

    // Each string value is a mutable string of its own: changing one leaves its repeats alone.
    const Ref<Array> words = KRUJson::arrayFromString(QStringLiteral("[\"same\",\"same\"]"));
    ASSERT_TRUE(words);
    auto* first = objectCast<MutableString>(words->objectAtIndex(0).get());
    auto* second = objectCast<MutableString>(words->objectAtIndex(1).get());
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    first->appendString(QStringLiteral(" changed"));
    EXPECT_EQ(first->string(), QStringLiteral("same changed"));
    EXPECT_EQ(second->string(), QStringLiteral("same"));

    // More distinct values than are kept, so values that share a place among the kept ones meet.
    QString text = QStringLiteral("[");
    for (int i = 0; i < 500; ++i)
        text += QStringLiteral("%1,\"s%1\",%2,").arg(i).arg(i % 7);
    text += QStringLiteral("0]");
    const Ref<Array> array = KRUJson::arrayFromString(text);
    ASSERT_TRUE(array);
    EXPECT_EQ(json(*array), text);
}

TEST(KRUJsonTest, NestingIsBounded)
{
    const auto nested = [](int depth) {
        return QString(depth, QLatin1Char('[')) + QString(depth, QLatin1Char(']'));
    };
    EXPECT_TRUE(KRUJson::arrayFromString(nested(KRUJsonScanner::MaximumNestingDepth)));
    EXPECT_EQ(KRUJson::arrayFromString(nested(KRUJsonScanner::MaximumNestingDepth + 1)), nullptr);
    EXPECT_EQ(KRUJson::arrayFromString(QString(1000000, QLatin1Char('['))), nullptr);
    QString objects;
    for (int level = 0; level < 100000; ++level)
        objects += QStringLiteral("{\"a\":");
    EXPECT_EQ(KRUJson::dictionaryFromString(objects), nullptr);
}

TEST(KRUJsonTest, WritesWithoutWhiteSpace)
{
    EXPECT_EQ(json(*Dictionary::make({{"a", Number::fromBool(true)}})), QStringLiteral("{\"a\":true}"));
    EXPECT_EQ(json(*Array::make({str("x\ny")})), QStringLiteral("[\"x\\ny\"]"));
    EXPECT_EQ(json(*Array::make({str(QStringLiteral("a\u0001b"))})), QStringLiteral("[\"ab\"]"));
    EXPECT_EQ(json(*str(QStringLiteral("\u2028"))), QStringLiteral("\"\\u2028\""));
    EXPECT_EQ(json(*str(QStringLiteral("q\"b\\s/\t\r\f\b\u2029"))),
              QStringLiteral("\"q\\\"b\\\\s/\\t\\r\\f\\b\\u2029\""));
    EXPECT_EQ(json(*str(QStringLiteral("caf\u00e9 \U0001F600"))), QStringLiteral("\"caf\u00e9 \U0001F600\""));
    EXPECT_EQ(json(*Array::make({Number::fromInt(-3), Number::fromDouble(0.1), Number::fromBool(false),
                                  Null::ref(), DecimalNumber::make(Decimal::make(12345, -2))})),
              QStringLiteral("[-3,0.1,false,null,123.45]"));
    EXPECT_EQ(json(*Dictionary::make({{Number::fromInt(1), str("one")}})), QStringLiteral("{1:\"one\"}"))
        << "keys of other kinds in their own form";
}

TEST(KRUJsonTest, WritesEveryDecimalAsItsText)
{
    Decimal beyond; // not normalised: longer than any text a reader's decimal has
    beyond.mantissa = 1234567890123456789ULL;
    beyond.exponent = 300;
    const Decimal values[] = {
        Decimal::make(1234567890123456789ULL, 127, true),
        Decimal::make(1234567890123456789ULL, -128),
        Decimal::make(5, -1, true),
        Decimal::make(0, 0),
        Decimal::make(18446744073709551615ULL, 0),
        Decimal::notANumber(),
        beyond,
    };
    for (const Decimal& value : values) {
        const Ref<DecimalNumber> number = DecimalNumber::make(value);
        SCOPED_TRACE(number->stringValue().toStdString());
        EXPECT_EQ(json(*Array::make({number, number})),
                  QLatin1Char('[') + number->stringValue() + QLatin1Char(',') + number->stringValue() + QLatin1Char(']'));
    }
}

TEST(KRUJsonTest, LongTextsAndTextsAppendedToOthers)
{
    // Long enough that the text grows many times on the way.
    std::vector<Ref<Object>> members;
    QString expected = QStringLiteral("[");
    for (int i = 0; i < 5000; ++i) {
        const QString written = QStringLiteral("line %1\\n\\\"q\\\"").arg(i);
        members.push_back(str(QStringLiteral("line %1\n\"q\"").arg(i)));
        if (i)
            expected += QLatin1Char(',');
        expected += QLatin1Char('"') + written + QLatin1Char('"');
    }
    expected += QLatin1Char(']');
    const Ref<Array> array = Array::make(std::move(members));
    EXPECT_EQ(json(*array), expected);

    const Ref<MutableString> text = MutableString::make(QStringLiteral("prefix "));
    appendJsonStringToString(*array, *text);
    EXPECT_EQ(text->string(), QStringLiteral("prefix ") + expected);

    testsupport::AssertionsAsInProgram inProgram;
    testsupport::CapturedLog log;
    const QString nothing = json(*Date::make(0));
    EXPECT_TRUE(nothing.isEmpty());
    EXPECT_FALSE(nothing.isNull()) << "a text with nothing written is empty, not null";
}

TEST(KRUJsonTest, ObjectsWithoutJsonAreReportedAndLeaveAGap)
{
    const Ref<Array> array = Array::make({Date::make(0), Number::fromInt(1)});
    EXPECT_THROW(json(*array), Exception);
    testsupport::AssertionsAsInProgram inProgram;
    testsupport::CapturedLog log;
    EXPECT_EQ(json(*array), QStringLiteral("[,1]"));
    EXPECT_TRUE(log.messages().join(QLatin1Char('\n')).contains(QStringLiteral("Date doesn't support JSON encoding")));
}

TEST(KRUJsonTest, RoundTripOfEveryKind)
{
    const Ref<Dictionary> original = Dictionary::make({
        {"text", str(QStringLiteral("line\none \"quoted\" \\ / caf\u00e9 \u2028 \U0001F600"))},
        {"integer", Number::fromInt(-42)},
        {"fraction", Number::fromDouble(2.5)},
        {"exact", DecimalNumber::make(Decimal::make(1, -20))},
        {"yes", Number::fromBool(true)},
        {"no", Number::fromBool(false)},
        {"nothing", Null::ref()},
        {"list", Array::make({Array::make(), Dictionary::make(), str(QString())})},
        {"nested", Dictionary::make({{"inner", Array::make({Number::fromInt(1)})}})},
    });
    const QString text = json(*original);
    const Ref<Dictionary> read = KRUJson::dictionaryFromString(text);
    ASSERT_TRUE(read) << text.toStdString();
    EXPECT_TRUE(read->isEqual(original.get())) << text.toStdString();
    EXPECT_TRUE(read->objectForKeyAs<Number>(QStringLiteral("yes"))->isBool());
    EXPECT_EQ(json(*read), text) << "writing what was read gives the same text";
}

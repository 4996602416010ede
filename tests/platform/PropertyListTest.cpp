#include "Array.h"
#include "Data.h"
#include "Date.h"
#include "Dictionary.h"
#include "MutableArray.h"
#include "MutableDictionary.h"
#include "MutableString.h"
#include "Number.h"
#include "PropertyList.h"
#include "String.h"

#include <QDateTime>
#include <QFile>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

QByteArray fixture(const char* name)
{
    QFile file(QStringLiteral(TOLVANE_TEST_DATA_DIR "/") + QString::fromUtf8(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

Ref<Dictionary> everyKind()
{
    QByteArray bytes;
    for (int i = 0; i < 100; ++i)
        bytes.append(char(i * 7));
    return Dictionary::make({
        {"text", String::make(u"a < b & c > \"d\" caf\u00e9 \u2019"_s)},
        {"empty", String::make(u""_s)},
        // U+FEFF is a character in the middle of a file, even at the start of a string.
        {"leading zero-width no-break space", String::make(u"\uFEFF\uFEFFword"_s)},
        {"integer", Number::fromInt(-42)},
        {"big", Number::fromUnsignedLongLong(18446744073709551615ull)},
        {"real", Number::fromDouble(0.1)},
        {"float", Number::fromFloat(0.1f)},
        {"yes", Number::fromBool(true)},
        {"no", Number::fromBool(false)},
        {"date", Date::make(252875289.0)},
        {"data", Data::make(bytes)},
        {"nothing", Data::make(QByteArray())},
        {"list", Array::make({String::make(u"x"_s), Array::make(), Dictionary::make()})},
        {"nested", Dictionary::make({{"inner", Number::fromLongLong(1LL << 40)}})},
    });
}

} // namespace

TEST(PropertyListTest, XmlRoundTripKeepsEveryKind)
{
    Ref<Dictionary> original = everyKind();
    QString error;
    const QByteArray xml = PropertyList::toXmlData(original.get(), &error);
    ASSERT_FALSE(xml.isNull()) << error.toStdString();
    PropertyList::Format format{};
    Ref<Dictionary> read = objectCast<Dictionary>(PropertyList::fromData(xml, PropertyList::Mutability::Immutable, &format, &error));
    ASSERT_TRUE(read) << error.toStdString();
    EXPECT_EQ(format, PropertyList::Format::Xml);
    EXPECT_TRUE(read->isEqual(original.get()));
    // Booleans stay booleans, not the integers 1 and 0, and the unsigned maximum survives.
    EXPECT_TRUE(read->numberForKey(u"yes"_s)->isBool());
    EXPECT_FALSE(read->numberForKey(u"integer"_s)->isBool());
    EXPECT_EQ(read->numberForKey(u"big"_s)->unsignedLongLongValue(), 18446744073709551615ull);
    EXPECT_EQ(read->stringForKey(u"empty"_s), u""_s);
    // Writing what was read gives the same bytes.
    EXPECT_EQ(PropertyList::toXmlData(read.get()), xml);
}

TEST(PropertyListTest, WritesTheExactXmlLayout)
{
    Ref<Dictionary> plist = Dictionary::make({
        {"b", Array::make({Number::fromInt(1), Number::fromBool(true), String::make(u""_s)})},
        {"a", String::make(u"x & <y>"_s)},
        {"c", Data::make(QByteArray("\x00\x01\x02", 3))},
        {"d", Dictionary::make()},
        {"e", Number::fromFloat(0.1f)},
        {"f", Date::make(0)},
    });
    const QByteArray expected = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                "<plist version=\"1.0\">\n"
                                "<dict>\n"
                                "\t<key>a</key>\n"
                                "\t<string>x &amp; &lt;y&gt;</string>\n"
                                "\t<key>b</key>\n"
                                "\t<array>\n"
                                "\t\t<integer>1</integer>\n"
                                "\t\t<true/>\n"
                                "\t\t<string></string>\n"
                                "\t</array>\n"
                                "\t<key>c</key>\n"
                                "\t<data>\n"
                                "\tAAEC\n"
                                "\t</data>\n"
                                "\t<key>d</key>\n"
                                "\t<dict/>\n"
                                "\t<key>e</key>\n"
                                "\t<real>0.10000000149011612</real>\n"
                                "\t<key>f</key>\n"
                                "\t<date>2001-01-01T00:00:00Z</date>\n"
                                "</dict>\n"
                                "</plist>\n";
    EXPECT_EQ(PropertyList::toXmlData(plist.get()), expected);
}

TEST(PropertyListTest, RefusesWhatIsNotAPropertyList)
{
    QString error;
    Ref<Dictionary> numberKey = Dictionary::make({{Number::fromInt(1), String::make(u"v"_s)}});
    EXPECT_TRUE(PropertyList::toXmlData(numberKey.get(), &error).isNull());
    EXPECT_FALSE(error.isEmpty());
    // Texts XML or UTF-8 cannot carry; written, they would be unreadable or silently changed.
    const QString unwritable[] = {
        u"bell \a"_s,
        QStringView(u"lone high \xD83D").toString(),
        QStringView(u"lone low \xDE00 x").toString(),
        QStringView(u"reversed \xDE00\xD83D").toString(),
    };
    for (const QString& text : unwritable) {
        SCOPED_TRACE(text.toStdString());
        error.clear();
        EXPECT_TRUE(PropertyList::toXmlData(Array::make({String::make(text)}).get(), &error).isNull());
        EXPECT_FALSE(error.isEmpty());
        EXPECT_TRUE(PropertyList::toXmlData(Dictionary::make({{text, String::make(u"v"_s)}}).get()).isNull());
    }
    const Ref<Array> pair = Array::make({String::make(u"a pair \U0001F600"_s)});
    EXPECT_FALSE(PropertyList::toXmlData(pair.get()).isNull());
    EXPECT_FALSE(PropertyList::isValid(nullptr));
}

TEST(PropertyListTest, MutabilityOptionChoosesTheKinds)
{
    const QByteArray xml = "<plist version=\"1.0\"><dict><key>k</key><array><string>s</string></array></dict></plist>";
    using M = PropertyList::Mutability;
    Ref<Object> immutable = PropertyList::fromData(xml, M::Immutable);
    EXPECT_FALSE(objectCast<MutableDictionary>(immutable));
    Ref<Object> containers = PropertyList::fromData(xml, M::MutableContainers);
    ASSERT_TRUE(objectCast<MutableDictionary>(containers));
    Ref<Array> list = objectCast<Dictionary>(containers)->arrayForKey(u"k"_s);
    EXPECT_TRUE(objectCast<MutableArray>(list));
    EXPECT_FALSE(objectCast<MutableString>(list->objectAtIndex(0)));
    Ref<Object> leaves = PropertyList::fromData(xml, M::MutableContainersAndLeaves);
    EXPECT_TRUE(objectCast<MutableString>(objectCast<Dictionary>(leaves)->arrayForKey(u"k"_s)->objectAtIndex(0)));
}

TEST(PropertyListTest, RepeatedKeysAndTextsAndSiblingContainersReadAsWritten)
{
    // Keys and short strings repeat across dictionaries, nested and sibling containers follow
    // each other at the same depth, and texts differ only past their first bytes or in length.
    const QString longKey = QString(30, u'k');
    const Ref<MutableArray> records = MutableArray::make();
    for (int i = 0; i < 150; ++i) {
        records->addObject(Dictionary::make({
            {u"name"_s, String::make(u"name"_s)},
            {QStringLiteral("key %1").arg(i % 70), String::make(QStringLiteral("value %1").arg(i % 3))},
            {longKey, Array::make({String::make(longKey + u'1'), Array::make(), Dictionary::make()})},
            {longKey + u'2', Array::make(i % 2 ? std::vector<Ref<Object>>{} : std::vector<Ref<Object>>{Number::fromInt(i)})},
            {u"\uFEFFname"_s, String::make(u"\uFEFF"_s)},
            {u"caf\u00e9"_s, String::make(u"caf\u00e9"_s)},
            {u""_s, String::make(u""_s)},
        }));
    }
    records->addObject(Array::make({Array::make({Array::make()}), Array::make({String::make(u"last"_s)})}));
    const Ref<Object> tree = Dictionary::make({{u"records"_s, records}});
    const QByteArray xml = PropertyList::toXmlData(tree.get());
    for (const auto mutability : {PropertyList::Mutability::Immutable, PropertyList::Mutability::MutableContainersAndLeaves}) {
        QString error;
        const Ref<Object> read = PropertyList::fromData(xml, mutability, nullptr, &error);
        ASSERT_TRUE(read) << error.toStdString();
        EXPECT_TRUE(read->isEqual(tree.get()));
        EXPECT_EQ(PropertyList::toXmlData(read.get()), xml);
    }
    // Leaves read mutable from the same text change one at a time.
    const Ref<Object> leaves =
        PropertyList::fromData(QByteArray("<plist><array><string>same</string><string>same</string></array></plist>"),
                               PropertyList::Mutability::MutableContainersAndLeaves);
    const Ref<Array> pair = objectCast<Array>(leaves);
    ASSERT_TRUE(pair);
    objectCast<MutableString>(pair->objectAtIndex(0))->appendString(u"!"_s);
    EXPECT_EQ(objectCast<String>(pair->objectAtIndex(0))->string(), u"same!"_s);
    EXPECT_EQ(objectCast<String>(pair->objectAtIndex(1))->string(), u"same"_s);
    // A key left without a value is named in the message.
    QString error;
    EXPECT_FALSE(PropertyList::fromData(QByteArray("<plist><dict><key>lonely</key></dict></plist>"),
                                        PropertyList::Mutability::Immutable, nullptr, &error));
    EXPECT_TRUE(error.contains(u"lonely"_s)) << error.toStdString();
}

TEST(PropertyListTest, BadXmlAnswersNullWithAMessage)
{
    const char* cases[] = {
        "<plist><dict><key>a</key></dict></plist>",              // key without a value
        "<plist><dict><string>a</string></dict></plist>",         // value without a key
        "<plist><integer>12x</integer></plist>",
        "<plist><real>fast</real></plist>",
        "<plist><date>yesterday</date></plist>",
        "<plist><data>!!!</data></plist>",
        "<plist><widget/></plist>",
        "<plist><array><string>open</array></plist>",            // not well-formed
        "<?xml version=\"1.0\"?><plist></plist>",                  // no value
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        QString error;
        EXPECT_FALSE(PropertyList::fromData(QByteArray(text), PropertyList::Mutability::Immutable, nullptr, &error));
        EXPECT_FALSE(error.isEmpty());
    }
}

// sample.bplist was written once with Python's plistlib (binary format, sorted keys) from:
// {'name': 'Tolvane', 'count': 42, 'negative': -7, 'ok': True, 'no': False, 'ratio': 1.5,
//  'when': datetime(2009, 1, 5, 19, 8, 9), 'bytes': b'\x00\x01\xfe',
//  'list': ['café ’', [], {}], 'big': 2**63}
TEST(PropertyListTest, XmlValuesAreTheirElementsOwnText)
{
    // What hand-edited or foreign lists hold: comments and CDATA inside values, stray text and
    // elements where no value is read, and more after the list's value.
    struct Case {
        const char* xml;
        const char* written; // the value written back, as its XML body
    };
    const Case cases[] = {
        {"<plist><string>a<!-- note -->b<![CDATA[<c>]]></string></plist>", "<string>ab&lt;c&gt;</string>"},
        {"<plist><string>x<b>inner</b>y</string></plist>", "<string>xy</string>"},
        {"<plist><dict>stray<key>k<!---->2</key>text<integer> 12 </integer>tail</dict></plist>",
         "<dict>\n\t<key>k2</key>\n\t<integer>12</integer>\n</dict>"},
        {"<?xml version=\"1.0\"?><!-- c --><?pi x?><plist><true>ignored<x/></true><widget><y/></widget></plist>", "<true/>"},
        {"<?xml version=\"1.0\"?><array><string>&amp;&lt;&#x41;&#66;</string></array>", "<array>\n\t<string>&amp;&lt;AB</string>\n</array>"},
        {"<?xml version=\"1.0\"?><!DOCTYPE plist [<!ENTITY e \"E\">]><plist><string>a&e;b&e;</string></plist>",
         "<string>aEbE</string>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        QString error;
        const Ref<Object> read = PropertyList::fromData(QByteArray(c.xml), PropertyList::Mutability::Immutable, nullptr, &error);
        ASSERT_TRUE(read) << error.toStdString();
        const QByteArray written = PropertyList::toXmlData(read.get());
        const QByteArray head = "<plist version=\"1.0\">\n";
        const qsizetype start = written.indexOf(head) + head.size();
        EXPECT_EQ(written.mid(start, written.lastIndexOf("\n</plist>") - start), QByteArray(c.written));
    }
    // A list that is not well-formed says so, even when a value before the fault is wrong too.
    QString error;
    EXPECT_FALSE(PropertyList::fromData(QByteArray("<plist><widget/><array></plist>"), PropertyList::Mutability::Immutable,
                                        nullptr, &error));
    EXPECT_TRUE(error.contains(u"on line 1"_s)) << error.toStdString();
    EXPECT_FALSE(error.contains(u"widget"_s)) << error.toStdString();
}

TEST(PropertyListTest, ReadsABinaryPropertyList)
{
    PropertyList::Format format{};
    QString error;
    Ref<Dictionary> plist = objectCast<Dictionary>(
        PropertyList::fromData(fixture("sample.bplist"), PropertyList::Mutability::Immutable, &format, &error));
    ASSERT_TRUE(plist) << error.toStdString();
    EXPECT_EQ(format, PropertyList::Format::Binary);
    const double when = double(QDateTime(QDate(2009, 1, 5), QTime(19, 8, 9), QTimeZone::utc()).toSecsSinceEpoch())
        - Date::UnixTimeOfReferenceDate;
    Ref<Dictionary> expected = Dictionary::make({
        {"name", String::make(u"Tolvane"_s)},
        {"count", Number::fromInt(42)},
        {"negative", Number::fromInt(-7)},
        {"ok", Number::fromBool(true)},
        {"no", Number::fromBool(false)},
        {"ratio", Number::fromDouble(1.5)},
        {"when", Date::make(when)},
        {"bytes", Data::make(QByteArray("\x00\x01\xfe", 3))},
        {"list", Array::make({String::make(u"caf\u00e9 \u2019"_s), Array::make(), Dictionary::make()})},
        {"big", Number::fromUnsignedLongLong(9223372036854775808ull)},
    });
    EXPECT_TRUE(plist->isEqual(expected.get())) << plist->description().toStdString();
    EXPECT_TRUE(plist->numberForKey(u"ok"_s)->isBool());
}

TEST(PropertyListTest, DamagedBinaryNeverCrashes)
{
    const QByteArray good = fixture("sample.bplist");
    // Every truncation that still looks binary, and every single-byte change of the trailer and
    // offset table.
    for (qsizetype length = 6; length < good.size(); ++length)
        EXPECT_FALSE(PropertyList::fromData(good.left(length))) << length;
    for (qsizetype at = good.size() - 48; at < good.size(); ++at) {
        QByteArray bad = good;
        bad[at] = char(bad[at] ^ 0xFF);
        (void)PropertyList::fromData(bad); // must not crash; a valid reading is allowed
    }
    // An array whose only element is itself.
    QByteArray loop = "bplist00";
    loop += QByteArray("\xA1\x00", 2);   // object 0 at offset 8: array [object 0]
    loop += QByteArray("\x08", 1);       // offset table at 10
    loop += QByteArray(6, '\0');
    loop += QByteArray("\x01\x01", 2);   // offset and reference sizes
    loop += QByteArray("\0\0\0\0\0\0\0\x01", 8);
    loop += QByteArray(8, '\0');
    loop += QByteArray("\0\0\0\0\0\0\0\x0A", 8);
    QString error;
    EXPECT_FALSE(PropertyList::fromData(loop, PropertyList::Mutability::Immutable, nullptr, &error));
    EXPECT_TRUE(error.contains(u"itself"_s)) << error.toStdString();
}

namespace {

/// A binary property list of the objects' encodings, object `top` at the top, with 1-byte
/// references and offsets wide enough for the objects.
QByteArray binaryList(const std::vector<QByteArray>& objects, int top = 0)
{
    QByteArray out = "bplist00";
    std::vector<qsizetype> offsets;
    for (const QByteArray& object : objects) {
        offsets.push_back(out.size());
        out += object;
    }
    const qsizetype table = out.size();
    const int offsetSize = table < 256 ? 1 : 2;
    for (qsizetype offset : offsets) {
        if (offsetSize == 2)
            out += char(offset >> 8);
        out += char(offset & 0xFF);
    }
    auto be64 = [](quint64 value) {
        QByteArray bytes(8, '\0');
        for (int i = 0; i < 8; ++i)
            bytes[7 - i] = char((value >> (8 * i)) & 0xFF);
        return bytes;
    };
    out += QByteArray(6, '\0') + char(offsetSize) + char(1);
    out += be64(objects.size()) + be64(quint64(top)) + be64(quint64(table));
    return out;
}

QByteArray dateObject(double seconds)
{
    quint64 bits;
    std::memcpy(&bits, &seconds, 8);
    QByteArray object(1, '\x33');
    for (int i = 7; i >= 0; --i)
        object += char((bits >> (8 * i)) & 0xFF);
    return object;
}

/// `levels` arrays, each holding the next one twice, over one string: 2^levels strings in all.
QByteArray doublingList(int levels)
{
    std::vector<QByteArray> objects;
    for (int i = 0; i < levels; ++i)
        objects.push_back(QByteArray("\xA2") + char(i + 1) + char(i + 1));
    objects.push_back("\x51x");
    return binaryList(objects);
}

} // namespace

// The XML form writes a four-digit year, so a date outside the years 1 to 9999 has no form that
// reads back: reading refuses it from a binary list, and writing refuses it instead of writing
// an empty <date> that would make the whole file unreadable.
TEST(PropertyListTest, DatesTheXmlFormCannotHoldAreRefusedBothWays)
{
    constexpr double FirstWritable = -63113904000.0; // 0001-01-01T00:00:00Z
    constexpr double LastWritable = 252423993599.0;  // 9999-12-31T23:59:59Z
    const struct {
        const char* name;
        double seconds;
    } unwritable[] = {
        {"1e300", 1e300},
        {"-1e300", -1e300},
        {"NaN", std::nan("")},
        {"infinity", std::numeric_limits<double>::infinity()},
        {"a second before the year 1", FirstWritable - 0.5},
        {"the year 10000", LastWritable + 1},
        {"distant past", Date::distantPast()->timeIntervalSinceReferenceDate()},
    };
    for (const auto& row : unwritable) {
        SCOPED_TRACE(row.name);
        QString error;
        EXPECT_FALSE(PropertyList::fromData(binaryList({"\xA1\x01", dateObject(row.seconds)}),
                                            PropertyList::Mutability::Immutable, nullptr, &error));
        EXPECT_TRUE(error.contains(u"date out of range"_s)) << error.toStdString();
        error.clear();
        const Ref<Array> tree = Array::make({Date::make(row.seconds)});
        EXPECT_TRUE(PropertyList::toXmlData(tree.get(), &error).isNull());
        EXPECT_TRUE(error.contains(u"date"_s)) << error.toStdString();
    }

    const struct {
        const char* name;
        double seconds;
        const char* text;
    } edges[] = {
        {"first second of the year 1", FirstWritable, "0001-01-01T00:00:00Z"},
        {"last second of the year 9999", LastWritable + 0.75, "9999-12-31T23:59:59Z"},
        {"the reference date", 0.0, "2001-01-01T00:00:00Z"},
    };
    for (const auto& row : edges) {
        SCOPED_TRACE(row.name);
        const Ref<Object> read = PropertyList::fromData(binaryList({"\xA1\x01", dateObject(row.seconds)}));
        ASSERT_TRUE(read);
        const QByteArray xml = PropertyList::toXmlData(read.get());
        EXPECT_TRUE(xml.contains(QByteArray("<date>") + row.text + "</date>")) << xml.constData();
        const Ref<Array> again = objectCast<Array>(PropertyList::fromData(xml));
        ASSERT_TRUE(again);
        EXPECT_EQ(again->objectAtIndexAs<Date>(0)->timeIntervalSinceReferenceDate(), std::floor(row.seconds));
    }
}

// Thirty levels of arrays that each hold the next one twice are 2^30 strings; expanding every
// reference would take gigabytes.
TEST(PropertyListTest, SharedBinaryObjectsCannotMakeAHugeTree)
{
    for (const auto mutability : {PropertyList::Mutability::Immutable, PropertyList::Mutability::MutableContainers,
                                  PropertyList::Mutability::MutableContainersAndLeaves}) {
        SCOPED_TRACE(int(mutability));
        QString error;
        EXPECT_FALSE(PropertyList::fromData(doublingList(30), mutability, nullptr, &error));
        EXPECT_TRUE(error.contains(u"expand"_s)) << error.toStdString();

        // Sharing within what the file could have held unshared reads, each place a whole copy.
        const Ref<Array> small = objectCast<Array>(PropertyList::fromData(doublingList(2), mutability));
        ASSERT_TRUE(small);
        const Ref<Array> expected = Array::make({Array::make({str(u"x"_s), str(u"x"_s)}),
                                                 Array::make({str(u"x"_s), str(u"x"_s)})});
        EXPECT_TRUE(small->isEqual(expected.get())) << small->description().toStdString();
        const bool mutableContainers = mutability != PropertyList::Mutability::Immutable;
        EXPECT_EQ(small->objectAtIndex(0).get() != small->objectAtIndex(1).get(), mutableContainers);
        EXPECT_EQ(objectCast<MutableArray>(small->objectAtIndex(0).get()) != nullptr, mutableContainers);
        auto* leaf = small->objectAtIndexAs<Array>(0)->objectAtIndex(0).get();
        auto* otherLeaf = small->objectAtIndexAs<Array>(1)->objectAtIndex(1).get();
        const bool mutableLeaves = mutability == PropertyList::Mutability::MutableContainersAndLeaves;
        EXPECT_EQ(objectCast<MutableString>(leaf) != nullptr, mutableLeaves);
        EXPECT_EQ(leaf != otherLeaf, mutableLeaves);
    }
}

TEST(PropertyListTest, ReadsTheTextForm)
{
    Ref<Object> value = PropertyList::fromText(u"{ list = (a, \"b c\", <00ff>); inner = { k = v; }; }"_s);
    Ref<Dictionary> expected = Dictionary::make({
        {"list", Array::make({String::make(u"a"_s), String::make(u"b c"_s), Data::make(QByteArray("\x00\xff", 2))})},
        {"inner", Dictionary::make({{"k", String::make(u"v"_s)}})},
    });
    ASSERT_TRUE(value);
    EXPECT_TRUE(value->isEqual(expected.get()));
    for (const QString& bad : {u"(a, b"_s, u"{ k = v }"_s, u"<0f"_s, u"\"open"_s, u"/* open"_s}) {
        SCOPED_TRACE(bad.toStdString());
        EXPECT_FALSE(PropertyList::fromText(bad));
    }
}

TEST(PropertyListTest, ReadsStringsFilesInEveryEncoding)
{
    const QString text = u"/* a comment */\n"
                         "\"plain\" = \"Hello\";\n"
                         "// a line comment\n"
                         "\"escapes\" = \"line\\nnext\\ttab \\\"quoted\\\" back\\\\slash \\U2019\";\n"
                         "\"caf\u00e9\" = \"\u00e9t\u00e9\";\n"
                         "\"shorthand\";\n"_s;
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    QByteArray le("\xFF\xFE", 2), be("\xFE\xFF", 2);
    for (QChar c : text) {
        le.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
        be.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
    }
    const Case cases[] = {{"UTF-16 LE", le}, {"UTF-16 BE", be}, {"UTF-8", text.toUtf8()},
                          {"UTF-8 with BOM", "\xEF\xBB\xBF" + text.toUtf8()}};
    Ref<Dictionary> expected = Dictionary::make({
        {"plain", String::make(u"Hello"_s)},
        {"escapes", String::make(u"line\nnext\ttab \"quoted\" back\\slash \u2019"_s)},
        {u"caf\u00e9"_s, String::make(u"\u00e9t\u00e9"_s)},
        {"shorthand", String::make(u"shorthand"_s)},
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        Ref<Dictionary> read = PropertyList::fromStringsData(c.bytes, &error);
        ASSERT_TRUE(read) << error.toStdString();
        EXPECT_TRUE(read->isEqual(expected.get())) << read->description().toStdString();
    }
}

TEST(PropertyListTest, StringsFileErrorsNameTheLine)
{
    QString error;
    EXPECT_FALSE(PropertyList::fromStringsData("\"a\" = \"b\";\n\"c\" = \"d\"\n\"e\" = \"f\";\n", &error));
    EXPECT_TRUE(error.contains(u"line 3"_s)) << error.toStdString();
    EXPECT_TRUE(PropertyList::fromStringsData(QByteArray())->isEmpty());
}

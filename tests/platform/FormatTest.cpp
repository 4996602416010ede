#include "Format.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <ostream>

// Readable failures: GoogleTest finds this through the argument's namespace.
[[maybe_unused]] static void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

class Labelled : public Object {
    TV_OBJECT(Labelled)
public:
    explicit Labelled(QString label) : m_label(std::move(label)) {}
    QString description() const override { return m_label; }

private:
    QString m_label;
protected:
    ~Labelled() override = default;
};
TV_DEFINE_CLASS(Labelled, Object)

struct Row {
    const char* format;
    QString expected;
    QString actual;
};

void checkRows(std::initializer_list<Row> rows)
{
    for (const Row& row : rows) {
        SCOPED_TRACE(row.format);
        EXPECT_EQ(row.actual, row.expected);
    }
}

} // namespace

TEST(FormatTest, IntegersWithLengthModifiers)
{
    checkRows({
        {"%d", "-42", formatString("%d", -42)},
        {"%i", "7", formatString("%i", 7)},
        {"%u", "4294967295", formatString("%u", -1)},
        {"%x", "ffffffff", formatString("%x", -1)},
        {"%X", "ABCDEF", formatString("%X", 0xabcdef)},
        {"%o", "17", formatString("%o", 15)},
        {"%hhd", "44", formatString("%hhd", 300)},
        {"%hhu", "255", formatString("%hhu", -1)},
        {"%hd", "-1", formatString("%hd", 65535)},
        {"%hu", "65535", formatString("%hu", -1)},
        {"%ld", "-9000000000", formatString("%ld", -9000000000L)},
        {"%lld", "9223372036854775807", formatString("%lld", LLONG_MAX)},
        {"%qu", "18446744073709551615", formatString("%qu", ULLONG_MAX)},
        {"%zu", "12", formatString("%zu", size_t(12))},
        {"%td", "-3", formatString("%td", ptrdiff_t(-3))},
        {"%jd", "5", formatString("%jd", intmax_t(5))},
        {"%llx", "ffffffffffffffff", formatString("%llx", -1LL)},
    });
}

TEST(FormatTest, FlagsWidthAndPrecision)
{
    checkRows({
        {"[%5d]", "[   42]", formatString("[%5d]", 42)},
        {"[%-5d]", "[42   ]", formatString("[%-5d]", 42)},
        {"[%05d]", "[-0042]", formatString("[%05d]", -42)},
        {"[%+d]", "[+42]", formatString("[%+d]", 42)},
        {"[% d]", "[ 42]", formatString("[% d]", 42)},
        {"[%.3d]", "[007]", formatString("[%.3d]", 7)},
        {"[%#x]", "[0x1f]", formatString("[%#x]", 31)},
        {"[%#o]", "[017]", formatString("[%#o]", 15)},
        {"[%*d]", "[    9]", formatString("[%*d]", 5, 9)},
        {"[%-*d]", "[9    ]", formatString("[%-*d]", 5, 9)},
        {"[%*d] negative", "[9    ] negative", formatString("[%*d] negative", -5, 9)},
        {"[%.*f]", "[3.14]", formatString("[%.*f]", 2, 3.14159)},
        {"[%.*f] negative", "[3.141590] negative", formatString("[%.*f] negative", -1, 3.14159)},
        {"[%8.3f]", "[   3.142]", formatString("[%8.3f]", 3.14159)},
        {"[%-8s]", "[ab      ]", formatString("[%-8s]", "ab")},
        {"[%.2s]", "[ab]", formatString("[%.2s]", "abc")},
        {"[%6@]", "[  site]", formatString("[%6@]", static_cast<Object*>(makeRef<Labelled>("site").get()))},
        {"[%'d]", "[1234567]", formatString("[%'d]", 1234567)},
    });
}

TEST(FormatTest, FloatsPrintTheCWay)
{
    checkRows({
        {"%e", "0.000000e+00", formatString("%e", 0.0)},
        {"%E", "1.500000E+10", formatString("%E", 1.5e10)},
        {"%f", "0.100000", formatString("%f", 0.1)},
        {"%g", "1e+06", formatString("%g", 1000000.0)},
        {"%g", "0.0001", formatString("%g", 0.0001)},
        {"%G", "1E-05", formatString("%G", 0.00001)},
        {"%.17g", "0.10000000149011612", formatString("%.17g", double(0.1f))},
        {"%#g", "1.00000", formatString("%#g", 1.0)},
        {"%a", "0x1.8p+0", formatString("%a", 1.5)},
        {"%f inf", "inf", formatString("%f inf", 1.0 / 0.0).left(3)},
        {"%Lf", "2.500000", formatString("%Lf", 2.5L)},
        {"%0.4f", "-0.5000", formatString("%0.4f", -0.5)},
    });
}

TEST(FormatTest, CharactersAndStrings)
{
    const char16_t utf16[] = u"gr\u00fcn";
    checkRows({
        {"%c", "A", formatString("%c", 'A')},
        {"%C", QString(QChar(0x2019)), formatString("%C", 0x2019)},
        {"%lc", QString::fromUcs4(U"\U0001F600", 1), formatString("%lc", 0x1F600)},
        {"%s", QString::fromUtf8("caf\xc3\xa9"), formatString("%s", "caf\xc3\xa9")},
        {"%s nil", "(null) nil", formatString("%s nil", static_cast<const char*>(nullptr))},
        {"%S", QString::fromUtf16(utf16), formatString("%S", utf16)},
        {"%S nil", "(null) nil", formatString("%S nil", static_cast<const char16_t*>(nullptr))},
        // Precision counts bytes but never cuts a character in two.
        {"%.4s", "caf", formatString("%.4s", "caf\xc3\xa9")},
        {"%.5s", QString::fromUtf8("caf\xc3\xa9"), formatString("%.5s", "caf\xc3\xa9")},
        {"100%%", "100%", formatString("100%%")},
    });
}

TEST(FormatTest, ObjectsAndNil)
{
    Ref<Labelled> page = makeRef<Labelled>("Home");
    EXPECT_EQ(formatString("page %@.", static_cast<Object*>(page.get())), "page Home.");
    EXPECT_EQ(formatString("page %@.", static_cast<Object*>(nullptr)), "page (null).");
    EXPECT_EQ(formatted("%@ / %@ / %@ / %@", page, QStringLiteral("text"), Ref<Object>(), nullptr),
        "Home / text / (null) / (null)");
    EXPECT_EQ(formatted("%.2@", page), "Ho");
}

TEST(FormatTest, PointersAreLowercaseHex)
{
    EXPECT_EQ(formatString("%p", reinterpret_cast<void*>(0xBEEF)), "0xbeef");
    EXPECT_EQ(formatString("%p", static_cast<void*>(nullptr)), "0x0");
    EXPECT_EQ(formatted("[%8p]", reinterpret_cast<void*>(0x1f)), "[    0x1f]");
}

TEST(FormatTest, PositionalArguments)
{
    Ref<Labelled> site = makeRef<Labelled>("Blog");
    // Mixed types in reverse order: the va_list must be read in position order, not use order.
    EXPECT_EQ(formatString("%3$s %2$.1f %1$@", static_cast<Object*>(site.get()), 2.25, "x"), "x 2.2 Blog");
    EXPECT_EQ(formatString("%2$d %1$d %2$d", 1, 2), "2 1 2");
    EXPECT_EQ(formatString("[%1$*2$d]", 7, 4), "[   7]");
    EXPECT_EQ(formatString("[%1$.*2$f]", 1.23456, 3), "[1.235]");
    EXPECT_EQ(formatted("%2$@ has %1$d pages", 12, site), "Blog has 12 pages");
    // Position 2 is never used, so its type is unknown and reading stops before it.
    EXPECT_EQ(formatString("%1$d-%3$d", 1, 2, 3), "1-");
}

TEST(FormatTest, TypeSafeArgumentsKeepTheirWidth)
{
    checkRows({
        {"%d of int64", "9000000000", formatted("%d", qint64(9000000000LL))},
        {"%u of int -1", "4294967295", formatted("%u", -1)},
        {"%x of short -1", "ffff", formatted("%x", short(-1))},
        {"%hhd of 300", "44", formatted("%hhd", 300)},
        {"%d of bool", "1", formatted("%d", true)},
        {"%f of float", "0.250000", formatted("%f", 0.25f)},
        {"%d of double", "3", formatted("%d", 3.9)},
        {"%@ of int", "12", formatted("%@", 12)},
        {"%s of QString", "abc", formatted("%s", QStringLiteral("abc"))},
        {"%s of char*", "xyz", formatted("%s", const_cast<char*>("xyz"))},
        {"%C of QChar", "\u00e9", formatted("%C", QChar(0xe9))},
    });
    EXPECT_EQ(formatted(QStringLiteral("%1$s=%2$d"), "k", 3), "k=3");
}

TEST(FormatTest, MalformedAndMissing)
{
    checkRows({
        {"unknown %y kept", "unknown %y kept", formatted("unknown %y kept", 1)},
        {"trailing %", "trailing %", formatted("trailing %")},
        {"trailing %-5", "trailing %-5", formatted("trailing %-5")},
        {"missing [%d]", "missing []", formatted("missing [%d]")},
        {"%n writes nothing", " writes nothing", formatted("%n writes nothing", static_cast<int*>(nullptr))},
    });
    // An absurd width is clamped rather than allocated.
    EXPECT_EQ(formatted("%999999999999d", 1).size(), 100000);
}

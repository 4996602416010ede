#include "KRULocalization.h"

#include "Array.h"
#include "Dictionary.h"
#include "MutableArray.h"
#include "MutableDictionary.h"
#include "PropertyList.h"
#include "String.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using testsupport::AssertionsAsInProgram;
using testsupport::CapturedLog;

namespace {

Ref<Object> plist(const char* text)
{
    Ref<Object> tree = PropertyList::fromText(QString::fromUtf8(text));
    EXPECT_TRUE(tree) << text;
    return tree;
}

/// The reports the conversion made, by their description line.
QStringList reports(const CapturedLog& log)
{
    QStringList found;
    for (const QString& message : log.messages()) {
        if (message.startsWith(u"Assertion failure: "_s))
            found << message.section(u'\n', -1);
    }
    return found;
}

} // namespace

TEST(KRULocalizationTest, ResolvesMarkers)
{
    struct Case {
        const char* input;
        const char* expected;
    } cases[] = {
        // the marker alone gives its value
        {R"({ "_LOCALIZABLE_" = (a, b); })", "(a, b)"},
        // dictionary fragments merge into one dictionary
        {R"({ "_LOCALIZABLE_" = { k1 = v1; }; other = { k2 = v2; }; })", "{ k1 = v1; k2 = v2; }"},
        // a later fragment replaces an earlier entry of the same key
        {R"({ "_LOCALIZABLE_" = { k = first; }; other = { k = second; }; })", "{ k = second; }"},
        // array fragments append in the dictionary's order
        {R"({ "_LOCALIZABLE_" = (a); other = (b); })", "(a, b)"},
        // markers deep in the tree, and plain containers around them
        {R"({ list = ( { "_LOCALIZABLE_" = x; }, y ); plain = { k = v; }; })", "{ list = (x, y); plain = { k = v; }; }"},
        // a fragment is converted before it is merged
        {R"({ "_LOCALIZABLE_" = (a); other = { "_LOCALIZABLE_" = (b, c); }; })", "(a, b, c)"},
        {R"(leaf)", "leaf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        const Ref<Object> result = KRULocalizedPList(plist(c.input));
        ASSERT_TRUE(result);
        EXPECT_TRUE(result->isEqual(plist(c.expected).get())) << result->description().toStdString();
    }
}

TEST(KRULocalizationTest, BuildsNewMutableContainersAndSharesLeaves)
{
    const Ref<Object> input = plist(R"({ "_LOCALIZABLE_" = (a, b); })");
    const Ref<Object> result = KRULocalizedPList(input);
    const Ref<Array> original = objectCast<Dictionary>(input)->arrayForKey(KRULocalizableKey);
    ASSERT_TRUE(objectCast<MutableArray>(result));
    EXPECT_NE(result.get(), static_cast<Object*>(original.get()));
    EXPECT_EQ(objectCast<Array>(result)->objectAtIndex(0).get(), original->objectAtIndex(0).get());

    const Ref<Object> dictionary = KRULocalizedPList(plist("{ k = v; }"));
    EXPECT_TRUE(objectCast<MutableDictionary>(dictionary));
    EXPECT_EQ(objectCast<Dictionary>(input)->count(), 1u); // the input is untouched
    EXPECT_FALSE(KRULocalizedPList(nullptr));
}

TEST(KRULocalizationTest, ReportsFragmentsOfTheWrongKindAndGoesOn)
{
    AssertionsAsInProgram asInProgram;
    struct Case {
        const char* input;
        const char* expected; // null: no result
        QStringList reported;
    } cases[] = {
        {R"({ "_LOCALIZABLE_" = { k = v; }; other = (x); })", "{ k = v; }",
         {u"KRULocalizedPList() - expected dictionary"_s}},
        {R"({ "_LOCALIZABLE_" = (a); other = text; })", "(a)", {u"KRULocalizedPList() - expected array"_s}},
        {R"({ "_LOCALIZABLE_" = text; other = (a); })", nullptr,
         {u"KRULocalizedPList() - unexpected type"_s, u"KRULocalizedPList() - expected array"_s}},
        // an unresolvable fragment inside a container is left out, the rest survives
        {R"(( { "_LOCALIZABLE_" = text; other = (a); }, kept ))", "(kept)",
         {u"KRULocalizedPList() - unexpected type"_s, u"KRULocalizedPList() - expected array"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        CapturedLog log;
        const Ref<Object> result = KRULocalizedPList(plist(c.input));
        if (c.expected) {
            ASSERT_TRUE(result);
            EXPECT_TRUE(result->isEqual(plist(c.expected).get())) << result->description().toStdString();
        } else {
            EXPECT_FALSE(result);
        }
        EXPECT_EQ(reports(log), c.reported);
        ASSERT_FALSE(log.messages().isEmpty());
        EXPECT_TRUE(log.messages().first().contains(u"Function: Ref<Object> KRULocalizedPList("_s))
            << log.messages().first().toStdString();
        EXPECT_TRUE(log.messages().first().contains(u"File: src/basalt/KRULocalization\n Line #: "_s));
    }

    // Each report has its own fixed line.
    struct Line {
        const char* input;
        const char* line;
    } lines[] = {
        {R"({ "_LOCALIZABLE_" = text; other = text; })", "52"},
        {R"({ "_LOCALIZABLE_" = { k = v; }; other = text; })", "63"},
        {R"({ "_LOCALIZABLE_" = (a); other = text; })", "70"},
    };
    for (const Line& l : lines) {
        SCOPED_TRACE(l.input);
        CapturedLog log;
        KRULocalizedPList(plist(l.input));
        ASSERT_FALSE(log.messages().isEmpty());
        EXPECT_TRUE(log.messages().first().contains(u"\n Line #: "_s + QLatin1StringView(l.line) + u"\nKRULocalizedPList()"_s))
            << log.messages().first().toStdString();
    }
}

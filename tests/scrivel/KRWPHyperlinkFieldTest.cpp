#include "KRWPHyperlinkField.h"

#include "ScrivelTestSupport.h"

#include "KRWPCharacterStyle.h"
#include "KRWPParagraphStyle.h"
#include "KRWPSmartFieldEnumerator2.h"
#include "KRWPStorage.h"
#include "KRWPTextStyleProperties.h"

#include "KRSStyle.h"
#include "KRSStylesheet.h"

#include "Dictionary.h"
#include "Number.h"

#include <gtest/gtest.h>

using namespace scriveltest;

TEST(KRWPHyperlinkFieldTest, SchemesClassifyURLsAndSayWhichAreValid)
{
    const struct {
        const char* url;
        int kind;
        bool valid;
    } cases[] = {
        {"http://example.com/", 0, true},  {"https://example.com/", 0, true}, {"qzst://store", 0, true},
        {"file:///tmp/a.txt", 1, false},   {"oratim://deck", 1, false},       {"mailto:a@b.c", 2, true},
        {"#chapter", 3, true},             {"folium://letter", 4, true},
        {"gopher://old", 6, false},        {"page.html", 6, false},           {"", 6, false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.url);
        const QUrl url(QString::fromLatin1(test.url));
        EXPECT_EQ(KRWPHyperlinkField::schemeFromURL(url), test.kind);
        EXPECT_EQ(KRWPHyperlinkField::schemeIsValidForURL(url), test.valid);
        EXPECT_EQ(KRWPHyperlinkField::schemeIsValidForURLReference(QString::fromLatin1(test.url)), test.valid);
    }
    EXPECT_FALSE(KRWPHyperlinkField::schemeIsValidForURLReference(QStringLiteral("HTTP://example.com/")))
        << "schemes compare exactly";
    EXPECT_FALSE(KRWPHyperlinkField::schemeIsValidForURLReference(QStringLiteral("http://bad host/")))
        << "a reference that does not parse";
    EXPECT_FALSE(KRWPHyperlinkField::createWithURLReference(QStringLiteral("http://bad host/"), QString(), nullptr));
    EXPECT_FALSE(KRWPHyperlinkField::createWithURL(QUrl(), QString(), nullptr));
    const Ref<KRWPHyperlinkField> field =
        KRWPHyperlinkField::createWithURLReference(QStringLiteral("mailto:a@b.c"), QStringLiteral("write"), nullptr);
    ASSERT_TRUE(field);
    EXPECT_EQ(field->scheme(), 2);
    EXPECT_EQ(field->displayString(), QStringLiteral("write"));
}

TEST(KRWPHyperlinkFieldTest, LinkStyleIsAVariationWithTheApplicationsLinkProperties)
{
    KRWPCharacterStyle::registerClass();
    KRWPParagraphStyle::registerClass();
    Ref<KRSStylesheet> sheet = makeStylesheet();
    KRWPCharacterStyle::ensureStylesInStylesheet(sheet.get(), true, true);
    KRWPParagraphStyle::ensureStylesInStylesheet(sheet.get(), true, true);
    Ref<KRWPStorage> storage = KRWPStorage::create(sheet.get(), KRWPStorageKindTextBox, QStringLiteral("text"));

    EXPECT_FALSE(KRWPHyperlinkField::hyperlinkStyleFromStorage(storage.get(), 0))
        << "without link properties the text needs no style of its own";

    KRWPHyperlinkField::setHyperlinkCharacterPropertiesProvider(
        [] { return Dictionary::make({{KRWPUnderlineProperty(), Number::fromInt(1)}}); });
    const Ref<KRSStyle> style = KRWPHyperlinkField::hyperlinkStyleFromStorage(storage.get());
    KRWPHyperlinkField::setHyperlinkCharacterPropertiesProvider(nullptr);
    ASSERT_TRUE(style);
    const Ref<Number> underline = objectCast<Number>(style->valueForProperty(KRWPUnderlineProperty()));
    ASSERT_TRUE(underline);
    EXPECT_EQ(underline->intValue(), 1);
}

TEST(KRWPHyperlinkFieldTest, EnumeratorOfAKindWalksOnlyThoseFieldsInOrder)
{
    Ref<KRWPStorage> storage =
        KRWPStorage::create(makeStylesheet().get(), KRWPStorageKindTextBox, QStringLiteral("one two three four"));
    Ref<KRWPHyperlinkField> late = KRWPHyperlinkField::createWithURL(QUrl(QStringLiteral("http://b/")), QString(), nullptr);
    Ref<KRWPHyperlinkField> early = KRWPHyperlinkField::createWithURL(QUrl(QStringLiteral("http://a/")), QString(), nullptr);
    Ref<TestField> other = TestField::make();
    storage->addSmartField(late.get(), Range{14, 4});
    storage->addSmartField(other.get(), Range{4, 3});
    storage->addSmartField(early.get(), Range{0, 3});

    Ref<KRWPSmartFieldEnumerator2> links = KRWPSmartFieldEnumerator2::create(KRWPHyperlinkField::staticClass(), storage.get());
    Range range;
    EXPECT_EQ(links->nextSmartFieldAndRange(&range), early.get());
    EXPECT_EQ(range, (Range{0, 3}));
    EXPECT_EQ(links->nextSmartFieldAndRange(&range), late.get());
    EXPECT_EQ(range, (Range{14, 4}));
    EXPECT_FALSE(links->nextSmartFieldAndRange(&range));
    EXPECT_EQ(range.location, Range::NotFound);
}

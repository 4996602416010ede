#include "KRWPStorage.h"

#include "ScrivelTestSupport.h"

#include "KRWPAttributeTableTypes.h"
#include "KRWPChangeDeletion.h"
#include "KRWPCoreStringWrapper.h"
#include "KRWPFootnoteReferenceAttachment.h"

#include "KRSStylesheet.h"
#include "KRYSession.h"

#include "AttributedString.h"
#include "CalendarDate.h"
#include "CharacterSet.h"
#include "MutableDictionary.h"
#include "Number.h"
#include "String.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace scriveltest;

namespace {

/// A footnote reference whose text is its number.
class FilteringTestFootnote : public KRWPFootnoteReferenceAttachment {
    TV_OBJECT(FilteringTestFootnote)
public:
    static Ref<FilteringTestFootnote> make() { return Ref<FilteringTestFootnote>::adopt(new FilteringTestFootnote); }
    QString stringEquivalent() const override { return QStringLiteral("1"); }

protected:
    FilteringTestFootnote() = default;
    ~FilteringTestFootnote() override = default;
};

} // namespace

TV_DEFINE_CLASS(FilteringTestFootnote, KRWPFootnoteReferenceAttachment)

namespace {

Ref<KRWPStorage> filteringStorage(int kind, const QString& text = QString())
{
    return KRWPStorage::create(makeStylesheet().get(), kind, text);
}

TEST(KRWPStorageFilteringTest, PageBreaksPastedIntoAHeaderBecomeParagraphBreaks)
{
    struct Case {
        const char16_t* pasted;
        const char16_t* filtered;
    } cases[] = {
        {u"ab\u0005cd", u"ab\ncd"},
        {u"\u0005ab", u"ab"},           // one at the very start disappears
        {u"a\u0004b\u0007c", u"a\nb\nc"}, // section and layout breaks
        {u"a\nb", u"a\nb"},
    };
    for (const Case& test : cases) {
        const QString pasted = QString::fromUtf16(test.pasted);
        SCOPED_TRACE(pasted.toStdString());
        Ref<KRWPStorage> header = filteringStorage(KRWPStorageKindHeader);
        Ref<KRWPStorage> input = filteringStorage(KRWPStorageKindTextBox, pasted);
        Ref<Object> result = header->filterText(input.get());
        EXPECT_EQ(result.get(), input.get()) << "a storage is filtered in place";
        EXPECT_EQ(input->stringWithoutNullTerminator(), QString::fromUtf16(test.filtered));
    }
}

TEST(KRWPStorageFilteringTest, FootnotesStayInABodyAndBecomeTextInACell)
{
    const auto pastedWithFootnote = [] {
        Ref<KRWPStorage> input = filteringStorage(KRWPStorageKindTextBox, QStringLiteral("ab"));
        Ref<FilteringTestFootnote> footnote = FilteringTestFootnote::make();
        input->insertAttachmentOrFootnote(footnote.get(), 1);
        return input;
    };
    Ref<KRWPStorage> intoBody = pastedWithFootnote();
    ASSERT_EQ(intoBody->footnoteCount(), 1u);
    filteringStorage(KRWPStorageKindBody)->filterText(intoBody.get());
    EXPECT_EQ(intoBody->footnoteCount(), 1u);
    EXPECT_EQ(intoBody->stringWithoutNullTerminator(), QString::fromUtf16(u"a\u000Eb"));

    Ref<KRWPStorage> intoCell = pastedWithFootnote();
    filteringStorage(KRWPStorageKindCell)->filterText(intoCell.get());
    EXPECT_EQ(intoCell->footnoteCount(), 0u);
    EXPECT_EQ(intoCell->stringWithoutNullTerminator(), QStringLiteral("a1b"));
}

TEST(KRWPStorageFilteringTest, FootnoteBreaksInABodyBecomeParagraphBreaks)
{
    Ref<KRWPStorage> input = filteringStorage(KRWPStorageKindTextBox, QString::fromUtf16(u"a\u0006b"));
    filteringStorage(KRWPStorageKindBody)->filterText(input.get());
    EXPECT_EQ(input->stringWithoutNullTerminator(), QStringLiteral("a\nb"));
}

TEST(KRWPStorageFilteringTest, PlainTextLosesControlCharacters)
{
    Ref<KRWPStorage> receiver = filteringStorage(KRWPStorageKindTextBox);
    const QString kept = QString::fromUtf16(u"a\tb\u2028c\u00ADd");
    Ref<String> clean = String::make(kept);
    Ref<Object> same = receiver->filterText(clean.get());
    EXPECT_EQ(same.get(), clean.get()) << "nothing to filter: the input itself";
    Ref<Object> filtered = receiver->filterText(String::make(QString::fromUtf16(u"a\u0001b\uFFFDc\tz")).get());
    ASSERT_TRUE(objectCast<String>(filtered.get()));
    EXPECT_EQ(objectCast<String>(filtered.get())->string(), QStringLiteral("abc\tz"));

    Ref<MutableDictionary> glyph = MutableDictionary::make();
    glyph->setObject(Number::fromBool(true), AttributeName::GlyphInfo);
    Ref<MutableAttributedString> attributed = MutableAttributedString::make(QString::fromUtf16(u"x\u0001"));
    attributed->appendAttributedString(*AttributedString::make(QString(QChar(0xFFFD)), glyph));
    Ref<Object> result = receiver->filterText(attributed.get());
    auto* text = objectCast<AttributedString>(result.get());
    ASSERT_TRUE(text);
    EXPECT_NE(text, attributed.get()) << "a changed copy";
    EXPECT_EQ(text->string(), QString::fromUtf16(u"x\uF8FF")) << "a replacement character with a glyph stands for it";
}

TEST(KRWPStorageFilteringTest, FilterSets)
{
    EXPECT_TRUE(KRWPStorage::filterSetOfType(1).contains(0x0011));
    EXPECT_FALSE(KRWPStorage::filterSetOfType(4).contains(0x000C)) << "no container break in type 4";
    EXPECT_TRUE(KRWPStorage::filterSetOfType(3).contains(0x000C));
    EXPECT_TRUE(KRWPStorage::filterSetOfType(6).contains(0x2019));
    EXPECT_FALSE(KRWPStorage::filterSetOfType(9).contains(0x0004)) << "an unknown type has no set";
    QString text = QString::fromUtf16(u"a\u00AEb\u2122");
    KRWPStorage::convertCharactersInMutableString(text, QStringLiteral("(R)\u00AE"), 2);
    EXPECT_EQ(text, QString::fromUtf16(u"a(R)\u00AEb(R)\u00AE")) << "a replacement holding a member ends";
    KRWPStorage::convertCharactersInMutableString(text, QStringLiteral("x"), 42);
    EXPECT_EQ(text, QString::fromUtf16(u"a(R)\u00AEb(R)\u00AE"));
}

TEST(KRWPStorageFilteringTest, FilteredWrapperMapsBackToTheStorage)
{
    Ref<KRWPStorage> storage = filteringStorage(KRWPStorageKindTextBox, QStringLiteral("ab"));
    storage->insertAttachmentOrFootnote(TestAttachment::make().get(), 2);
    storage->insertString(QStringLiteral("cd"), 3);
    ASSERT_EQ(storage->stringWithoutNullTerminator(), QString::fromUtf16(u"ab\uFFFCcd"));
    Ref<KRWPCoreStringWrapper> wrapper = storage->newFilteredStringWrapperWithOptions(0x8, {0, 5});
    ASSERT_TRUE(wrapper);
    EXPECT_EQ(wrapper->convertedString(), QStringLiteral("abcd"));
    EXPECT_EQ(wrapper->sourceRangeFromConvertedRange({2, 2}), (Range{3, 2}));
    EXPECT_EQ(wrapper->initialRange(), (Range{0, 5}));

    Ref<KRWPCoreStringWrapper> tail = storage->newFilteredStringWrapperWithOptions(0x8, {1, 3});
    EXPECT_EQ(tail->convertedString(), QStringLiteral("bc"));
    EXPECT_EQ(tail->sourceRangeFromConvertedRange({1, 1}), (Range{2, 1})) << "in the copy's coordinates";

    testsupport::AssertionsAsInProgram inProgram;
    testsupport::CapturedLog log;
    wrapper->applyDeletions(nullptr);
    EXPECT_TRUE(log.messages().join(QLatin1Char('\n')).contains(
        QStringLiteral("KRWPCoreStringWrapper is single pass only. Use KRWPStringWrapper to make two passes.")));
}

TEST(KRWPStorageFilteringTest, FilteredWrapperLeavesOutTrackedDeletions)
{
    Ref<KRWPStorage> storage = filteringStorage(KRWPStorageKindTextBox, QStringLiteral("abcdef"));
    Ref<KRWPChange> deletion = KRWPChangeDeletion::create(nullptr, nullptr, 6, 0, storage.get(), 0, true);
    storage->addObjectByClass(deletion.get(), kCTDeletionsTableClass, {1, 2});
    EXPECT_EQ(storage->newFilteredStringWrapperWithOptions(0x2, {0, 6})->convertedString(), QStringLiteral("adef"));
    EXPECT_EQ(storage->newFilteredStringWrapperWithOptions(0x4, {2, 3})->convertedString(), QStringLiteral("de"));
    EXPECT_EQ(storage->newFilteredStringWrapperWithOptions(0, {0, 6})->convertedString(), QStringLiteral("abcdef"));
    EXPECT_EQ(storage->newFilteredStringWrapperWithOptions(0x2, {Range::NotFound, 4})->convertedString(), QString());

    Ref<KRWPStorage> quoted = filteringStorage(KRWPStorageKindTextBox, QString::fromUtf16(u"\u201Chi\u201D"));
    EXPECT_EQ(quoted->newFilteredStringWrapperWithOptions(0x20, {0, 4})->convertedString(), QStringLiteral("\"hi\""));
    EXPECT_EQ(quoted->newFilteredStringWrapperWithOptions(0x2, {0, 4})->convertedString(), QString::fromUtf16(u"\u201Chi\u201D"))
        << "without tracked changes the deletion options do nothing";
}

} // namespace

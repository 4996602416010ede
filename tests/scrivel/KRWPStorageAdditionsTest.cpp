#include "KRWPStorage.h"

#include "KRWPAttachment.h"
#include "KRWPAttributeTableTypes.h"
#include "KRWPChangeDeletion.h"
#include "KRWPLayoutStyle.h"
#include "KRWPTextStyleProperties.h"

#include "ScrivelTestSupport.h"

#include "KRSStylesheet.h"
#include "KRYSession.h"

#include "CalendarDate.h"

#include "AttributedString.h"
#include "Dictionary.h"
#include "MutableArray.h"
#include "String.h"

#include <gtest/gtest.h>

namespace {

/// An attachment that shows a picture (a drawable), or one that stands for text like an
/// automatic number.
class ContentAttachment : public KRWPAttachment {
    TV_OBJECT(ContentAttachment)
public:
    static Ref<ContentAttachment> picture()
    {
        auto attachment = Ref<ContentAttachment>::adopt(new ContentAttachment);
        attachment->shown = String::make(QStringLiteral("picture"));
        return attachment;
    }
    static Ref<ContentAttachment> autoNumber()
    {
        auto attachment = Ref<ContentAttachment>::adopt(new ContentAttachment);
        attachment->shown = String::make(QStringLiteral("number"));
        attachment->textual = true;
        return attachment;
    }
    int attachmentType() const override { return textual ? 1 : 0; }
    unsigned elementKind() const override { return kind; }
    Object* drawable() const override { return shown.get(); }
    void isOrContainsChart(bool* chart, bool*) const override
    {
        if (chart && !textual)
            *chart = true;
    }

    Ref<Object> shown;
    bool textual = false;
    unsigned kind = 0x10;

protected:
    ContentAttachment() = default;
    ~ContentAttachment() override = default;
};

TV_DEFINE_CLASS(ContentAttachment, KRWPAttachment)

QString additionsText(const char16_t* units)
{
    return QString::fromUtf16(units);
}

class KRWPStorageAdditionsTest : public ::testing::Test {
protected:
    void SetUp() override { sheet = scriveltest::makeStylesheet(); }

    Ref<KRWPStorage> make(int kind, const QString& string)
    {
        return KRWPStorage::create(sheet.get(), kind, string);
    }

    Ref<KRSStylesheet> sheet;
};

} // namespace

TEST_F(KRWPStorageAdditionsTest, BreaksABodyOrATextBoxHolds)
{
    Ref<KRWPStorage> body = make(KRWPStorageKindBody, QString());
    Ref<KRWPStorage> box = make(KRWPStorageKindTextBox, QString());
    const struct {
        const char* what;
        char16_t character;
        bool inBody;
        bool inBox;
    } rows[] = {
        {"page break", 0x0005, true, false},
        {"section break", 0x0004, true, false},
        {"layout break", 0x0007, true, false},
        {"footnote break", 0x0006, false, false},
        {"column break", 0x000C, true, true},
        {"paragraph break", 0x2029, true, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(body->storageSupportsBreakChar(row.character), row.inBody);
        EXPECT_EQ(box->storageSupportsBreakChar(row.character), row.inBox);
    }
}

TEST_F(KRWPStorageAdditionsTest, OnlyGraphicalAttachmentsAreNoTextualContent)
{
    Ref<KRWPStorage> empty = make(KRWPStorageKindTextBox, QString());
    EXPECT_FALSE(empty->hasTextualContent());

    Ref<KRWPStorage> picture = make(KRWPStorageKindTextBox, QString());
    picture->insertAttachmentOrFootnote(ContentAttachment::picture().get(), 0);
    ASSERT_EQ(picture->length(), 1u);
    EXPECT_FALSE(picture->hasTextualContent());
    EXPECT_FALSE(picture->hasTextualContentInRange({0, 1}));

    Ref<KRWPStorage> number = make(KRWPStorageKindTextBox, QString());
    number->insertAttachmentOrFootnote(ContentAttachment::autoNumber().get(), 0);
    EXPECT_TRUE(number->hasTextualContent());
    bool printing = false;
    EXPECT_TRUE(number->hasTextualContentInRange({0, 1}, &printing));
    EXPECT_TRUE(printing);

    picture->insertString(QStringLiteral("a"), 1);
    EXPECT_TRUE(picture->hasTextualContent()) << "a letter beside the picture";
}

TEST_F(KRWPStorageAdditionsTest, WhiteSpaceIsTextualContentThatDoesNotPrint)
{
    Ref<KRWPStorage> storage = make(KRWPStorageKindTextBox, QStringLiteral(" \t \nx"));
    const struct {
        const char* what;
        Range range;
        bool content;
        bool printing;
    } rows[] = {
        {"spaces, tabs and a break", {0, 4}, true, false},
        {"with a letter", {0, 5}, true, true},
        {"an empty range", {2, 0}, false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        bool printing = !row.printing;
        EXPECT_EQ(storage->hasTextualContentInRange(row.range, &printing), row.content);
        EXPECT_EQ(printing, row.printing);
    }
}

TEST_F(KRWPStorageAdditionsTest, FilteredStringsReplaceTheMarkersOfTheirSet)
{
    const QString sectioned = additionsText(u"a\u0004b");
    EXPECT_EQ(KRWPStorage::filteredStringFromString(sectioned, 5), additionsText(u"a\u000Ab"));
    const QString plain = QStringLiteral("plain");
    EXPECT_EQ(KRWPStorage::filteredStringFromString(plain, 5).constData(), plain.constData())
        << "a string without markers comes back as it is";

    QString anchors = additionsText(u"a\uFFFCb\u000Ec");
    KRWPStorage::convertBreakCharactersExceptAttachmentInMutableString(anchors, QStringLiteral("-"));
    EXPECT_EQ(anchors, additionsText(u"a\uFFFCb-c"));
    KRWPStorage::convertBreakCharactersInMutableString(anchors, QStringLiteral("-"));
    EXPECT_EQ(anchors, QStringLiteral("a-b-c"));

    // A replacement that holds a member of the set is not searched again.
    QString looping = additionsText(u"x\u0007y");
    KRWPStorage::convertBreakCharactersExceptAttachmentInMutableString(looping, additionsText(u"\u0007\u0007"));
    EXPECT_EQ(looping, additionsText(u"x\u0007\u0007y"));

    Ref<KRWPStorage> body = make(KRWPStorageKindBody, QStringLiteral("ab"));
    body->insertSection(body->sectionAtSectionIndex(0), 1);
    ASSERT_EQ(body->stringWithoutNullTerminator(), sectioned);
    EXPECT_EQ(body->convertNormalBreakCharactersUsingReplacement(QStringLiteral(" ")), QStringLiteral("a b"));
}

TEST_F(KRWPStorageAdditionsTest, FilteredAttributedStringsKeepTheAttributesOfTheBreak)
{
    Ref<MutableAttributedString> string = MutableAttributedString::make(additionsText(u"a\u0005b"));
    Ref<MutableDictionary> bold = MutableDictionary::make();
    bold->setObject(String::make(QStringLiteral("bold")), QStringLiteral("weight"));
    string->setAttributes(bold, {1, 1});
    Ref<AttributedString> filtered = KRWPStorage::filteredAttributedStringFromAttributedString(string.get());
    ASSERT_TRUE(filtered);
    EXPECT_NE(filtered.get(), string.get());
    EXPECT_EQ(filtered->string(), QStringLiteral("a\nb"));
    Range run{0, 0};
    EXPECT_TRUE(filtered->attributesAtIndex(1, &run)->isEqual(bold.get()));
    EXPECT_EQ(run, (Range{1, 1}));

    Ref<AttributedString> unchanged = AttributedString::make(QStringLiteral("ab"));
    EXPECT_EQ(KRWPStorage::filteredAttributedStringFromAttributedString(unchanged.get()).get(), unchanged.get());
}

TEST_F(KRWPStorageAdditionsTest, LayoutBreaksBecomeLineFeeds)
{
    Ref<KRWPStorage> body = make(KRWPStorageKindBody, QStringLiteral("ab"));
    body->insertSection(body->sectionAtSectionIndex(0), 1);
    ASSERT_EQ(body->stringWithoutNullTerminator(), additionsText(u"a\u0004b"));
    body->filterLayoutBreaks();
    EXPECT_EQ(body->stringWithoutNullTerminator(), additionsText(u"a\u000Ab"));
}

TEST_F(KRWPStorageAdditionsTest, LeavingTheBodyKindTakesSectionsAndLayoutsOut)
{
    Ref<KRWPStorage> body = make(KRWPStorageKindBody, QStringLiteral("ab"));
    body->insertSection(body->sectionAtSectionIndex(0), 1);
    ASSERT_EQ(body->sectionCount(), 2u);
    ASSERT_GT(body->layoutStyleCount(), 0u);
    body->convertToWPKind(KRWPStorageKindTextBox);
    EXPECT_EQ(body->wpKind(), int(KRWPStorageKindTextBox));
    EXPECT_EQ(body->sectionCount(), 0u);
    EXPECT_EQ(body->countOfAttributesInAttributeTable(kLayoutStyleTable), 0u);
    EXPECT_FALSE(body->stringWithoutNullTerminator().contains(QChar(0x0004))) << "the text box refuses the break";

    // Between two kinds that are not the body only the kind changes.
    Ref<KRWPStorage> box = make(KRWPStorageKindTextBox, additionsText(u"a\u000Cb"));
    const QString before = box->stringWithoutNullTerminator();
    box->convertToWPKind(KRWPStorageKindNote);
    EXPECT_EQ(box->wpKind(), int(KRWPStorageKindNote));
    EXPECT_EQ(box->stringWithoutNullTerminator(), before);
}

TEST_F(KRWPStorageAdditionsTest, WordEdgesAroundAFirstWord)
{
    Ref<KRWPStorage> storage = make(KRWPStorageKindTextBox, QStringLiteral("Hello  world"));
    const struct {
        const char* what;
        std::uint32_t index;
        int kind;
        Range word;
    } rows[] = {
        {"at its first character", 0, 1, {0, 5}},
        {"inside it", 2, 3, {0, 5}},
        {"just after it, a space following", 5, 2, {0, 5}},
        {"between the spaces", 6, 0, {0, 0}},
        {"the start of the next word", 7, 1, {7, 5}},
        {"at the end of the text, after the last word", 12, 2, {7, 5}},
        {"past the end counts as the last character", 40, 3, {7, 5}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        Range word{99, 99};
        EXPECT_EQ(storage->wordEdgeAtCharacterIndex(row.index, &word), row.kind);
        EXPECT_EQ(word, row.word);
    }
    Ref<KRWPStorage> empty = make(KRWPStorageKindTextBox, QString());
    Range word{99, 99};
    EXPECT_EQ(empty->wordEdgeAtCharacterIndex(0, &word), 0);
}

TEST_F(KRWPStorageAdditionsTest, AnExtendedWordAtABoundaryIsTheWordBefore)
{
    Ref<KRWPStorage> storage = make(KRWPStorageKindTextBox, QStringLiteral("Hello, world"));
    bool whiteSpace = true;
    EXPECT_EQ(storage->extendedWordAtCharIndex(5, &whiteSpace), (Range{0, 5}));
    EXPECT_FALSE(whiteSpace);
    EXPECT_EQ(storage->extendedWordAtCharIndex(8, &whiteSpace), (Range{7, 5}));
}

TEST_F(KRWPStorageAdditionsTest, SentencesStayInsideTheirParagraph)
{
    Ref<KRWPStorage> storage = make(KRWPStorageKindTextBox, QStringLiteral("One two. Three four\nFive six."));
    const struct {
        const char* what;
        std::uint32_t index;
        Range sentence;
    } rows[] = {
        {"the first sentence, its space included", 2, {0, 9}},
        {"a sentence ended by the paragraph break", 12, {9, 10}},
        {"the next paragraph", 22, {20, 9}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(storage->sentenceRangeAtCharIndex(row.index, false), row.sentence);
    }
    Ref<KRWPStorage> breaks = make(KRWPStorageKindTextBox, QStringLiteral("a\n\nb"));
    EXPECT_EQ(breaks->sentenceRangeAtCharIndex(2, false), Range::notFound()) << "an empty paragraph";
}

TEST_F(KRWPStorageAdditionsTest, AttachmentsAnswerForDrawablesAndCharts)
{
    Ref<KRWPStorage> storage = make(KRWPStorageKindTextBox, QStringLiteral("ab"));
    Ref<ContentAttachment> picture = ContentAttachment::picture();
    Ref<ContentAttachment> number = ContentAttachment::autoNumber();
    number->shown = nullptr;
    storage->insertAttachmentOrFootnote(picture.get(), 1);
    storage->insertAttachmentOrFootnote(number.get(), 0);

    Ref<MutableArray> drawables = MutableArray::make();
    storage->addDrawablesToArray(*drawables, &ContentAttachment::staticClass());
    ASSERT_EQ(drawables->count(), 2u);
    EXPECT_EQ(drawables->objectAtIndex(0).get(), number.get()) << "no drawable: the attachment of the class itself";
    EXPECT_EQ(drawables->objectAtIndex(1).get(), picture->shown.get());

    bool chart = false;
    bool table = false;
    storage->isOrContainsChart(&chart, &table);
    EXPECT_TRUE(chart);
    EXPECT_FALSE(table);
}

TEST_F(KRWPStorageAdditionsTest, SentencesCanLookThroughDeletedText)
{
    // "a. G" (9-12) is tracked as deleted: the reader sees one sentence "Alpha betamma delta."
    Ref<KRWPStorage> storage = make(KRWPStorageKindTextBox, QStringLiteral("Alpha beta. Gamma delta."));
    Ref<KRWPChange> deletion = KRWPChangeDeletion::create(nullptr, nullptr, 6, 0, storage.get(), 0, false);
    storage->addObjectByClass(deletion.get(), kCTDeletionsTableClass, {9, 4});
    ASSERT_TRUE(storage->changeTrackingHasChanges());
    EXPECT_EQ(storage->sentenceRangeAtCharIndex(2, false), (Range{0, 12}));
    EXPECT_EQ(storage->sentenceRangeAtCharIndex(2, true), (Range{0, 24}));
}

TEST_F(KRWPStorageAdditionsTest, ContentForADestinationLeavesOutWhatItRefuses)
{
    Ref<KRWPStorage> destination = make(KRWPStorageKindTextBox, QString());
    destination->setShouldDisallowElementKinds(0x10);
    Ref<KRWPStorage> onlyPicture = make(KRWPStorageKindTextBox, QString());
    onlyPicture->insertAttachmentOrFootnote(ContentAttachment::picture().get(), 0);
    EXPECT_FALSE(onlyPicture->hasContentToInsertIntoStorage(destination.get()));
    EXPECT_FALSE(make(KRWPStorageKindTextBox, QString())->hasContentToInsertIntoStorage(destination.get()));

    Ref<ContentAttachment> accepted = ContentAttachment::picture();
    accepted->kind = 0x20;
    Ref<KRWPStorage> mixed = make(KRWPStorageKindTextBox, QString());
    mixed->insertAttachmentOrFootnote(ContentAttachment::picture().get(), 0);
    mixed->insertAttachmentOrFootnote(accepted.get(), 1);
    EXPECT_TRUE(mixed->hasContentToInsertIntoStorage(destination.get()));

    // Taking the refused kind out leaves the accepted attachment alone.
    mixed->setTrackingChangesEnabled(true);
    mixed->removeElementKinds(0x10, true, false);
    EXPECT_FALSE(mixed->isTrackingChanges());
    ASSERT_EQ(mixed->attachmentCount(), 1u);
    EXPECT_EQ(mixed->attachmentAtAttachmentIndex(0, nullptr), accepted.get());
}

#include "KRWPStorage.h"

#include "ScrivelTestSupport.h"

#include "KRWPAttributeTable.h"
#include "KRWPAttributeTableContainer.h"
#include "KRWPChange.h"
#include "KRWPCharacterStyle.h"
#include "KRWPDrawableGroup.h"
#include "KRWPFootnoteReferenceAttachment.h"
#include "KRWPHasElementKind.h"
#include "KRWPLayoutStyle.h"
#include "KRWPParagraphStyle.h"
#include "KRWPSection.h"
#include "KRWPStorageCopyDelegate.h"
#include "KRWPStylesheetAdditions.h"
#include "KRWPTextStyleProperties.h"

#include "KRSStylesheet.h"

#include "TestSupport.h"

#include "KRUPointerKeyDictionary.h"
#include "KRUTextServices.h"
#include "KRYChangeAuthorProtocol.h"
#include "KRYSession.h"

#include "Array.h"
#include "Exception.h"
#include "Dictionary.h"
#include "Number.h"
#include "Pasteboard.h"
#include "String.h"

#include <gtest/gtest.h>

using namespace scriveltest;

namespace {

Ref<KRSStyle> namedStyle(KRSStylesheet& sheet, const Class& cls, const QString& name, float fontSize = 0)
{
    KRWPCharacterStyle::registerClass();
    KRWPParagraphStyle::registerClass();
    Ref<Dictionary> map = fontSize > 0 ? Dictionary::make({{str(KRWPFontSizeProperty()), Number::fromFloat(fontSize)}})
                                       : Dictionary::make();
    return sheet.createStyleOfClass(cls, name, QStringLiteral("id-") + name, QString(),
                                    map->isEmpty() ? nullptr : map.get(), false);
}

/// A text box "ab\ncd" whose paragraphs have the styles First and Second.
struct TwoParagraphs {
    Ref<KRSStylesheet> sheet = makeStylesheet();
    Ref<KRWPStorage> storage = KRWPStorage::create(sheet.get(), KRWPStorageKindTextBox, QStringLiteral("ab\ncd"));
    Ref<KRSStyle> first = namedStyle(*sheet, KRWPParagraphStyle::staticClass(), QStringLiteral("First"), 11);
    Ref<KRSStyle> second = namedStyle(*sheet, KRWPParagraphStyle::staticClass(), QStringLiteral("Second"), 13);

    TwoParagraphs()
    {
        KRWPAttributeTable* paragraphs = storage->attributeTable(kParagraphTable);
        paragraphs->ReplaceObjectAtIndex(0, first.get());
        paragraphs->ReplaceObjectAtIndex(1, second.get());
    }
};

/// A field that can be copied, counting its copies.
class CopyableField : public TestField {
    TV_OBJECT(CopyableField)
public:
    static Ref<CopyableField> make() { return Ref<CopyableField>::adopt(new CopyableField); }
    Ref<KRWPSmartField> copyWithStylesheet(KRSStylesheet* stylesheet, const Dictionary*) const override
    {
        Ref<CopyableField> copy = make();
        copy->copiedFor = stylesheet;
        copy->label = label + QStringLiteral("'");
        return copy;
    }
    KRSStylesheet* copiedFor = nullptr;

protected:
    CopyableField() = default;
    ~CopyableField() override = default;
};

/// A field of a chosen fixed table and element kind.
class KindField : public TestField {
    TV_OBJECT(KindField)
public:
    static Ref<KindField> make(std::uint32_t type, unsigned kind)
    {
        auto field = Ref<KindField>::adopt(new KindField);
        field->m_type = type;
        field->m_kind = kind;
        return field;
    }
    std::uint32_t attributeTableType() const override { return m_type; }
    std::uint32_t attributeTableClass() const override { return m_type == kDynamicTable ? 1 : 0; }
    unsigned elementKind() const override { return m_kind; }

protected:
    KindField() = default;
    ~KindField() override = default;

private:
    std::uint32_t m_type = 3;
    unsigned m_kind = 0;
};

/// A change that covers whole paragraphs.
class ParagraphChange : public KRWPChange {
    TV_OBJECT(ParagraphChange)
public:
    static Ref<ParagraphChange> make()
    {
        return Ref<ParagraphChange>::adopt(new ParagraphChange(KRYSession::create(1, nullptr, nullptr), nullptr));
    }
    bool hasParagraphGranularity() const override { return true; }

protected:
    using KRWPChange::KRWPChange;
    ~ParagraphChange() override = default;
};

/// An attachment of an element kind, or a group of other objects.
class KindAttachment : public KRWPAttachment, public KRWPDrawableGroup {
    TV_OBJECT(KindAttachment)
public:
    static Ref<KindAttachment> make(unsigned kind) { return adoptKind(kind, nullptr); }
    static Ref<KindAttachment> group(std::vector<Ref<Object>> members) { return adoptKind(0, Array::make(members)); }
    unsigned elementKind() const override { return m_kind; }
    Ref<Array> drawables() const override { return m_members; }

protected:
    KindAttachment() = default;
    ~KindAttachment() override = default;

private:
    static Ref<KindAttachment> adoptKind(unsigned kind, Ref<Array> members)
    {
        auto attachment = Ref<KindAttachment>::adopt(new KindAttachment);
        attachment->m_kind = kind;
        attachment->m_members = std::move(members);
        return attachment;
    }
    unsigned m_kind = 0;
    Ref<Array> m_members;
};

/// Services that copy by carrying the storage's text on the pasteboard.
class PlainTextServices : public KRUTextServices {
public:
    bool copyStorage(Object* storage, const Array* ranges, bool withChanges, Pasteboard* pasteboard) override
    {
        auto* source = objectCast<KRWPStorage>(storage);
        if (!source || !ranges || ranges->count() != 1 || !withChanges)
            return false;
        pasteboard->declareTypes({QStringLiteral("text")}, nullptr);
        board = pasteboard->name();
        return pasteboard->setData(source->stringWithoutNullTerminator().toUtf8(), QStringLiteral("text"));
    }
    bool pasteNativePasteboard(Pasteboard* pasteboard, Object* storage) override
    {
        auto* target = objectCast<KRWPStorage>(storage);
        if (!target)
            return false;
        target->insertString(QString::fromUtf8(pasteboard->dataForType(QStringLiteral("text"))), 0);
        return true;
    }
    QString board;
};

/// A field that may or may not stand over no text.
class EmptyableField : public TestField {
    TV_OBJECT(EmptyableField)
public:
    static Ref<EmptyableField> make(bool canBeEmpty)
    {
        auto field = Ref<EmptyableField>::adopt(new EmptyableField);
        field->m_canBeEmpty = canBeEmpty;
        return field;
    }
    bool canBeEmpty() const override { return m_canBeEmpty; }

protected:
    EmptyableField() = default;
    ~EmptyableField() override = default;

private:
    bool m_canBeEmpty = false;
};

/// An attachment and a field that remember the stylesheet they were moved to.
class AdoptingAttachment : public KRWPAttachment {
    TV_OBJECT(AdoptingAttachment)
public:
    static Ref<AdoptingAttachment> make() { return Ref<AdoptingAttachment>::adopt(new AdoptingAttachment); }
    void adoptStylesheet(KRSStylesheet* stylesheet, KRUPointerKeyDictionary* styleMap) override
    {
        adopted.push_back({stylesheet, styleMap});
    }
    std::vector<std::pair<KRSStylesheet*, KRUPointerKeyDictionary*>> adopted;

protected:
    AdoptingAttachment() = default;
    ~AdoptingAttachment() override = default;
};

class AdoptingField : public TestField {
    TV_OBJECT(AdoptingField)
public:
    static Ref<AdoptingField> make() { return Ref<AdoptingField>::adopt(new AdoptingField); }
    void adoptStylesheet(KRSStylesheet* stylesheet, KRUPointerKeyDictionary* styleMap) override
    {
        adopted.push_back({stylesheet, styleMap});
    }
    std::vector<std::pair<KRSStylesheet*, KRUPointerKeyDictionary*>> adopted;

protected:
    AdoptingField() = default;
    ~AdoptingField() override = default;
};

} // namespace

TV_DEFINE_CLASS(CopyableField, TestField)
TV_DEFINE_CLASS(KindField, TestField)
TV_DEFINE_CLASS(ParagraphChange, KRWPChange)
TV_DEFINE_CLASS(KindAttachment, KRWPAttachment)
TV_DEFINE_CLASS(AdoptingAttachment, KRWPAttachment)
TV_DEFINE_CLASS(AdoptingField, TestField)
TV_DEFINE_CLASS(EmptyableField, TestField)

TEST(KRWPStorageCopyingTest, SubStoragesCarryTheStylesOfTheirParagraphs)
{
    TwoParagraphs text;
    struct Case {
        Range range;
        QString string;
        QStringList styles; // of each paragraph of the copy, its terminator's last
    };
    const Case cases[] = {
        {{3, 2}, QStringLiteral("cd"), {QStringLiteral("Second")}},
        {{0, 2}, QStringLiteral("ab"), {QStringLiteral("First")}},
        {{0, 5}, QStringLiteral("ab\ncd"), {QStringLiteral("First"), QStringLiteral("Second")}},
        {{1, 3}, QStringLiteral("b\nc"), {QStringLiteral("First"), QStringLiteral("Second")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.string.toStdString());
        Ref<KRWPStorage> copy = text.storage->subStorage(c.range);
        EXPECT_TRUE(copy->isSubStorage());
        EXPECT_EQ(copy->stringWithoutNullTerminator(), c.string);
        QStringList styles;
        for (std::uint32_t i = 0; i < copy->paragraphCount(); ++i)
            styles << (copy->paragraphStyleAtParIndex(i) ? copy->paragraphStyleAtParIndex(i)->name() : QString());
        EXPECT_EQ(styles, c.styles);
    }
}

TEST(KRWPStorageCopyingTest, SubStoragesCopyCharacterStylesAndFieldsButNoSearchResults)
{
    TwoParagraphs text;
    Ref<KRSStyle> bold = namedStyle(*text.sheet, KRWPCharacterStyle::staticClass(), QStringLiteral("Bold"));
    text.storage->addObject(bold.get(), kCharacterTable, {1, 3});
    Ref<TestField> field = TestField::make();
    text.storage->addSmartField(field.get(), {3, 2});
    text.storage->addObject(TestField::make().get(), kSearchResultTable, {0, 2});
    Ref<KRWPStorage> copy = text.storage->subStorage({1, 4});
    EXPECT_EQ(copy->characterStyleAtCharIndex(0), bold.get());
    EXPECT_EQ(copy->characterStyleAtCharIndex(2), bold.get());
    EXPECT_FALSE(copy->characterStyleAtCharIndex(3));
    Range fieldRange;
    EXPECT_EQ(copy->smartFieldAtCharIndex(2, kSmartFieldTable, &fieldRange), field.get());
    EXPECT_EQ(fieldRange, (Range{2, 2}));
    EXPECT_FALSE(copy->searchResultsInRange({0, copy->length()}));
}

TEST(KRWPStorageCopyingTest, FastCopyIntoAnotherStylesheetTakesItsStylesAndCopiesTheFields)
{
    TwoParagraphs text;
    Ref<CopyableField> field = CopyableField::make();
    field->label = QStringLiteral("f");
    text.storage->addSmartField(field.get(), {0, 2});
    text.storage->addObject(TestField::make().get(), kSearchResultTable, {0, 2});
    ASSERT_TRUE(text.storage->canFastCopy());

    Ref<KRSStylesheet> other = makeStylesheet();
    Ref<KRSStyle> theirSecond = namedStyle(*other, KRWPParagraphStyle::staticClass(), QStringLiteral("Second"), 13);
    Ref<KRWPStorage> copy = text.storage->copyWithStylesheet(other.get(), nullptr, nullptr, nullptr);
    ASSERT_TRUE(copy);
    EXPECT_FALSE(copy->isSubStorage());
    EXPECT_EQ(copy->stylesheet(), other.get());
    EXPECT_EQ(copy->stringWithoutNullTerminator(), QStringLiteral("ab\ncd"));
    KRSStyle* firstStyle = copy->paragraphStyleAtParIndex(0);
    ASSERT_TRUE(firstStyle);
    EXPECT_EQ(firstStyle->stylesheet(), other.get());
    EXPECT_EQ(firstStyle->name(), QStringLiteral("First"));
    EXPECT_EQ(copy->paragraphStyleAtParIndex(1), theirSecond.get()) << "the matching style of the target serves";
    auto* copiedField = dynamic_cast<CopyableField*>(copy->smartFieldAtCharIndex(0, kSmartFieldTable, nullptr));
    ASSERT_TRUE(copiedField);
    EXPECT_NE(copiedField, field.get());
    EXPECT_EQ(copiedField->copiedFor, other.get());
    EXPECT_FALSE(copy->searchResultsInRange({0, copy->length()}));
    EXPECT_EQ(text.storage->paragraphStyleAtParIndex(0), text.first.get()) << "the source keeps its own styles";
}

TEST(KRWPStorageCopyingTest, EmptyStoragesCopyWithTheirMappedFirstStyles)
{
    Ref<KRSStylesheet> sheet = makeStylesheet();
    Ref<KRWPStorage> empty = KRWPStorage::create(sheet.get(), KRWPStorageKindTextBox);
    Ref<KRSStyle> quote = namedStyle(*sheet, KRWPParagraphStyle::staticClass(), QStringLiteral("Quote"), 9);
    empty->attributeTable(kParagraphTable)->ReplaceObjectAtIndex(0, quote.get());

    Ref<KRSStylesheet> other = makeStylesheet();
    Ref<KRWPStorage> copy = empty->copyWithStylesheet(other.get(), nullptr, nullptr, nullptr);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->length(), 0u);
    EXPECT_EQ(copy->wpKind(), KRWPStorageKindTextBox);
    EXPECT_FALSE(copy->isSubStorage());
    KRSStyle* style = copy->paragraphStyleAtParIndex(0);
    ASSERT_TRUE(style);
    EXPECT_EQ(style->stylesheet(), other.get());
    EXPECT_EQ(style->name(), QStringLiteral("Quote"));
}

TEST(KRWPStorageCopyingTest, CopiesThatNeedAPasteboardGoThroughTheServices)
{
    Ref<KRSStylesheet> sheet = makeStylesheet();
    Ref<KRWPStorage> storage = KRWPStorage::create(sheet.get(), KRWPStorageKindTextBox, QStringLiteral("x"));
    storage->insertAttachmentOrFootnote(TestAttachment::make().get(), 1);
    ASSERT_FALSE(storage->canFastCopy());

    Ref<KRWPStorage> withoutServices = storage->copyWithStylesheet(sheet.get(), nullptr, nullptr, nullptr);
    ASSERT_TRUE(withoutServices);
    EXPECT_EQ(withoutServices->length(), 0u);

    PlainTextServices services;
    Ref<KRWPStorage> copy = storage->copyWithStylesheet(sheet.get(), nullptr, &services, &services);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->stringWithoutNullTerminator(), storage->stringWithoutNullTerminator());
    EXPECT_FALSE(services.board.isEmpty());
    EXPECT_TRUE(Pasteboard::pasteboardWithName(services.board)->types().isEmpty())
        << "the private pasteboard is emptied and forgotten";
}

TEST(KRWPStorageCopyingTest, EquivalenceForPastingLooksOnlyAtTheReceiversObjects)
{
    TwoParagraphs plain;
    Ref<KRWPStorage> styled = plain.storage->subStorage({0, plain.storage->length()});
    Ref<KRSStyle> bold = namedStyle(*plain.sheet, KRWPCharacterStyle::staticClass(), QStringLiteral("Bold"));
    styled->addObject(bold.get(), kCharacterTable, {0, 2});
    EXPECT_TRUE(plain.storage->isEquivalentForPastingToStorage(styled.get()));
    EXPECT_FALSE(styled->isEquivalentForPastingToStorage(plain.storage.get()));
    EXPECT_TRUE(plain.storage->isEquivalentForPasting(styled.get()));
    EXPECT_FALSE(plain.storage->isEquivalentForPasting(str(QStringLiteral("ab\ncd")).get()));

    Ref<KRWPStorage> otherText = KRWPStorage::create(plain.sheet.get(), KRWPStorageKindTextBox, QStringLiteral("ab\nce"));
    EXPECT_FALSE(otherText->isEquivalentForPastingToStorage(plain.storage.get()));
}

TEST(KRWPStorageCopyingTest, ParagraphChangesLandOnWholeParagraphs)
{
    Ref<KRSStylesheet> sheet = makeStylesheet();
    Ref<KRWPStorage> storage = KRWPStorage::create(sheet.get(), KRWPStorageKindTextBox, QStringLiteral("abcdefghi\nxy"));
    Ref<ParagraphChange> change = ParagraphChange::make();
    EXPECT_EQ(storage->pRangeForTransferredChange(change.get(), {3, 2}), (Range{3, 7}))
        << "the paragraph covering index 4 runs to its break at 9, which it holds";
    EXPECT_EQ(storage->pRangeForTransferredChange(change.get(), {3, 0}), (Range{3, 0}));
    Ref<KRWPChange> plainChange = KRWPChange::create(KRYSession::create(1, nullptr, nullptr), nullptr, 5, 0, nullptr, 0);
    EXPECT_EQ(storage->pRangeForTransferredChange(plainChange.get(), {3, 2}), (Range{3, 2}));
}

TEST(KRWPStorageCopyingTest, ABodyPastedIntoATextBoxBringsNoSectionsOrBookmarks)
{
    Ref<KRSStylesheet> sheet = makeStylesheet();
    Ref<KRWPStorage> body = KRWPStorage::create(sheet.get(), KRWPStorageKindBody, QStringLiteral("one"));
    ASSERT_GT(body->sectionCount(), 0u);
    body->addObject(KindField::make(kBookmarkTable, 0x2000).get(), kBookmarkTable, {0, 3});
    Ref<KRWPStorage> box = KRWPStorage::create(sheet.get(), KRWPStorageKindTextBox, QStringLiteral("[]"));
    box->insertStorage(body.get(), 1);
    EXPECT_EQ(box->stringWithoutNullTerminator(), QStringLiteral("[one]"));
    EXPECT_EQ(box->sectionCount(), 0u);
    EXPECT_FALSE(box->attributeTable(kBookmarkTable) && box->countOfAttributesInAttributeTable(kBookmarkTable) > 0
                 && box->objectAtIndexInAttributeTable(0, kBookmarkTable)
                 && KRWPAttributeTable::IsRealObject(box->objectAtIndexInAttributeTable(0, kBookmarkTable)));
}

TEST(KRWPStorageCopyingTest, PastedTextKeepsItsCharacterStylesAndFields)
{
    TwoParagraphs source;
    Ref<KRSStyle> bold = namedStyle(*source.sheet, KRWPCharacterStyle::staticClass(), QStringLiteral("Bold"));
    source.storage->addObject(bold.get(), kCharacterTable, {0, 1});
    Ref<TestField> field = TestField::make();
    source.storage->addSmartField(field.get(), {3, 2});
    Ref<KRWPStorage> target = KRWPStorage::create(source.sheet.get(), KRWPStorageKindTextBox, QStringLiteral("XY"));
    std::uint32_t deleted = 0;
    Range inserted;
    target->replaceCharactersInRangeWithStorage({1, 0}, source.storage.get(), &deleted, &inserted);
    EXPECT_EQ(target->stringWithoutNullTerminator(), QStringLiteral("Xab\ncdY"));
    EXPECT_EQ(inserted, (Range{1, 5}));
    EXPECT_EQ(deleted, 0u);
    EXPECT_EQ(target->characterStyleAtCharIndex(1), bold.get());
    EXPECT_FALSE(target->characterStyleAtCharIndex(2));
    Range fieldRange;
    EXPECT_EQ(target->smartFieldAtCharIndex(4, kSmartFieldTable, &fieldRange), field.get());
    EXPECT_EQ(fieldRange, (Range{4, 2}));
    EXPECT_EQ(target->paragraphStyleAtParIndex(1), source.second.get())
        << "the paragraph the paste's break begins takes the pasted style";
}

TEST(KRWPStorageCopyingTest, GroupsAreAcceptedOnlyWhenEveryMemberIs)
{
    const unsigned refuseTables = 0x10;
    Ref<Object> allowed = KindAttachment::make(0x4);
    Ref<Object> refused = KindAttachment::make(0x10);
    Ref<Object> nested = KindAttachment::group({allowed});
    for (int i = 0; i < 20; ++i)
        nested = KindAttachment::group({nested});
    struct Case {
        const char* name;
        Ref<Object> attachment;
        bool accepted;
    };
    const Case cases[] = {
        {"allowed kind", allowed, true},
        {"refused kind", refused, false},
        {"kind 0 counts as 3", KindAttachment::make(0), true},
        {"group of allowed", KindAttachment::group({allowed, allowed}), true},
        {"group with a refused member", KindAttachment::group({allowed, refused}), false},
        {"empty group", KindAttachment::group({}), false},
        {"groups nested deeper than 20", nested, false},
        {"no attachment", nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KRWPStorage::pCanAcceptAttachment(c.attachment.get(), refuseTables, 0), c.accepted);
    }
    EXPECT_FALSE(KRWPStorage::pCanAcceptAttachment(KindAttachment::make(0x2).get(), 0x2, 0)) << "0 counts as 3 only";
    EXPECT_FALSE(KRWPStorage::pCanAcceptAttachment(KindAttachment::make(0).get(), 0x1, 0));
}

TEST(KRWPStorageCopyingTest, RefusedAttachmentsLeaveTheIncomingText)
{
    Ref<KRSStylesheet> sheet = makeStylesheet();
    Ref<KRWPStorage> incoming = KRWPStorage::create(sheet.get(), KRWPStorageKindTextBox, QStringLiteral("ab"));
    incoming->insertAttachmentOrFootnote(KindAttachment::make(0x10).get(), 1);
    incoming->insertAttachmentOrFootnote(KindAttachment::make(0x4).get(), 0);
    Ref<KRWPStorage> receiver = KRWPStorage::create(sheet.get(), KRWPStorageKindTextBox);
    receiver->pRemoveDisallowedAttachments(incoming.get(), 0x10);
    EXPECT_EQ(incoming->stringWithoutNullTerminator(), QString(QChar(0xFFFC)) + QStringLiteral("ab"));
    EXPECT_EQ(incoming->attachmentCount(), 1u);
}

TEST(KRWPStorageCopyingTest, AHeaderDropsAnnotationsBookmarksAndContentsFieldsKeepingTheirText)
{
    struct Case {
        int kind;
        bool fieldsStay;
    };
    for (const Case c : {Case{KRWPStorageKindHeader, false}, Case{KRWPStorageKindBody, true}}) {
        SCOPED_TRACE(c.kind);
        Ref<KRSStylesheet> sheet = makeStylesheet();
        Ref<KRWPStorage> incoming = KRWPStorage::create(sheet.get(), KRWPStorageKindTextBox, QStringLiteral("contents"));
        incoming->addObject(KindField::make(kBookmarkTable, 0x2000).get(), kBookmarkTable, {0, 2});
        incoming->addObject(KindField::make(kTOCTable, 0x1000).get(), kTOCTable, {2, 3});
        incoming->addObjectByClass(KindField::make(kDynamicTable, 0x0200).get(), kAnnotationTableClass, {5, 3});
        Ref<KRWPStorage> receiver = KRWPStorage::create(sheet.get(), c.kind);
        receiver->pRemoveDisallowedSmartFields(incoming.get());
        EXPECT_EQ(incoming->stringWithoutNullTerminator(), QStringLiteral("contents")) << "the text always stays";
        Range range;
        EXPECT_EQ(incoming->objectAtCharIndexOfType(0, kBookmarkTable, &range) != nullptr
                      && KRWPAttributeTable::IsRealObject(incoming->objectAtCharIndexOfType(0, kBookmarkTable, &range)),
                  c.fieldsStay);
        EXPECT_EQ(incoming->tocFieldAtCharIndex(3, nullptr) != nullptr, c.fieldsStay);
        EXPECT_EQ(incoming->attributeTableContainer()->HasNonEmptyTableOfClass(kAnnotationTableClass), c.fieldsStay);
    }
}

TEST(KRWPStorageCopyingTest, AdvancedBreaksBecomeParagraphBreaksExceptAtTheStart)
{
    Ref<KRSStylesheet> sheet = makeStylesheet();
    const QString layoutBreak(QChar(0x0007));
    Ref<KRWPStorage> storage = KRWPStorage::create(sheet.get(), KRWPStorageKindTextBox,
                                                   layoutBreak + QStringLiteral("ab") + layoutBreak + QStringLiteral("c"));
    storage->pRemoveAdvancedBreaks();
    EXPECT_EQ(storage->stringWithoutNullTerminator(), QStringLiteral("ab\nc"));
}

namespace {

/// Copies every attachment, sharing everything else, and notes the tables it was asked about.
class AttachmentCopier : public KRWPStorageCopyDelegate {
public:
    Ref<Object> copyObject(Object* object, KRWPAttributeTable* table, KRWPStorage* source,
                           KRWPStorage* destination) override
    {
        ++asked;
        if (source == destination)
            return Ref<Object>::retain(object);
        if (table->Properties().type == kAttachmentTable)
            return TestAttachment::make();
        return Ref<Object>::retain(object);
    }
    int asked = 0;
};

} // namespace

TEST(KRWPStorageCopyingTest, CopiesWithADelegateTakeItsObjectsAndDropALastBreak)
{
    Ref<KRSStylesheet> sheet = makeStylesheet();
    Ref<KRWPStorage> source = KRWPStorage::create(sheet.get(), KRWPStorageKindTextBox, QStringLiteral("ab\ncd"));
    Ref<TestAttachment> original = TestAttachment::make();
    source->insertAttachmentOrFootnote(original.get(), 1);
    Ref<KRSStylesheet> other = makeStylesheet();
    Ref<TestController> controller = TestController::make();
    AttachmentCopier copier;
    Ref<KRWPStorage> copy = KRWPStorage::copyStorage(source.get(), other.get(), controller.get(), {0, 4}, &copier);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->stringWithoutNullTerminator(), QStringLiteral("a") + QChar(0xFFFC) + QStringLiteral("b"))
        << "the range ended with a break, which the copy drops";
    EXPECT_EQ(copy->stylesheet(), other.get());
    EXPECT_EQ(copy->controller(), controller.get());
    EXPECT_GT(copier.asked, 0);
    ASSERT_TRUE(copy->attachmentAtCharIndex(1));
    EXPECT_NE(copy->attachmentAtCharIndex(1), original.get());
}

TEST(KRWPStorageCopyingTest, TextStylesMapIntoAnotherStylesheet)
{
    TwoParagraphs text;
    Ref<KRSStylesheet> other = makeStylesheet();
    Ref<KRUPointerKeyDictionary> map = text.storage->mapStorageTextStyles(other.get());
    KRSStyle* first = KRWPMappedStyle(map.get(), text.first.get());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->stylesheet(), other.get());
    EXPECT_EQ(first->name(), QStringLiteral("First"));
}

TEST(KRWPStorageCopyingTest, CopiesWithoutAStylesheetOrControllerAreReported)
{
    TwoParagraphs text;
    {
        testsupport::AssertionsAsInProgram inProgram;
        Ref<KRWPStorage> copy = text.storage->copyWithStylesheet(text.sheet.get());
        ASSERT_TRUE(copy) << "without a controller the copy goes on without services";
        EXPECT_EQ(copy->stringWithoutNullTerminator(), QStringLiteral("ab\ncd"));
    }
    EXPECT_THROW(text.storage->copyWithStylesheet(text.sheet.get()), Exception) << "\"No controller.\"";
    Ref<TestController> controller = TestController::make();
    text.storage->setController(controller.get());
    Ref<Object> same = text.storage->copy();
    auto* copy = objectCast<KRWPStorage>(same.get());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->stylesheet(), text.sheet.get());
    EXPECT_NE(copy, text.storage.get());
}

TEST(KRWPStorageCopyingTest, SubStoragesHoldTheSectionsThatBeginInsideThem)
{
    Ref<KRSStylesheet> sheet = makeStylesheet();
    Ref<KRWPStorage> body = KRWPStorage::create(sheet.get(), KRWPStorageKindBody, QStringLiteral("abcd"));
    body->insertSection(body->sectionAtSectionIndex(0), 2);
    ASSERT_EQ(body->sectionCount(), 2u);
    KRWPSection* first = body->sectionAtSectionIndex(0);
    KRWPSection* second = body->sectionAtSectionIndex(1);
    const std::uint32_t secondStart = body->textRangeForSectionIndex(1).location;

    Ref<KRWPStorage> inside = body->subStorage({secondStart + 1, body->length() - secondStart - 1});
    EXPECT_EQ(inside->sectionCount(), 1u);
    EXPECT_EQ(inside->sectionAtSectionIndex(0), second) << "only the section it was made with";

    Ref<KRWPStorage> whole = body->subStorage({0, body->length()});
    ASSERT_EQ(whole->sectionCount(), 2u);
    EXPECT_EQ(whole->sectionAtSectionIndex(0), first);
    EXPECT_NE(whole->sectionAtSectionIndex(1), second) << "a section that begins inside is copied";
    EXPECT_TRUE(whole->sectionAtSectionIndex(1));

    Ref<KRWPStorage> snapshot = body->snapshotWithRange({0, body->length()});
    ASSERT_EQ(snapshot->sectionCount(), 2u);
    EXPECT_EQ(snapshot->sectionAtSectionIndex(1), second) << "a snapshot shares its sections";
}

TEST(KRWPStorageCopyingTest, SubStoragesKeepTheBackupsOfTheHiddenBreaksInsideThem)
{
    Ref<KRSStylesheet> sheet = makeStylesheet();
    Ref<KRSStyle> held = namedStyle(*sheet, KRWPParagraphStyle::staticClass(), QStringLiteral("Held"), 15);
    // U+000F at 2 is a paragraph break that a tracked deletion hides; its backups keep the
    // paragraph it held back (with its fields) and placeholders for section and layout.
    Ref<KRWPStorage> source =
        KRWPStorage::create(sheet.get(), KRWPStorageKindTextBox, QString::fromUtf16(u"ab\u000Fcd\nef"));
    KRWPAttributeTable* backups = source->createAttributeTable(kParagraphBackupTable);
    ASSERT_TRUE(backups);
    backups->InsertObjectAndOffsetAtIndex(held.get(), 2, 0);
    backups->SetFlagsAndLevelAndBackupBreak(0, 0x4, 3, 0x0A, false);
    for (const std::uint32_t type : {std::uint32_t(kSectionBackupTable), std::uint32_t(kLayoutStyleBackupTable)})
        source->createAttributeTable(type)->InsertObjectAndOffsetAtIndex(kPlaceholderStringValue(), 2, 0);

    struct Case {
        const char* name;
        Range range;
        std::uint32_t hiddenBreak; // in the copy; kNotFoundIndex when the copy holds none
    };
    const Case cases[] = {
        {"from the start", {0, 5}, 2},
        {"from inside the first paragraph", {1, 6}, 1},
        {"to the end", {2, 6}, 0},
        {"after the hidden break", {3, 4}, kNotFoundIndex},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        Ref<KRWPStorage> copy = source->subStorage(each.range);
        KRWPAttributeTable* copied = copy->attributeTable(kParagraphBackupTable);
        for (const std::uint32_t type : {std::uint32_t(kSectionBackupTable), std::uint32_t(kLayoutStyleBackupTable)}) {
            KRWPAttributeTable* table = copy->attributeTable(type);
            EXPECT_TRUE(!table || table->Count() == 0) << "no placeholder in backup table " << type;
        }
        if (each.hiddenBreak == kNotFoundIndex) {
            EXPECT_TRUE(!copied || copied->Count() == 0);
            continue;
        }
        ASSERT_EQ(copy->characterAtIndex(each.hiddenBreak), u'\u000F');
        ASSERT_TRUE(copied);
        ASSERT_EQ(copied->Count(), 1u);
        EXPECT_EQ(copied->OffsetAtIndex(0), each.hiddenBreak);
        EXPECT_EQ(copied->ObjectAtIndex(0), held.get());
        EXPECT_EQ(copied->FlagsAtIndex(0), 0x4u);
        EXPECT_EQ(copied->LevelAtIndex(0), 3u);
        EXPECT_EQ(copied->BackupBreakAtIndex(0), 0x0Au);
        // The text after the hidden break reads as the paragraph the break holds back.
        std::uint32_t flags = 0;
        std::int32_t level = 0;
        EXPECT_EQ(copy->actualParagraphStyleAtCharIndex(each.hiddenBreak + 1, &flags, &level, nullptr), held.get());
        EXPECT_EQ(flags, 0x4u);
        EXPECT_EQ(level, 3);
    }
}

TEST(KRWPStorageCopyingTest, PastedFootnotesBringTheirTextsToTheirNewNumbers)
{
    Ref<KRSStylesheet> sheet = makeStylesheet();
    Ref<KRSStyle> noteStyle = namedStyle(*sheet, KRWPParagraphStyle::staticClass(), QStringLiteral("Note"), 9);
    struct Case {
        const char* name;
        QString pastedText; // the pasted footnote's text in its own footnote storage
        std::uint32_t at;   // where the paste goes in "x\u000Ey"
        QString footnotes;  // the destination's footnote storage afterwards
    };
    const Case cases[] = {
        {"before the existing footnote", QString::fromUtf16(u"A\u0006"), 0, QString::fromUtf16(u"A\u0006B\u0006")},
        {"after it", QString::fromUtf16(u"A\u0006"), 3, QString::fromUtf16(u"B\u0006A\u0006")},
        {"a text without its closing break", QStringLiteral("A"), 0, QString::fromUtf16(u"A\u0006B\u0006")},
        {"no text at all", QString(), 0, QString::fromUtf16(u"\u0006B\u0006")},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        Ref<KRWPStorage> target = KRWPStorage::create(sheet.get(), KRWPStorageKindBody, QStringLiteral("xy"));
        target->insertAttachmentOrFootnote(KRWPFootnoteReferenceAttachment::make().get(), 1);
        ASSERT_TRUE(target->footnoteStorage());
        target->footnoteStorage()->insertString(QString::fromUtf16(u"B\u0006"), 0);
        KRWPAttributeTable* noteParagraphs = target->footnoteStorage()->attributeTable(kParagraphTable);
        for (std::uint32_t i = 0; i < noteParagraphs->Count(); ++i)
            noteParagraphs->ReplaceObjectAtIndex(i, noteStyle.get());

        Ref<KRWPStorage> source = KRWPStorage::create(sheet.get(), KRWPStorageKindBody, QStringLiteral("s"));
        source->insertAttachmentOrFootnote(KRWPFootnoteReferenceAttachment::make().get(), 1);
        ASSERT_TRUE(source->footnoteStorage());
        source->footnoteStorage()->insertString(each.pastedText, 0);

        target->insertStorage(source.get(), each.at);
        ASSERT_EQ(target->footnoteCount(), 2u);
        EXPECT_EQ(target->footnoteStorage()->stringWithoutNullTerminator(), each.footnotes);
        EXPECT_EQ(source->footnoteStorage()->stringWithoutNullTerminator(), each.pastedText) << "the source keeps its text";
        // The pasted text closes with the paragraph of the footnote position it took.
        const std::uint32_t pastedNumber = target->footnoteIndexForFootnote(source->footnoteAtFootnoteIndex(0, nullptr));
        const Range pasted = target->footnoteStorage()->calcFootnoteStorageTextRangeForFootnoteIndex(pastedNumber);
        EXPECT_EQ(target->footnoteStorage()->paragraphStyleAtCharIndex(pasted.end() - 1), noteStyle.get());
    }
}

TEST(KRWPStorageCopyingTest, AdoptingAStylesheetTakesTheAttachmentsAndFieldsAlong)
{
    TwoParagraphs text;
    Ref<AdoptingAttachment> attachment = AdoptingAttachment::make();
    text.storage->insertAttachmentOrFootnote(attachment.get(), 1);
    Ref<AdoptingField> field = AdoptingField::make();
    text.storage->addObject(field.get(), kSmartFieldTable, {3, 2});

    Ref<KRSStylesheet> other = makeStylesheet();
    Ref<KRUPointerKeyDictionary> map = KRWPMapStorageStyles(*text.sheet, nullptr, *other);
    text.storage->adoptStylesheet(other.get(), map.get());
    EXPECT_EQ(text.storage->stylesheet(), other.get());
    for (const auto* adopted : {&attachment->adopted, &field->adopted}) {
        ASSERT_EQ(adopted->size(), 1u) << "once, though a run may span several characters";
        EXPECT_EQ(adopted->front().first, other.get());
        EXPECT_EQ(adopted->front().second, map.get());
    }
}

TEST(KRWPStorageCopyingTest, SubStoragesKeepTheLayoutThatBeginsWhereTheyBegin)
{
    Ref<KRSStylesheet> sheet = makeStylesheet();
    Ref<KRWPStorage> body = KRWPStorage::create(sheet.get(), KRWPStorageKindBody, QStringLiteral("abcdefgh"));
    auto layout = [&](const char* identifier) {
        return objectCast<KRWPLayoutStyle>(sheet->createStyleOfClass(KRWPLayoutStyle::staticClass(), QString(),
                                                                     QString::fromUtf8(identifier),
                                                                     KRWPLayoutStyle::defaultStyleIdentifier(),
                                                                     nullptr, false));
    };
    Ref<KRWPLayoutStyle> first = layout("layout-first");
    Ref<KRWPLayoutStyle> second = layout("layout-second");
    body->insertLayoutStyle(second.get(), 4);
    body->attributeTable(kLayoutStyleTable)->ReplaceObjectAtIndex(0, first.get());
    ASSERT_EQ(body->layoutStyleCount(), 2u);
    ASSERT_EQ(body->layoutStyleAtCharIndex(0, nullptr), first.get());

    Ref<KRWPStorage> whole = body->subStorage({0, body->length()});
    ASSERT_EQ(whole->layoutStyleCount(), 2u);
    EXPECT_EQ(whole->layoutStyleAtCharIndex(0, nullptr), first.get());
    EXPECT_EQ(whole->layoutStyleAtCharIndex(whole->length(), nullptr), second.get());

    // A range that begins inside the first layout run takes only the layout that begins inside it.
    Ref<KRWPStorage> inside = body->subStorage({1, body->length() - 1});
    ASSERT_EQ(inside->layoutStyleCount(), 2u);
    EXPECT_NE(inside->layoutStyleAtCharIndex(0, nullptr), first.get());
    EXPECT_EQ(inside->layoutStyleAtCharIndex(inside->length(), nullptr), second.get());
}

TEST(KRWPStorageCopyingTest, SubStoragesKeepOnlyTheEmptyFieldsThatMayBeEmptyAtTheEnd)
{
    struct Case {
        const char* name;
        bool canBeEmpty;
        std::uint32_t at; // where the empty field sits in "ab\ncd"
        bool kept;
    };
    const Case cases[] = {
        {"inside the text", false, 1, false},
        {"inside the text, though it may be empty", true, 1, false},
        {"at the end, not allowed to be empty", false, 5, false},
        {"at the end, allowed to be empty", true, 5, true},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        TwoParagraphs text;
        Ref<EmptyableField> field = EmptyableField::make(each.canBeEmpty);
        // A run of no characters: the field, then the nothing that follows it, at one place.
        KRWPAttributeTable* fields = text.storage->createAttributeTable(kSmartFieldTable);
        fields->InsertObjectAndOffsetAtIndex(field.get(), each.at, 0);
        fields->InsertObjectAndOffsetAtIndex(fields->NullValue(), each.at, 1);

        Ref<KRWPStorage> copy = text.storage->subStorage({0, text.storage->length()});
        KRWPAttributeTable* copied = copy->attributeTable(kSmartFieldTable);
        for (std::uint32_t c = 0; c <= copy->length(); ++c) {
            Range run;
            Object* found = copied ? copied->ObjectAtCharacterIndex(c, &run) : nullptr;
            EXPECT_TRUE(!found || run.length == 0) << "no character is inside the field, at " << c;
        }
        const std::uint32_t index = copied ? copied->FindIndexOfObject(field.get()) : kNotFoundIndex;
        EXPECT_EQ(index != kNotFoundIndex, each.kept);
        if (index != kNotFoundIndex)
            EXPECT_EQ(copied->IndexToCharacterRange(index), (Range{each.at, 0}));
    }
}

TEST(KRWPStorageCopyingTest, SubStoragesKeepTheLevelsAndFlagsOfEveryParagraphTheyTouch)
{
    struct Case {
        const char* name;
        Range range;
        std::vector<std::uint32_t> levels;
        std::vector<std::uint32_t> flags;
    };
    // "ab\ncd": the first paragraph is at level 2 with flag 0x1, the second at level 1 with 0x8.
    const Case cases[] = {
        {"both whole", {0, 5}, {2, 1}, {0x1, 0x8}},
        {"from inside the first", {1, 4}, {2, 1}, {0x1, 0x8}},
        {"inside the first only", {0, 1}, {2}, {0x1}},
        {"the second only", {3, 2}, {1}, {0x8}},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        TwoParagraphs text;
        text.storage->setParagraphLevelAtParIndex(2, 0);
        text.storage->setParagraphFlagsAtParIndex(0x1, 0);
        text.storage->setParagraphLevelAtParIndex(1, 1);
        text.storage->setParagraphFlagsAtParIndex(0x8, 1);
        Ref<KRWPStorage> copy = text.storage->subStorage(each.range);
        ASSERT_EQ(copy->paragraphCount(), each.levels.size());
        for (std::uint32_t p = 0; p < copy->paragraphCount(); ++p) {
            EXPECT_EQ(copy->paragraphLevelAtParIndex(p), each.levels[p]) << "paragraph " << p;
            EXPECT_EQ(copy->paragraphFlagsAtParIndex(p), each.flags[p]) << "paragraph " << p;
        }
    }
}

#include "KRWPStorage.h"

#include "ScrivelTestSupport.h"
#include "ScrivelUndoSupport.h"

#include "KRWPAttributeTable.h"
#include "KRWPFootnoteReferenceAttachment.h"
#include "KRWPParagraphStyle.h"
#include "KRWPSection.h"
#include "KRWPSectionStyle.h"
#include "KRWPSmartField.h"
#include "KRWPSmartFieldEnumerator.h"
#include "TrackUndo.h"

#include "KRSStylesheet.h"

#include "KRUMutableRetainedPointerSet.h"

#include "Array.h"
#include "Dictionary.h"
#include "Null.h"
#include "String.h"

#include <gtest/gtest.h>

#include <array>

using namespace scriveltest;

namespace {

/// A field of a chosen table that may cover an empty range and renews its text on request.
class StorageObjectsField : public KRWPSmartField {
    TV_OBJECT(StorageObjectsField)
public:
    static Ref<StorageObjectsField> make(std::uint32_t type, QString text = {})
    {
        auto field = Ref<StorageObjectsField>::adopt(new StorageObjectsField);
        field->m_type = type;
        field->m_text = std::move(text);
        return field;
    }
    std::uint32_t attributeTableType() const override { return m_type; }
    bool canBeEmpty() const override { return true; }
    bool autoUpdate() const override { return !m_text.isNull(); }
    QString generateAutoupdateTextForRange(Range, Object*, KRWPStorage*) override { return m_text; }

protected:
    ~StorageObjectsField() override = default;

private:
    std::uint32_t m_type = 3;
    QString m_text;
};

TV_DEFINE_CLASS(StorageObjectsField, KRWPSmartField)

/// An attachment that stands for a text (an automatic number).
class StorageObjectsTextualAttachment : public KRWPAttachment {
    TV_OBJECT(StorageObjectsTextualAttachment)
public:
    static Ref<StorageObjectsTextualAttachment> make(QString text)
    {
        auto attachment = Ref<StorageObjectsTextualAttachment>::adopt(new StorageObjectsTextualAttachment);
        attachment->m_text = std::move(text);
        return attachment;
    }
    int attachmentType() const override { return 1; }
    QString stringEquivalent() const override { return m_text; }

protected:
    ~StorageObjectsTextualAttachment() override = default;

private:
    QString m_text;
};

TV_DEFINE_CLASS(StorageObjectsTextualAttachment, KRWPAttachment)

Ref<KRWPStorage> makeStorage(int kind, const QString& text)
{
    static Ref<KRSStylesheet> sheet = makeStylesheet();
    return KRWPStorage::create(sheet.get(), kind, text);
}

TEST(KRWPStorageObjectsTest, AttachmentsAreCountedByTheirAnchors)
{
    Ref<KRWPStorage> storage = makeStorage(KRWPStorageKindTextBox, QStringLiteral("abc"));
    std::vector<Ref<TestAttachment>> attachments;
    for (std::uint32_t at : {0u, 2u, 4u}) {
        attachments.push_back(TestAttachment::make());
        storage->insertAttachmentOrFootnote(attachments.back().get(), at);
    }
    ASSERT_EQ(storage->stringWithoutNullTerminator(), QString::fromUtf16(u"\uFFFCa\uFFFCb\uFFFCc"));
    EXPECT_EQ(storage->attachmentCount(), 3u);
    EXPECT_EQ(storage->attachmentIndexForCharIndex(4), 2u) << "the third anchor";
    EXPECT_EQ(storage->attachmentIndexForCharIndex(5), 3u) << "one past it";
    EXPECT_EQ(storage->attachmentIndexForCharIndex(0), 0u);
    EXPECT_EQ(storage->attachmentAtCharIndex(2), attachments[1].get());
    EXPECT_EQ(storage->attachmentAtCharIndex(3), nullptr) << "only the anchor itself";
    EXPECT_EQ(storage->charIndexFromAttachment(attachments[2].get()), 4u);
    std::uint32_t anchor = 0;
    EXPECT_EQ(storage->attachmentAtAttachmentIndex(1, &anchor), attachments[1].get());
    EXPECT_EQ(anchor, 2u);
    EXPECT_EQ(storage->attachmentRangeForTextRange({1, 4}), (Range{1, 2}));

    storage->removeObject(kAttachmentTable, {0, storage->length()});
    EXPECT_EQ(storage->attachmentCount(), 3u) << "the attachment table tracks no styles";

    Ref<KRWPStorage> body = makeStorage(KRWPStorageKindBody, QStringLiteral("xy"));
    Ref<KRWPFootnoteReferenceAttachment> note = KRWPFootnoteReferenceAttachment::make();
    body->insertAttachmentOrFootnote(note.get(), 1);
    EXPECT_EQ(body->characterAtIndex(1), 0x000E);
    EXPECT_EQ(body->footnoteAtCharIndex(1), note.get());
    EXPECT_EQ(body->attachmentOrFootnoteAtCharIndex(1), note.get());
    EXPECT_EQ(body->footnoteIndexForCharIndex(1), 0u);
    EXPECT_EQ(body->footnoteIndexForCharIndex(2), 1u);
    body->removeObject(kFootnoteAttachmentTable, {0, body->length()});
    EXPECT_EQ(body->footnoteCount(), 1u);
}

TEST(KRWPStorageObjectsTest, BreaksCarryTheirObjectOnTheFollowingCharacter)
{
    Ref<KRWPStorage> body = makeStorage(KRWPStorageKindBody, QStringLiteral("abcd"));
    KRWPSection* first = body->sectionAtSectionIndex(0);
    ASSERT_TRUE(first);
    body->insertSection(first, 2);
    EXPECT_EQ(body->characterAtIndex(2), 0x0004);
    ASSERT_EQ(body->sectionCount(), 2u);
    Range run;
    KRWPSection* second = body->sectionAtCharIndex(3, &run);
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    EXPECT_EQ(run.location, 3u) << "the character after the new break";
    EXPECT_NE(second->name(), first->name()) << "the new section gets a name of its own";
    EXPECT_EQ(second->sectionStyle(), first->sectionStyle());
    EXPECT_EQ(body->indexAfterCharacter(0x0004, 0), 3u);
    EXPECT_EQ(body->indexAfterCharacter(0x0007, 0), body->length());
}

TEST(KRWPStorageObjectsTest, FieldsAndMarksSitOverRanges)
{
    Ref<KRWPStorage> storage = makeStorage(KRWPStorageKindTextBox, QStringLiteral("one two three"));
    Ref<StorageObjectsField> empty = StorageObjectsField::make(kSmartFieldTable);
    Object* objects[4] = {nullptr, nullptr, nullptr, empty.get()};
    storage->addObjects(objects, 4, {4, 0});
    Range run;
    EXPECT_EQ(storage->smartFieldAtCharIndex(4, kSmartFieldTable, &run), empty.get());
    EXPECT_EQ(run, (Range{4, 1})) << "a field that may be empty gets one character";

    Ref<KRWPStorage> search = makeStorage(KRWPStorageKindTextBox, QStringLiteral("one two three"));
    EXPECT_FALSE(search->hasSmartFields());
    search->addSmartField(StorageObjectsField::make(kSearchResultTable).get(), {4, 3});
    EXPECT_TRUE(search->hasSmartFields()) << "a search result alone counts";
    EXPECT_TRUE(search->searchResultsInRange({2, 3})) << "the range spans the start of the run";
    EXPECT_TRUE(search->searchResultsInRange({6, 4})) << "the range spans the end of the run";
    EXPECT_FALSE(search->searchResultsInRange({8, 2}));
    EXPECT_TRUE(search->hasSmartFieldsInRange({5, 1}));
    EXPECT_FALSE(search->hasSmartFieldsInRange({9, 2}));

    storage->addMisspelledWordToRange({8, 5});
    EXPECT_TRUE(storage->hasMisspelledWords());
    EXPECT_TRUE(storage->misspelledWordAtCharIndex(9, &run));
    EXPECT_EQ(run, (Range{8, 5}));
    EXPECT_TRUE(storage->misspelledWordInRange({0, 9}));
    storage->removeMisspelledWordFromRange({8, 5});
    EXPECT_FALSE(storage->misspelledWordAtCharIndex(9, nullptr));

    auto error = String::make(QStringLiteral("agreement"));
    storage->addGrammarError(error.get(), {0, 3});
    EXPECT_EQ(storage->grammarErrorAtCharIndex(1, nullptr), error.get()) << "the error, not its wrapper";
    EXPECT_TRUE(storage->grammarErrorInRange({2, 4}));
}

TEST(KRWPStorageObjectsTest, AutoUpdatingFieldsRenewTheirText)
{
    Ref<KRWPStorage> storage = makeStorage(KRWPStorageKindTextBox, QStringLiteral("Date: 2000 and 1 page"));
    Ref<StorageObjectsField> date = StorageObjectsField::make(kSmartFieldTable, QStringLiteral("2026"));
    Ref<StorageObjectsField> contents = StorageObjectsField::make(kTOCTable, QStringLiteral("2"));
    Ref<StorageObjectsField> still = StorageObjectsField::make(kBookmarkTable);
    storage->addSmartField(date.get(), {6, 4});
    storage->addSmartField(contents.get(), {15, 1});
    storage->addSmartField(still.get(), {0, 4});
    const std::vector<Ref<KRWPSmartField>> updating = storage->arrayOfAutoUpdateSmartFields();
    ASSERT_EQ(updating.size(), 2u);
    EXPECT_EQ(updating[0].get(), contents.get()) << "tables of contents first";
    EXPECT_EQ(updating[1].get(), date.get());
    EXPECT_EQ(storage->arrayOfSmartFields().size(), 3u);

    storage->autoUpdateSmartFieldsWithDocument(nullptr);
    EXPECT_EQ(storage->stringWithoutNullTerminator(), QStringLiteral("Date: 2026 and 2 page"));
    EXPECT_EQ(date->findRange(), (Range{6, 4})) << "the field covers its new text";
    EXPECT_EQ(contents->findRange(), (Range{15, 1}));
}

TEST(KRWPStorageObjectsTest, InsertingAnAttachmentIsUndoneAsOneStep)
{
    UndoEditor editor(KRWPStorageKindTextBox, QStringLiteral("ab"));
    Ref<TestAttachment> attachment = TestAttachment::make();
    {
        Ref<TrackUndo> insert = TrackUndo::create(10, editor.controller.get());
        editor.storage->insertAttachmentOrFootnote(attachment.get(), 1);
    }
    UndoEditor::endEvent();
    EXPECT_EQ(editor.services.manager->undoActionName(), QStringLiteral("Insert Attachment"));
    editor.services.manager->undo();
    EXPECT_EQ(editor.text(), QStringLiteral("ab"));
    EXPECT_EQ(editor.storage->attachmentCount(), 0u);
    editor.services.manager->redo();
    EXPECT_EQ(editor.storage->attachmentAtCharIndex(1), attachment.get());
}

TEST(KRWPStorageObjectsTest, AnchorsTurnIntoTheirText)
{
    Ref<KRWPStorage> body = makeStorage(KRWPStorageKindBody, QStringLiteral("ab"));
    Ref<TestAttachment> picture = TestAttachment::make();
    Ref<StorageObjectsTextualAttachment> number = StorageObjectsTextualAttachment::make(QStringLiteral("42"));
    Ref<KRWPFootnoteReferenceAttachment> note = KRWPFootnoteReferenceAttachment::make();
    body->insertAttachmentOrFootnote(picture.get(), 0);
    body->insertAttachmentOrFootnote(number.get(), 2);
    body->insertAttachmentOrFootnote(note.get(), 4);
    ASSERT_EQ(body->stringWithoutNullTerminator(), QString::fromUtf16(u"\uFFFCa\uFFFCb\u000E"));

    body->removeTextualAttachments(false, false, true);
    EXPECT_EQ(body->footnoteCount(), 0u) << "only the footnote flag: every footnote reference goes";
    EXPECT_EQ(body->attachmentCount(), 2u) << "and the attachments stay";
    body->removeTextualAttachments(true, false, false);
    EXPECT_EQ(body->stringWithoutNullTerminator(), QString::fromUtf16(u"\uFFFCa42b"));
    EXPECT_EQ(body->attachmentAtCharIndex(0), picture.get()) << "the graphical one stays";

    KRWPStorage* footnotes = body->footnoteStorage();
    ASSERT_TRUE(footnotes);
    footnotes->insertString(QString::fromUtf16(u"one\u0006two\nmore\u0006three"), 0);
    EXPECT_EQ(footnotes->calcFootnoteStorageTextRangeForFootnoteIndex(0), (Range{0, 4}));
    EXPECT_EQ(footnotes->calcFootnoteStorageTextRangeForFootnoteIndex(1), (Range{4, 9})) << "two paragraphs";
    EXPECT_EQ(footnotes->calcFootnoteStorageTextRangeForFootnoteIndex(2), (Range{13, 5})) << "open to the end";
    EXPECT_EQ(footnotes->calcFootnoteStorageTextRangeForFootnoteIndex(3), (Range{18, 0}));
    EXPECT_EQ(footnotes->calcFootnoteIndexWithParagraphIndex(2), 1u);
    EXPECT_EQ(footnotes->calcFootnoteIndexWithParagraphIndex(9), kNotFoundIndex);
    EXPECT_EQ(footnotes->calcFootnoteStorageParagraphRangeWithParagraphIndex(0), (Range{0, 1}));
    EXPECT_EQ(footnotes->calcFootnoteStorageParagraphRangeWithParagraphIndex(1), (Range{1, 2})) << "through its close";
    EXPECT_EQ(footnotes->calcFootnoteStorageParagraphRangeWithParagraphIndex(2), (Range{1, 2}));
    EXPECT_EQ(footnotes->calcFootnoteStorageParagraphRangeWithParagraphIndex(3), (Range{3, 1})) << "open to the end";
    EXPECT_EQ(footnotes->calcFootnoteStorageParagraphRangeWithParagraphIndex(4).location, kNotFoundIndex);
}

TEST(KRWPStorageObjectsTest, ObjectsAreFoundByTypeClassAndIdentity)
{
    Ref<KRWPStorage> storage = makeStorage(KRWPStorageKindTextBox, QStringLiteral("ab\ncd"));
    Range range;
    Ref<Array> all = storage->objectArrayFromCharacterIndex(4, &range);
    ASSERT_EQ(all->count(), 18u);
    EXPECT_EQ(all->objectAtIndex(kParagraphTable).get(), storage->paragraphStyleAtCharIndex(4));
    EXPECT_EQ(all->objectAtIndex(kCharacterTable).get(), Null::null()) << "the null value where there is nothing";
    EXPECT_EQ(range, (Range{3, 2}));

    Ref<StorageObjectsField> field = StorageObjectsField::make(kSmartFieldTable);
    Ref<StorageObjectsField> contents = StorageObjectsField::make(kTOCTable);
    auto style = String::make(QStringLiteral("style"));
    std::array<Object*, 18> fixed{};
    fixed[kSmartFieldTable] = field.get();
    fixed[kTOCTable] = contents.get();
    fixed[kCharacterTable] = style.get();
    storage->addObjects(fixed, {3, 1});
    EXPECT_EQ(storage->smartFieldAtCharIndex(3, kSmartFieldTable, nullptr), field.get());
    EXPECT_EQ(storage->tocFieldAtCharIndex(3, &range), contents.get());
    EXPECT_EQ(range, (Range{3, 1}));
    const std::uint32_t characterOnly[] = {kCharacterTable};
    Ref<Array> some = storage->objectArrayFromCharacterIndex(3, &range, characterOnly, 1);
    EXPECT_EQ(some->objectAtIndex(kCharacterTable).get(), style.get());
    EXPECT_EQ(some->objectAtIndex(kParagraphTable).get(), Null::null()) << "only the listed tables are read";
    EXPECT_EQ(range, (Range{3, 1}));
    EXPECT_EQ(storage->findIndexOfObjectInAttributeTable(field.get(), kSmartFieldTable),
              storage->indexAtCharacterIndexInAttributeTable(3, kSmartFieldTable));
    EXPECT_EQ(storage->findIndexOfObjectInAttributeTable(field.get(), kBookmarkTable), 0u) << "no such table";

    EXPECT_EQ(storage->firstTableIndexForTableClass(kAnnotationTableClass), kNotFoundIndex);
    Ref<TestField> note = TestField::make();
    Ref<TestField> other = TestField::make();
    storage->addObjectByClass(note.get(), kAnnotationTableClass, {0, 2});
    const std::uint32_t notes = storage->firstTableIndexForTableClass(kAnnotationTableClass);
    EXPECT_GE(notes, 18u);
    storage->addObjectByExistingTableIndex(other.get(), notes, {3, 2});
    std::uint32_t run = kNotFoundIndex;
    EXPECT_EQ(storage->findTableIndexByClass(kAnnotationTableClass, other.get(), &range, &run), notes);
    EXPECT_EQ(range, (Range{3, 2}));
    EXPECT_EQ(storage->objectAtIndexInAttributeTable(run, notes), other.get());
    EXPECT_EQ(storage->findTableIndexByClass(kAnnotationTableClass, field.get(), &range), kNotFoundIndex);
    EXPECT_EQ(storage->findTableIndexByClass(kAnnotationTableClass, other.get(), 3, &range, &run), notes);
    EXPECT_EQ(range, (Range{3, 2}));
    EXPECT_EQ(storage->findTableIndexByClass(kAnnotationTableClass, other.get(), 1, &range, &run), kNotFoundIndex)
        << "the first run from that character on is not the object's";

    Ref<KRWPStorage> body = makeStorage(KRWPStorageKindBody, QStringLiteral("abcd"));
    KRWPSection* first = body->sectionAtSectionIndex(0);
    Ref<Array> sections = body->visibleAndHiddenSections();
    ASSERT_TRUE(sections);
    ASSERT_EQ(sections->count(), 1u) << "no section is hidden";
    EXPECT_EQ(sections->objectAtIndex(0).get(), first);
    Range inserted;
    body->insertSection(first, {1, 2}, &inserted);
    EXPECT_EQ(body->stringWithoutNullTerminator(), QString::fromUtf16(u"a\u0004d"));
    EXPECT_EQ(inserted, (Range{1, 1}));
    EXPECT_EQ(body->sectionIndexAtCharIndex(2), 1u) << "the section starts after its break";
    const std::uint32_t layouts = body->layoutStyleCount();
    body->insertLayoutStyle(body->layoutStyleAtLayoutIndex(0), {0, 1});
    EXPECT_EQ(body->stringWithoutNullTerminator(), QString::fromUtf16(u"\u0007\u0004d")) << "the a replaced";
    EXPECT_EQ(body->layoutStyleCount(), layouts + 1);
    EXPECT_EQ(body->layoutStyleIndexAtCharIndex(1), 1u) << "the layout starts after its break";
}

TEST(KRWPStorageObjectsTest, TheStylesInUseAreGatheredDeeplyOnRequest)
{
    KRWPParagraphStyle::registerClass();
    auto paragraphStyle = [](const char* name, KRWPParagraphStyle* following) {
        Ref<Dictionary> map = following ? Dictionary::make({{str(KRWPFollowingParagraphStyleProperty()),
                                                              Ref<Object>::retain(following)}})
                                        : nullptr;
        return KRSStyle::createAs<KRWPParagraphStyle>(QString::fromUtf8(name), QString::fromUtf8(name), QString(),
                                                      map.get());
    };
    Ref<KRWPParagraphStyle> last = paragraphStyle("last", nullptr);
    Ref<KRWPParagraphStyle> next = paragraphStyle("next", last.get());
    Ref<KRWPParagraphStyle> body = paragraphStyle("body", next.get());
    Ref<KRWPStorage> storage = makeStorage(KRWPStorageKindBody, QStringLiteral("ab\ncd"));
    storage->attributeTable(kParagraphTable)->ReplaceObjectAtIndex(0, body.get());
    auto style = String::make(QStringLiteral("character"));
    storage->addObject(style.get(), kCharacterTable, {1, 1});

    const Ref<KRUMutableRetainedPointerSet> used = storage->referencedStyles(false);
    const Object* expectedUsed[] = {body.get(), storage->paragraphStyleAtParIndex(1), style.get(),
                                    storage->layoutStyleAtLayoutIndex(0), storage->sectionAtSectionIndex(0)->sectionStyle()};
    for (const Object* each : expectedUsed)
        EXPECT_TRUE(used->containsObject(each)) << each->description().toStdString();
    EXPECT_EQ(used->count(), std::size(expectedUsed)) << "the null value of the character runs around is left out";
    EXPECT_FALSE(used->containsObject(next.get())) << "only what the text itself uses";

    const Ref<KRUMutableRetainedPointerSet> all = storage->referencedStyles(true);
    EXPECT_TRUE(all->containsObject(next.get()));
    EXPECT_TRUE(all->containsObject(last.get())) << "referred to through another referred style";
    for (const Object* each : expectedUsed)
        EXPECT_TRUE(all->containsObject(each));
}

TEST(KRWPStorageObjectsTest, ReadingSeveralTablesIntersectsTheirRuns)
{
    Ref<KRWPStorage> storage = makeStorage(KRWPStorageKindTextBox, QStringLiteral("ab\ncd"));
    Range range;
    std::vector<Object*> objects = storage->objectsAtCharacterIndex(4, &range, nullptr, 0);
    EXPECT_EQ(range, (Range{3, 2})) << "only the paragraph table: its run";
    EXPECT_EQ(objects.at(kParagraphTable), storage->paragraphStyleAtCharIndex(4));
    auto style = String::make(QStringLiteral("style"));
    storage->addObject(style.get(), kCharacterTable, {2, 2});
    objects = storage->objectsAtCharacterIndex(3, &range, nullptr, 0);
    EXPECT_EQ(range, (Range{3, 1}));
    EXPECT_EQ(objects.at(kCharacterTable), style.get());

    Ref<KRWPStorage> body = makeStorage(KRWPStorageKindBody, QString::fromUtf16(u"ab\u0004cd"));
    EXPECT_TRUE(body->rangeContainsLayoutOrSectionBreak({1, 2}));
    EXPECT_FALSE(body->rangeContainsLayoutOrSectionBreak({3, 2}));
    Ref<Object> first = body->removeLayoutStyleAttributeTable();
    EXPECT_TRUE(first);
    EXPECT_EQ(body->layoutStyleCount(), 0u);
}

} // namespace

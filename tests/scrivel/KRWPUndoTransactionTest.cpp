#include "KRWPUndoTransaction.h"

#include "ScrivelTestSupport.h"

#include "KRWPAttributeChangeData.h"
#include "KRWPAttributeTable.h"
#include "KRWPAttributeTableContainer.h"
#include "KRWPEditChangeData.h"
#include "KRWPGeneralUndoer.h"
#include "KRWPStorage.h"
#include "KRWPUndoGroup.h"
#include "KRWPUndoGroupCore.h"
#include "KRWPUndoNotices.h"

#include "KRSStylesheet.h"

#include "Number.h"
#include "String.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace scriveltest;

namespace {

/// A storage with a controller and an undo group of its own open on it.
struct RecordingStorage {
    RecordingStorage(int kind, const QString& text, int undoKind = 19)
        : sheet(makeStylesheet()), storage(KRWPStorage::create(sheet.get(), kind, text)),
          controller(KRWPController::create(storage.get())), group(KRWPUndoGroup::create(undoKind, kind))
    {
        storage->setUndoGroup(group.get());
    }
    /// Detaches the group and plays it back from its last transaction to its first.
    void undoAll()
    {
        storage->setUndoGroup(nullptr);
        group->prepareToPlayback(controller.get());
        for (std::uint32_t i = group->count(); i > 0; --i)
            group->playBackItemAtIndex(i - 1, controller.get());
    }
    QString text() const { return storage->stringWithoutNullTerminator(); }

    Ref<KRSStylesheet> sheet;
    Ref<KRWPStorage> storage;
    Ref<KRWPController> controller;
    Ref<KRWPUndoGroup> group;
};

TEST(KRWPUndoTransactionTest, AGroupPlayedBackUndoesTextAndRuns)
{
    RecordingStorage recording(KRWPStorageKindTextBox, QString());
    recording.storage->setUndoGroup(nullptr);
    recording.storage->insertString(QStringLiteral("abcdefgh"), 0);
    recording.storage->setUndoGroup(recording.group.get());
    auto style = String::make(QStringLiteral("style"));
    recording.storage->addObject(style.get(), kCharacterTable, {4, 2});
    recording.storage->insertString(QStringLiteral("Hello world"), 0);
    ASSERT_EQ(recording.text(), QStringLiteral("Hello worldabcdefgh"));
    recording.undoAll();
    EXPECT_EQ(recording.text(), QStringLiteral("abcdefgh"));
    EXPECT_EQ(recording.storage->attributeTable(kCharacterTable)->Count(), 0u);
}

TEST(KRWPUndoTransactionTest, EditsPlayBackAsTheirInverse)
{
    struct Case {
        const char* name;
        Range range;
        const char* replacement;
        const char* edited;
    };
    const Case cases[] = {
        {"insertion", {2, 0}, "XY", "abXYcdef"},
        {"deletion", {1, 3}, "", "aef"},
        {"replacement", {1, 2}, "Z", "aZdef"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingStorage recording(KRWPStorageKindTextBox, QStringLiteral("abcdef"));
        recording.storage->replaceCharactersInRange(c.range, QString::fromLatin1(c.replacement));
        EXPECT_EQ(recording.text(), QString::fromLatin1(c.edited));
        // What undo puts back is a copy: later edits do not change it.
        recording.storage->setUndoGroup(nullptr);
        recording.storage->replaceCharactersInRange({0, 1}, QStringLiteral("q"));
        recording.storage->replaceCharactersInRange({0, 1}, QStringLiteral("a"));
        recording.undoAll();
        EXPECT_EQ(recording.text(), QStringLiteral("abcdef"));
    }

    RecordingStorage shown(KRWPStorageKindTextBox, QString());
    shown.storage->setPopulatedWithInstructionalText(true);
    KRWPUndoTransaction edit = KRWPUndoTransaction::edit(shown.storage.get(), QString(), {0, 0});
    shown.storage->setPopulatedWithInstructionalText(false);
    edit.PlayBack(shown.controller.get());
    EXPECT_TRUE(shown.storage->isPopulatedWithInstructionalText()) << "the recorded state comes back";

    testsupport::CapturedLog log;
    KRWPUndoTransaction bad = KRWPUndoTransaction::edit(shown.storage.get(), QStringLiteral("x"), {3, 1});
    EXPECT_EQ(bad.GetRange(), Range::notFound());
    EXPECT_TRUE(log.messages().join(QLatin1Char('\n')).contains(
        QStringLiteral("KRWPUndoTransaction: bad string range passed into constructor: 3 1")));
}

TEST(KRWPUndoTransactionTest, OffsetDeltasPlayBackNegatedAndMergeWhileCoalescing)
{
    RecordingStorage recording(KRWPStorageKindTextBox, QStringLiteral("0123456789abcdef"));
    recording.storage->setUndoGroup(nullptr);
    KRWPAttributeTable* characters = recording.storage->createAttributeTable(kCharacterTable);
    for (std::uint32_t i = 0; i < 8; ++i)
        characters->AddObjectForRange(String::make(QString::number(i)).get(), {i, 1});
    const QString before = runsOf(characters);
    recording.storage->setUndoGroup(recording.group.get());
    const std::uint32_t fifth = characters->FindIndexMatchingCharacterIndex(5);
    characters->IncrementCharacterIndexesAtIndex(fifth, 3);
    ASSERT_EQ(recording.group->count(), 1u);
    const KRWPUndoTransaction& delta = recording.group->transactions()->front();
    EXPECT_EQ(delta.GetInteger(), 3);
    EXPECT_EQ(delta.Description(), QStringLiteral("OffsetDelta: table: 1 index: %1 prior: 3 UpdateMode: 0").arg(fifth));
    recording.undoAll();
    EXPECT_EQ(runsOf(characters), before) << "the records from index 5 on moved back by 3";

    Ref<KRWPUndoGroup> typing = KRWPUndoGroup::create(1, KRWPStorageKindTextBox);
    typing->setIsCoalescingTransactions(true);
    KRWPUndoGroupCore* core = typing->undoGroupCore();
    core->AppendOffsetDeltaTransaction(recording.storage.get(), 1, 0, 5, 2);
    core->AppendOffsetDeltaTransaction(recording.storage.get(), 1, 0, 5, 1);
    ASSERT_EQ(typing->count(), 1u);
    EXPECT_EQ(typing->transactions()->at(0).GetInteger(), 3) << "the sum";
    core->AppendOffsetDeltaTransaction(recording.storage.get(), 1, 0, 6, 1);
    core->AppendOffsetDeltaTransaction(recording.storage.get(), 1, 0, 6, 4);
    ASSERT_EQ(typing->count(), 2u) << "another record index starts the next merge";
    EXPECT_EQ(typing->transactions()->at(1).GetInteger(), 5);
}

TEST(KRWPUndoTransactionTest, CopiesCloneByTypeAndRefuseUnknownTypes)
{
    auto object = String::make(QStringLiteral("o"));
    KRWPUndoTransaction original = KRWPUndoTransaction::object(4, 0, 2, object.get(), nullptr, kUpdateModeSet);
    KRWPUndoTransaction copy = original;
    EXPECT_EQ(copy.Type(), std::uint32_t(kObjectTransaction));
    EXPECT_NE(copy.ChangeData(), original.ChangeData());
    EXPECT_EQ(copy.GetObject(), object.get());
    EXPECT_EQ(copy.Description(), QStringLiteral("Object: table: 4 index: 2 UpdateMode: 1"));

    KRWPUndoTransaction none = KRWPUndoTransaction::integer(0, 1, 0, 0, 0, 0);
    EXPECT_TRUE(KRWPUndoTransaction(none).isEmpty());

    testsupport::CapturedLog log;
    KRWPUndoTransaction unknown = KRWPUndoTransaction::integer(9, 1, 0, 0, 0, 0);
    KRWPUndoTransaction unknownCopy = unknown;
    EXPECT_TRUE(unknownCopy.isEmpty());
    EXPECT_TRUE(log.messages().contains(QStringLiteral("Illegal transaction type: 9")));
    EXPECT_EQ(unknownCopy.Description(), QStringLiteral("Unknown transaction type."));
    EXPECT_EQ(unknownCopy.GetInteger(), 0x7FFFFFFF);
    unknownCopy.PlayBack(nullptr);
}

/// Logs the notices of undo into a shared list, named by its label.
class UndoNoticeProbe : public Object, public KRWPUndoNotices {
    TV_OBJECT(UndoNoticeProbe)
public:
    static Ref<UndoNoticeProbe> make(QString label, QStringList* log)
    {
        auto probe = Ref<UndoNoticeProbe>::adopt(new UndoNoticeProbe);
        probe->m_label = std::move(label);
        probe->m_log = log;
        return probe;
    }
    void undoWillAddToStorage(KRWPStorage*) override { *m_log << m_label + QStringLiteral(":add"); }
    void undoWillRemoveFromStorage(KRWPStorage*) override { *m_log << m_label + QStringLiteral(":remove"); }

protected:
    ~UndoNoticeProbe() override = default;

private:
    QString m_label;
    QStringList* m_log = nullptr;
};

TV_DEFINE_CLASS(UndoNoticeProbe, Object)

TEST(KRWPUndoTransactionTest, AReplacedRecordComesBackWithItsPriorObject)
{
    RecordingStorage recording(KRWPStorageKindTextBox, QStringLiteral("abcdef"));
    QStringList notices;
    Ref<UndoNoticeProbe> prior = UndoNoticeProbe::make(QStringLiteral("prior"), &notices);
    Ref<UndoNoticeProbe> current = UndoNoticeProbe::make(QStringLiteral("current"), &notices);
    recording.storage->setUndoGroup(nullptr);
    KRWPAttributeTable* fields = recording.storage->createAttributeTable(kGlyphVariantTable);
    fields->AddObjectForRange(prior.get(), {2, 2});
    const std::uint32_t run = fields->FindIndexOfObject(prior.get());
    recording.storage->setUndoGroup(recording.group.get());
    fields->ReplaceObjectAtIndex(run, current.get());
    EXPECT_EQ(fields->ObjectAtIndex(run), current.get());
    recording.undoAll();
    EXPECT_EQ(notices, (QStringList{QStringLiteral("current:remove"), QStringLiteral("prior:add")}));
    EXPECT_EQ(fields->ObjectAtIndex(run), prior.get());
    EXPECT_EQ(fields->IndexToCharacterRange(run), (Range{2, 2}));
}

/// A controller that answers the message of general undoers.
class UndoMessageController : public KRWPController {
    TV_OBJECT(UndoMessageController)
public:
    static Ref<UndoMessageController> make() { return Ref<UndoMessageController>::adopt(new UndoMessageController); }
    QStringList heard;

protected:
    ~UndoMessageController() override = default;
};

TV_DEFINE_CLASS(UndoMessageController, KRWPController)

TEST(KRWPUndoTransactionTest, AGeneralUndoerWithoutTargetTellsTheController)
{
    static const Selector selector("noteUndo:controller:");
    UndoMessageController::staticClass().addMethod(selector, [](Object& self, const Arguments& arguments) {
        auto* mode = objectCast<Number>(arguments.at(0).get());
        static_cast<UndoMessageController&>(self).heard
            << QStringLiteral("mode %1 %2").arg(mode ? mode->intValue() : -1).arg(arguments.at(1).get() == &self ? QStringLiteral("true") : QStringLiteral("false"));
        return Ref<Object>();
    });
    Ref<UndoMessageController> controller = UndoMessageController::make();
    Ref<KRWPUndoGroup> group = KRWPUndoGroup::create(19, KRWPStorageKindTextBox);
    group->undoGroupCore()->AppendMessageTransaction(nullptr, selector);
    group->playBackItemAtIndex(0, controller.get());
    EXPECT_EQ(controller->heard, QStringList{QStringLiteral("mode 1 true")});
}

TEST(KRWPUndoTransactionTest, AShiftOfTablesReplaysTheSlotIndex)
{
    RecordingStorage recording(KRWPStorageKindTextBox, QStringLiteral("abc"));
    recording.storage->setUndoGroup(nullptr);
    KRWPAttributeTable* first =
        recording.storage->createAttributeTableWithTableIdentifier(kNotFoundIndex, kAnnotationTableClass, true);
    KRWPAttributeTable* second =
        recording.storage->createAttributeTableWithTableIdentifier(kNotFoundIndex, kAnnotationTableClass, true);
    const std::uint32_t firstSlot = first->TableIndex();
    const std::uint32_t secondIdentifier = second->Properties().tableIdentifier;
    ASSERT_NE(secondIdentifier, firstSlot) << "a dynamic table's identifier names no slot";
    recording.storage->setUndoGroup(recording.group.get());
    KRWPAttributeTableContainer* container = recording.storage->attributeTableContainer();
    container->ShiftTablesDown(firstSlot);
    ASSERT_EQ(container->TableAtIndex(firstSlot)->Properties().tableIdentifier, secondIdentifier);
    const KRWPUndoTransaction& shift = recording.group->transactions()->back();
    EXPECT_EQ(shift.Type(), std::uint32_t(kShiftTablesTransaction));
    EXPECT_EQ(shift.ChangeData()->TableIndex(), firstSlot);
    recording.undoAll();
    EXPECT_EQ(container->TableAtIndex(firstSlot), nullptr) << "the slot is back, empty";
    ASSERT_TRUE(container->TableAtIndex(firstSlot + 1));
    EXPECT_EQ(container->TableAtIndex(firstSlot + 1)->Properties().tableIdentifier, secondIdentifier);
}

TEST(KRWPUndoTransactionTest, GroupQueriesFollowTheKind)
{
    const struct {
        int kind;
        bool endsChildEditing;
        bool makeEmpty;
        bool capturesField;
    } cases[] = {{1, true, false, false}, {45, false, false, false}, {46, false, false, false},
                 {84, true, true, false}, {85, true, true, false},  {15, true, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        Ref<KRWPUndoGroup> group = KRWPUndoGroup::create(c.kind, KRWPStorageKindHeader);
        EXPECT_EQ(group->canEndEditingOnChildAttachment(), c.endsChildEditing);
        EXPECT_EQ(group->isMakeEmpty(), c.makeEmpty);
        EXPECT_EQ(group->shouldCaptureSmartField(), c.capturesField);
        EXPECT_EQ(group->footnoteUndoGroup(), nullptr);
    }
    Ref<KRWPUndoGroup> body = KRWPUndoGroup::create(23, KRWPStorageKindBody);
    ASSERT_TRUE(body->footnoteUndoGroup());
    EXPECT_EQ(body->footnoteUndoGroup()->undoKind(), 23);
    body->appendProcessMarkedObjectsTransaction(nullptr, nullptr, true);
    body->appendProcessMarkedObjectsTransaction(nullptr, nullptr, false);
    EXPECT_EQ(body->description(), QStringLiteral("KRWPCustomChangeData: processMarkedObjectsWithSections\n"
                                                  "KRWPCustomChangeData: processMarkedObjects"));
    EXPECT_FALSE(body->hasChanges());
}

} // namespace

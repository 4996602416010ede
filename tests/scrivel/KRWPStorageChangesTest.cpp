#include "KRWPStorage.h"

#include "ScrivelTestSupport.h"

#include "KRWPAttributeTable.h"
#include "KRWPAttributeTableTypes.h"
#include "KRWPChange.h"
#include "KRWPChangeDeletion.h"

#include "KRSStylesheet.h"

#include "KRYSession.h"

#include "Array.h"
#include "CalendarDate.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace scriveltest;

namespace {

Ref<KRWPChange> makeInsertion(KRWPStorage* storage, std::int32_t subType = 0)
{
    return KRWPChange::create(nullptr, nullptr, 5, subType, storage, 0);
}

Ref<KRWPChange> makeDeletion(KRWPStorage* storage, std::int32_t kind = 6)
{
    return KRWPChangeDeletion::create(nullptr, nullptr, kind, 0, storage, 0, false);
}

} // namespace

TEST(KRWPStorageChangesTest, AChangeKnowsItsKindAndTheTablesThatHoldIt)
{
    struct Case {
        const char* name;
        Ref<KRWPChange> change;
        bool deletion;
        std::uint32_t tableClass;
    } cases[] = {
        {"insertion", makeInsertion(nullptr), false, kCTInsertionsTableClass},
        {"replacing insertion", makeInsertion(nullptr, 2), false, kCTInsertionsTableClass},
        {"deletion", makeDeletion(nullptr), true, kCTDeletionsTableClass},
        {"replaced deletion", makeDeletion(nullptr, 7), true, kCTDeletionsTableClass},
        {"deletion kind held by the plain class", KRWPChange::create(nullptr, nullptr, 7, 0, nullptr, 0), true,
         kChangeTrackTableClass},
        {"style change", KRWPChange::create(nullptr, nullptr, 8, 0, nullptr, 0), false, kChangeTrackTableClass},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(test.change->isDeletion(), test.deletion);
        EXPECT_EQ(test.change->tableClass(), test.tableClass);
        EXPECT_EQ(test.change->associationID(), 0u);
        EXPECT_EQ(test.change->findRange(), Range::notFound()) << "in no storage";
    }
    EXPECT_TRUE(KRWPChangeDeletion::create(nullptr, nullptr, 6, 0, nullptr, 0, true)->hidden());
    EXPECT_FALSE(makeDeletion(nullptr)->hidden());
}

TEST(KRWPStorageChangesTest, TheTwoHalvesOfAReplacementShareANewAssociationOnce)
{
    Ref<KRWPChange> deletion = makeDeletion(nullptr, 7);
    Ref<KRWPChange> insertion = makeInsertion(nullptr, 2);
    deletion->associateWithChange(insertion.get());
    EXPECT_NE(deletion->associationID(), 0u);
    EXPECT_EQ(insertion->associationID(), deletion->associationID());
    EXPECT_EQ(insertion->supplementalDescription(), QStringLiteral(" Assoc=%1").arg(insertion->associationID()));

    Ref<KRWPChange> another = makeInsertion(nullptr);
    Ref<KRWPChange> third = makeDeletion(nullptr);
    another->associateWithChange(third.get());
    EXPECT_GT(another->associationID(), deletion->associationID()) << "every pair gets a number of its own";

    testsupport::AssertionsAsInProgram inProgram;
    testsupport::CapturedLog log;
    const std::uint32_t before = deletion->associationID();
    Ref<KRWPChange> stranger = makeInsertion(nullptr);
    deletion->associateWithChange(stranger.get());
    EXPECT_EQ(deletion->associationID(), before);
    EXPECT_EQ(stranger->associationID(), 0u);
    EXPECT_TRUE(log.messages().join(QLatin1Char('\n')).contains(QStringLiteral("Re-association")));
}

TEST(KRWPStorageChangesTest, TheHalvesOfAReplacementFindEachOtherBesideTheirRuns)
{
    Ref<KRSStylesheet> sheet = makeStylesheet();
    // "bc" deleted and replaced by "de"; "a" deleted and replaced by "f", apart from it.
    Ref<KRWPStorage> storage = KRWPStorage::create(sheet.get(), KRWPStorageKindTextBox, QStringLiteral("abcdefg"));
    Ref<KRWPChange> deleted = makeDeletion(storage.get(), 7);
    Ref<KRWPChange> inserted = makeInsertion(storage.get(), 2);
    deleted->associateWithChange(inserted.get());
    Ref<KRWPChange> farDeleted = makeDeletion(storage.get(), 7);
    Ref<KRWPChange> farInserted = makeInsertion(storage.get(), 2);
    farDeleted->associateWithChange(farInserted.get());
    Ref<KRWPChange> plainInsertion = makeInsertion(storage.get());
    storage->addObjectByClass(farDeleted.get(), kCTDeletionsTableClass, {0, 1});
    storage->addObjectByClass(deleted.get(), kCTDeletionsTableClass, {1, 2});
    storage->addObjectByClass(inserted.get(), kCTInsertionsTableClass, {3, 2});
    storage->addObjectByClass(farInserted.get(), kCTInsertionsTableClass, {5, 1});
    storage->addObjectByClass(plainInsertion.get(), kCTInsertionsTableClass, {6, 1});
    ASSERT_TRUE(storage->deletionChangesTable());
    ASSERT_TRUE(storage->insertionChangesTable());

    EXPECT_EQ(storage->findRangeOfChange(deleted.get()), (Range{1, 2}));
    EXPECT_EQ(inserted->findRange(), (Range{3, 2}));
    EXPECT_EQ(storage->findRangeOfChange(makeInsertion(storage.get()).get()), Range::notFound()) << "in no table";
    Range run;
    EXPECT_EQ(storage->findTableIndexContainingChange(plainInsertion.get(), &run),
              storage->insertionChangesTable()->TableIndex());
    EXPECT_EQ(run, (Range{6, 1}));

    struct Case {
        const char* name;
        KRWPChange* change;
        KRWPChange* beside;  // what changeAssociatedWithChange finds
        Range besideRange;
        KRWPChange* anywhere;  // what findChangeAssociatedWithChange finds
    } cases[] = {
        {"the insertion after its deletion", inserted.get(), deleted.get(), {1, 2}, deleted.get()},
        {"the deletion before its insertion", deleted.get(), inserted.get(), {3, 2}, inserted.get()},
        {"halves apart", farInserted.get(), nullptr, {}, farDeleted.get()},
        {"halves apart, from the deletion", farDeleted.get(), nullptr, {}, farInserted.get()},
        {"no association", plainInsertion.get(), nullptr, {}, nullptr},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Range found{Range::NotFound, 0};
        EXPECT_EQ(storage->changeAssociatedWithChange(test.change, &found), test.beside);
        if (test.beside) {
            EXPECT_EQ(found, test.besideRange);
        }
        EXPECT_EQ(storage->findChangeAssociatedWithChange(test.change), test.anywhere);
    }
}

TEST(KRWPStorageChangesTest, TextBeingComposedJoinsARunToTheOtherHalf)
{
    Ref<KRSStylesheet> sheet = makeStylesheet();
    // "ab" deleted, "cd" being composed, "ef" inserted in its place.
    Ref<KRWPStorage> storage = KRWPStorage::create(sheet.get(), KRWPStorageKindTextBox, QStringLiteral("abcdefg"));
    Ref<TestController> controller = TestController::make();
    storage->setController(controller.get());
    Ref<KRWPChange> deleted = makeDeletion(storage.get(), 7);
    Ref<KRWPChange> inserted = makeInsertion(storage.get(), 2);
    deleted->associateWithChange(inserted.get());
    storage->addObjectByClass(deleted.get(), kCTDeletionsTableClass, {0, 2});
    storage->addObjectByClass(inserted.get(), kCTInsertionsTableClass, {4, 2});

    struct Case {
        const char* name;
        Range marked;
        bool found;
    } cases[] = {
        {"nothing composed", Range::notFound(), false},
        {"composing between the halves", {2, 2}, true},
        {"composing over the insertion's start", {3, 2}, false},
        {"composing elsewhere", {6, 1}, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        controller->setMarkedRange(test.marked);
        Range found{Range::NotFound, 0};
        EXPECT_EQ(storage->changeAssociatedWithChange(inserted.get(), &found), test.found ? deleted.get() : nullptr);
        if (test.found) {
            EXPECT_EQ(found, (Range{0, 2}));
        }
    }
    storage->setController(nullptr);
}

TEST(KRWPStorageChangesTest, ParagraphsJoinAcrossDeletedBreaksUnderTheFirstOnesValues)
{
    // "ab|cd|ef|gh" with the breaks after "ab" and "cd" deleted: "abcdef" reads as one paragraph.
    Ref<KRWPStorage> storage = KRWPStorage::create(makeStylesheet().get(), KRWPStorageKindTextBox,
                                                   QStringLiteral("ab\u2029cd\u2029ef\u2029gh"));
    storage->addObjectByClass(makeDeletion(storage.get()).get(), kCTDeletionsTableClass, {2, 1});
    storage->addObjectByClass(makeDeletion(storage.get()).get(), kCTDeletionsTableClass, {5, 1});
    storage->setParagraphLevelAtParIndex(3, 0);
    storage->setParagraphLevelAtParIndex(5, 1);

    EXPECT_EQ(storage->nonDeletedParagraphRangeAtParIndex(0), (Range{0, 9}));
    EXPECT_EQ(storage->nonDeletedParagraphRangeAtParIndex(1), (Range{3, 6}));
    EXPECT_EQ(storage->nonDeletedParagraphRangeAtParIndex(3), (Range{9, 3})) << "the last holds the terminator";
    for (const std::uint32_t c : {0u, 4u, 7u}) {
        SCOPED_TRACE(c);
        Range range;
        EXPECT_EQ(storage->nonDeletedParagraphStyleAtCharIndex(c, &range), storage->paragraphStyleAtParIndex(0));
        EXPECT_EQ(range, (Range{0, 9}));
    }
    EXPECT_EQ(storage->nonDeletedParagraphLevelAtParIndex(2), 3u);
    EXPECT_EQ(storage->nonDeletedParagraphLevelAtParIndex(3), 0u);
}

namespace {

/// An attachment holding a text of its own.
class ChangeQueryTextAttachment : public KRWPAttachment {
    TV_OBJECT(ChangeQueryTextAttachment)
public:
    static Ref<ChangeQueryTextAttachment> make(KRWPStorage* text)
    {
        Ref<ChangeQueryTextAttachment> attachment = Ref<ChangeQueryTextAttachment>::adopt(new ChangeQueryTextAttachment);
        attachment->text = Ref<KRWPStorage>::retain(text);
        return attachment;
    }
    std::vector<Ref<KRWPStorage>> textStorages() const override { return {text}; }

    Ref<KRWPStorage> text;

protected:
    ChangeQueryTextAttachment() = default;
    ~ChangeQueryTextAttachment() override = default;
};

} // namespace

TV_DEFINE_CLASS(ChangeQueryTextAttachment, KRWPAttachment)

TEST(KRWPStorageChangesTest, ChangesMeetingARangeComeInTextOrderWithThoseOfAttachmentsWhenAsked)
{
    Ref<KRSStylesheet> sheet = makeStylesheet();
    Ref<KRWPStorage> storage = KRWPStorage::create(sheet.get(), KRWPStorageKindTextBox, QStringLiteral("abcdefgh"));
    Ref<KRWPChange> inserted = makeInsertion(storage.get());
    Ref<KRWPChange> deleted = makeDeletion(storage.get());
    storage->addObjectByClass(inserted.get(), kCTInsertionsTableClass, {5, 2});
    storage->addObjectByClass(deleted.get(), kCTDeletionsTableClass, {1, 2});

    Ref<KRWPStorage> inner = KRWPStorage::create(sheet.get(), KRWPStorageKindTextBox, QStringLiteral("xy"));
    Ref<KRWPChange> innerInserted = makeInsertion(inner.get());
    inner->addObjectByClass(innerInserted.get(), kCTInsertionsTableClass, {0, 1});
    Ref<ChangeQueryTextAttachment> attachment = ChangeQueryTextAttachment::make(inner.get());
    storage->insertAttachmentOrFootnote(attachment.get(), 8);

    struct Case {
        const char* name;
        Range range;
        bool attachments;
        std::vector<KRWPChange*> expected;
    };
    const Case cases[] = {
        {"whole text, deletion before insertion", {0, 9}, false, {deleted.get(), inserted.get()}},
        {"whole text with the attachment's text", {0, 9}, true, {deleted.get(), inserted.get(), innerInserted.get()}},
        {"range touching only the deletion's end", {2, 1}, false, {deleted.get()}},
        {"range ending where the insertion starts", {3, 2}, false, {}},
        {"empty range inside the insertion", {6, 0}, false, {inserted.get()}},
        {"empty range at the end of the deletion", {3, 0}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<Array> found = storage->changeTrackingChangesIntersectingRange(c.range, c.attachments);
        std::vector<KRWPChange*> changes;
        if (found) {
            for (const Ref<Object>& object : *found)
                changes.push_back(dynamic_cast<KRWPChange*>(object.get()));
        }
        EXPECT_EQ(changes, c.expected);
        EXPECT_EQ(storage->hasTrackedChangesIntersectingRange(c.range), !c.expected.empty() && c.expected[0] != innerInserted.get());
    }
    EXPECT_FALSE(KRWPStorage::create(sheet.get(), KRWPStorageKindTextBox, QStringLiteral("plain"))
                     ->changeTrackingChangesIntersectingRange({0, 5}, true))
        << "none, not an empty list, without changes";
}

TEST(KRWPStorageChangesTest, AcceptingOrRejectingAllChangesSettlesTheTextAndDropsTheMarks)
{
    Ref<KRSStylesheet> sheet = makeStylesheet();
    for (const bool accept : {true, false}) {
        SCOPED_TRACE(accept ? "accept" : "reject");
        // "bc" deleted, "fg" inserted.
        Ref<KRWPStorage> storage = KRWPStorage::create(sheet.get(), KRWPStorageKindTextBox, QStringLiteral("abcdefgh"));
        Ref<KRWPController> controller = KRWPController::create(storage.get());
        storage->addObjectByClass(makeDeletion(storage.get()).get(), kCTDeletionsTableClass, {1, 2});
        storage->addObjectByClass(makeInsertion(storage.get()).get(), kCTInsertionsTableClass, {5, 2});
        controller->startTrackingChanges();
        ASSERT_TRUE(controller->isTrackingChanges());
        if (accept)
            controller->acceptAllChanges();
        else
            controller->rejectAllChanges();
        EXPECT_EQ(storage->stringWithoutNullTerminator(), accept ? QStringLiteral("adefgh") : QStringLiteral("abcdeh"));
        EXPECT_FALSE(storage->changeTrackingHasChanges());
        EXPECT_TRUE(controller->isTrackingChanges()) << "settling the changes leaves tracking on";
    }
}

#include "KRWPStorage.h"

#include "ScrivelTestSupport.h"

#include "KRWPAttributeTable.h"

#include "KRSStylesheet.h"

#include "KRUAddedToDocumentContext.h"

#include "String.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace scriveltest;

namespace {

/// A body storage that is a member of a document and has a controller, so that it marks.
struct MemberStorage {
    Ref<KRSStylesheet> sheet = makeStylesheet();
    Ref<TestController> controller = TestController::make();
    Ref<String> document = String::make(QStringLiteral("document"));
    Ref<KRWPStorage> storage;

    explicit MemberStorage(const QString& text = QStringLiteral("abcdefghij"))
    {
        storage = KRWPStorage::create(sheet.get(), KRWPStorageKindTextBox, text);
        storage->setController(controller.get());
        storage->willBeAddedToDocument(document.get(), nullptr);
        storage->wasAddedToDocument(document.get(), nullptr);
    }
};

TEST(KRWPStorageDocumentTest, EachObjectHearsOnceOfItsNetMark)
{
    struct Case {
        const char* name;
        QList<int> marks;
        QStringList heard;
    };
    const Case cases[] = {
        {"added and removed", {+1, -1}, {}},
        {"added twice", {+1, +1}, {QStringLiteral("wasAdd")}},
        {"removed", {-1}, {QStringLiteral("wasRemove")}},
        {"removed, added, removed", {-1, +1, -1}, {QStringLiteral("wasRemove")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemberStorage member;
        auto object = TestDocumentObject::make();
        for (const int mark : c.marks) {
            if (mark > 0)
                member.storage->markObjectAsAdded(object.get());
            else
                member.storage->markObjectAsRemoved(object.get());
        }
        member.storage->processMarkedObjects();
        EXPECT_EQ(object->log, c.heard);
        EXPECT_EQ(member.storage->markOfObject(object.get()), 0) << "processing clears the marks";
    }
}

TEST(KRWPStorageDocumentTest, AFieldHearsOfEnteringAndLeavingAfterEachEdit)
{
    MemberStorage member;
    auto field = TestField::make();
    KRWPAttributeTable* fields = member.storage->createAttributeTable(kSmartFieldTable);
    fields->AddObjectForRange(field.get(), {2, 3});
    EXPECT_EQ(field->log, QStringList{QStringLiteral("willAdd")});
    EXPECT_EQ(member.storage->markOfObject(field.get()), 1);
    member.storage->insertString(QStringLiteral("x"), 0);
    EXPECT_EQ(field->log, (QStringList{QStringLiteral("willAdd"), QStringLiteral("wasAdd")}));

    // Growing the field over a range it overlaps is no new arrival.
    fields->AddObjectForRange(field.get(), {4, 4});
    EXPECT_EQ(field->log.count(QStringLiteral("willAdd")), 1);
    EXPECT_EQ(field->usageCount(), 1u);

    member.storage->deleteTextInRange({3, 6});
    EXPECT_EQ(field->log, (QStringList{QStringLiteral("willAdd"), QStringLiteral("wasAdd"),
                                       QStringLiteral("willRemove"), QStringLiteral("wasRemove")}));
    EXPECT_EQ(field->usageCount(), 0u);
}

TEST(KRWPStorageDocumentTest, MarksNeedAControllerAndMessagesNeedNoSuspension)
{
    Ref<KRSStylesheet> sheet = makeStylesheet();
    Ref<KRWPStorage> storage = KRWPStorage::create(sheet.get(), KRWPStorageKindTextBox);
    auto object = TestDocumentObject::make();
    storage->markObjectAsAdded(object.get());
    EXPECT_EQ(storage->markOfObject(object.get()), 0) << "a storage without a controller records no marks";

    MemberStorage member;
    member.storage->addStorageStatusFlag(0x200);
    member.storage->markObjectAsAdded(object.get());
    EXPECT_EQ(member.storage->markOfObject(object.get()), 1) << "suspended messages still collect marks";
    member.storage->processMarkedObjects();
    EXPECT_TRUE(object->log.isEmpty());

    member.storage->removeStorageStatusFlag(0x200);
    member.storage->addInactiveDOLCObject(object.get());
    member.storage->markObjectAsAdded(object.get());
    EXPECT_EQ(member.storage->markOfObject(object.get()), 0) << "an inactive object is not marked";
    member.storage->removeInactiveDOLCObject(object.get());
    member.storage->setShouldSkipObjectNotifications(true);
    member.storage->markObjectAsAdded(object.get());
    EXPECT_EQ(member.storage->markOfObject(object.get()), 0);
}

TEST(KRWPStorageDocumentTest, EndEditingObjectsWaitForTheEndOfEditing)
{
    MemberStorage member;
    auto object = TestEndEditingObject::make();
    member.controller->editing = true;
    member.storage->markObjectAsAdded(object.get());
    member.storage->processMarkedObjectsWithUndo(true, false);
    EXPECT_EQ(object->addedToStorage, 1);
    EXPECT_TRUE(object->marks.isEmpty());
    EXPECT_EQ(member.storage->endEditingMarkOfObject(object.get()), 1);
    member.controller->editing = false;
    member.storage->controllerEndEditing();
    EXPECT_EQ(object->marks, QList<int>{1});
    EXPECT_EQ(member.storage->endEditingMarkOfObject(object.get()), 0);
}

TEST(KRWPStorageDocumentTest, MembershipReachesTheDocumentObjectsOfEveryTable)
{
    Ref<KRSStylesheet> sheet = makeStylesheet();
    Ref<KRWPStorage> body = KRWPStorage::create(sheet.get(), KRWPStorageKindBody, QStringLiteral("abcdef"));
    auto controller = TestController::make();
    body->setController(controller.get());
    auto field = TestField::make();
    body->createAttributeTable(kBookmarkTable)->AddObjectForRange(field.get(), {1, 2});
    // Outside a document the marks of that change are processed without a message.
    body->processMarkedObjects();
    EXPECT_TRUE(field->log.isEmpty());
    auto footnoteField = TestField::make();
    body->footnoteStorage()->insertString(QStringLiteral("note"), 0);
    body->footnoteStorage()->createAttributeTable(kSmartFieldTable)->AddObjectForRange(footnoteField.get(), {0, 2});
    auto document = String::make(QStringLiteral("document"));

    body->willBeAddedToDocument(document.get(), KRUAddedToDocumentContext::pastingContext().get());
    EXPECT_EQ(body->document(), document.get());
    EXPECT_EQ(field->log, QStringList{QStringLiteral("willAdd")});
    EXPECT_EQ(footnoteField->log, QStringList{QStringLiteral("willAdd")});
    body->wasAddedToDocument(document.get(), nullptr);
    EXPECT_EQ(field->log.last(), QStringLiteral("wasAdd"));
    EXPECT_EQ(footnoteField->log.last(), QStringLiteral("wasAdd"));
    Ref<Set> objects = body->documentObjects();
    ASSERT_TRUE(objects);
    EXPECT_EQ(objects->count(), 2u) << "the field and the section; styles are not document objects";

    body->willBeRemovedFromDocument(document.get());
    body->wasRemovedFromDocument(document.get());
    EXPECT_EQ(body->document(), nullptr);
    EXPECT_EQ(field->log.mid(2), (QStringList{QStringLiteral("willRemove"), QStringLiteral("wasRemove")}));
    EXPECT_EQ(footnoteField->log.mid(2), (QStringList{QStringLiteral("willRemove"), QStringLiteral("wasRemove")}));
}

TEST(KRWPStorageDocumentTest, LifeCycleMisuseIsReported)
{
    testsupport::AssertionsAsInProgram inProgram;
    testsupport::CapturedLog log;
    Ref<KRSStylesheet> sheet = makeStylesheet();
    Ref<KRWPStorage> storage = KRWPStorage::create(sheet.get(), KRWPStorageKindTextBox);
    auto document = String::make(QStringLiteral("document"));
    auto other = String::make(QStringLiteral("other"));
    storage->wasAddedToDocument(document.get(), nullptr);
    storage->willBeAddedToDocument(document.get(), nullptr);
    storage->willBeAddedToDocument(other.get(), nullptr);
    storage->willBeRemovedFromDocument(document.get());
    const QString messages = log.messages().join(QLatin1Char('\n'));
    EXPECT_TRUE(messages.contains(QStringLiteral("Didn't call -willBeAddedToDocument on this storage")));
    EXPECT_TRUE(messages.contains(QStringLiteral("Bogus member document.")));
    EXPECT_TRUE(messages.contains(QStringLiteral("Bogus input document.")));
}

} // namespace

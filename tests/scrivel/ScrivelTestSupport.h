#pragma once

// Doubles for the controllers and the objects that sit in a storage's tables.

#include "KRWPAttachment.h"
#include "KRWPController.h"
#include "KRWPMarkedObject.h"
#include "KRWPSmartField.h"
#include "KRWPUsageCountedObject.h"

#include "Object.h"

#include <QString>
#include <QStringList>

class KRSStylesheet;

namespace scriveltest {

/// A stylesheet for storages; styles are made on demand by the storage.
Ref<KRSStylesheet> makeStylesheet();

/// A controller that is editing (or not) and hands out no change controller.
class TestController : public KRWPController {
    TV_OBJECT(TestController)
public:
    static Ref<TestController> make() { return Ref<TestController>::adopt(new TestController); }
    bool isEditing() const override { return editing; }
    void killStorage() override { ++killed; }

    bool editing = false;
    int killed = 0;

protected:
    TestController() = default;

protected:
    ~TestController() override = default;
};

/// Writes every document message it hears into its log: "willAdd", "wasAdd", "willRemove",
/// "wasRemove"; and its storage messages when it answers them.
class TestDocumentObject : public Object, public KRWPUsageCountedObject {
    TV_OBJECT(TestDocumentObject)
public:
    static Ref<TestDocumentObject> make() { return Ref<TestDocumentObject>::adopt(new TestDocumentObject); }
    void willBeAddedToDocument(Object*, Object*) override { log << QStringLiteral("willAdd"); }
    void wasAddedToDocument(Object*, Object*) override { log << QStringLiteral("wasAdd"); }
    void willBeRemovedFromDocument(Object*) override { log << QStringLiteral("willRemove"); }
    void wasRemovedFromDocument(Object*) override { log << QStringLiteral("wasRemove"); }

    QStringList log;

protected:
    TestDocumentObject() = default;

protected:
    ~TestDocumentObject() override = default;
};

/// A smart field that grows at the ends it is told to and logs its document messages.
class TestField : public KRWPSmartField {
    TV_OBJECT(TestField)
public:
    static Ref<TestField> make(bool fromBeginning = false, bool fromEnd = false, const QString& label = QString())
    {
        auto field = Ref<TestField>::adopt(new TestField);
        field->label = label;
        field->m_fromBeginning = fromBeginning;
        field->m_fromEnd = fromEnd;
        return field;
    }
    bool growFromBeginning() const override { return m_fromBeginning; }
    bool growFromEnd() const override { return m_fromEnd; }
    void willBeAddedToDocument(Object*, Object*) override { log << QStringLiteral("willAdd"); }
    void wasAddedToDocument(Object*, Object*) override { log << QStringLiteral("wasAdd"); }
    void willBeRemovedFromDocument(Object*) override { log << QStringLiteral("willRemove"); }
    void wasRemovedFromDocument(Object*) override { log << QStringLiteral("wasRemove"); }

    QStringList log;
    /// The name `runsOf` shows for the field.
    QString label;

protected:
    TestField() = default;

private:
    bool m_fromBeginning = false;
    bool m_fromEnd = false;

protected:
    ~TestField() override = default;
};

/// An attachment that logs what the attachment table tells it.
class TestAttachment : public KRWPAttachment {
    TV_OBJECT(TestAttachment)
public:
    static Ref<TestAttachment> make() { return Ref<TestAttachment>::adopt(new TestAttachment); }
    void didAddToStorage(KRWPStorage*) override { log << QStringLiteral("didAdd"); }
    void willRemoveFromStorage(KRWPStorage*) override { log << QStringLiteral("willRemove"); }
    bool doSendDocumentObjectLifeCycleMessages() const override { return true; }
    void wasAddedToDocument(Object*, Object*) override { log << QStringLiteral("wasAdd"); }
    void wasRemovedFromDocument(Object*) override { log << QStringLiteral("wasRemove"); }

    bool syncChangeTrackingSessionsWithSessionManager(KRYChangeTrackingSessionManager&) override
    {
        log << QStringLiteral("sync");
        return false;
    }

    QStringList log;

protected:
    TestAttachment() = default;

protected:
    ~TestAttachment() override = default;
};

/// A document object that wants to hear of its marks only when editing ends.
class TestEndEditingObject : public Object, public KRWPUsageCountedObject, public KRWPMarkedObject {
    TV_OBJECT(TestEndEditingObject)
public:
    static Ref<TestEndEditingObject> make() { return Ref<TestEndEditingObject>::adopt(new TestEndEditingObject); }
    bool wantsEndedEditingMarkProcessing() const override { return true; }
    bool respondsToEndedEditingWithMark() const override { return true; }
    void endedEditingWithMark(int mark, KRWPStorage*) override { marks << mark; }
    void wasAddedToStorage(KRWPStorage*) override { ++addedToStorage; }

    QList<int> marks;
    int addedToStorage = 0;

protected:
    TestEndEditingObject() = default;

protected:
    ~TestEndEditingObject() override = default;
};

} // namespace scriveltest

class KRWPAttributeTable;

namespace scriveltest {

/// The runs of a table as "offset:name" words: a string object by its text, the null value as
/// "-", the placeholder as "P", a test field by its label, anything else by its class name.
QString runsOf(const KRWPAttributeTable* table);

} // namespace scriveltest

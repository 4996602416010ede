// A storage's membership in a document, and the marks with which each object in its tables hears
// once, after an edit, of its net change.

#include "KRWPStorage.h"

#include "KRWPAttributeTableContainer.h"
#include "KRWPCharacterStyle.h"
#include "KRWPParagraphStyle.h"
#include "KRWPStorageRange.h"
#include "KRWPController.h"
#include "KRWPMarkedObject.h"
#include "KRWPUndoGroup.h"

#include "KRAUIDManager.h"
#include "KRSStyle.h"

#include "KRUAddedToDocumentContext.h"
#include "KRUAssert.h"
#include "KRULog.h"

#include "Set.h"

#include <algorithm>

namespace {
constexpr int kStorageDOLCSuspendedFlag = 0x200;
constexpr int kStorageMaximumMarkPasses = 3;
} // namespace

void KRWPStorage::MarkTable::add(Object* object, int delta)
{
    auto found = index.find(object);
    if (found != index.end()) {
        entries[found->second].second += delta;
        return;
    }
    index.emplace(object, entries.size());
    entries.emplace_back(Ref<Object>::retain(object), delta);
}

int KRWPStorage::MarkTable::markOf(const Object* object) const
{
    auto found = index.find(object);
    return found == index.end() ? 0 : entries[found->second].second;
}

// ---------------------------------------------------------------------------------------------
// Membership of the storage itself

void KRWPStorage::willBeAddedToDocument(Object* document, Object* context)
{
    KRU_ASSERT(document, "Bogus document.");
    KRU_ASSERT(!mDocument, "Bogus member document.");
    KRU_ASSERT(!(mStorageStatusFlags & kStorageDOLCSuspendedFlag), "Bogus DOLC suspension state: willBeAddedToDocument.");
    mDocument = document;
    mWillBeAddedCalled = true;
    mAttributeTableContainer->WillBeAddedToDocument(document, context);
    if (mFootnoteStorage)
        mFootnoteStorage->willBeAddedToDocument(document, context);
}

void KRWPStorage::wasAddedToDocument(Object* document, Object* context)
{
    KRU_ASSERT(mWillBeAddedCalled, "Didn't call -willBeAddedToDocument on this storage");
    KRU_ASSERT(!(mStorageStatusFlags & kStorageDOLCSuspendedFlag), "Bogus DOLC suspension state: wasAddedToDocument");
    mWillBeAddedCalled = false;
    mAttributeTableContainer->WasAddedToDocument(document, context);
    auto* addedContext = dynamic_cast<KRUAddedToDocumentContext*>(context);
    if (addedContext && addedContext->autoUpdateSmartFields()) {
        if (mController)
            mController->autoUpdateSmartFieldsWithDocument(document);
        else
            KRULog(10, "Had to call autoUpdateSmartFieldsWithDocument on KRWPStorage because KRWPController isn't set yet");
    }
    processMarkedObjects();
    if (mFootnoteStorage)
        mFootnoteStorage->wasAddedToDocument(document, context);
}

void KRWPStorage::willBeRemovedFromDocument(Object* document)
{
    KRU_ASSERT(document == mDocument, "Bogus input document.");
    KRU_ASSERT(!(mStorageStatusFlags & kStorageDOLCSuspendedFlag),
               "Bogus DOLC suspension state: willBeRemovedFromDocument.");
    mAttributeTableContainer->WillBeRemovedFromDocument(document);
    if (mFootnoteStorage)
        mFootnoteStorage->willBeRemovedFromDocument(document);
}

void KRWPStorage::wasRemovedFromDocument(Object* document)
{
    KRU_ASSERT(document == mDocument, "Bogus input document.");
    KRU_ASSERT(!(mStorageStatusFlags & kStorageDOLCSuspendedFlag),
               "Bogus DOLC suspension state: wasRemovedFromDocument.");
    mAttributeTableContainer->WasRemovedFromDocument(document);
    if (mFootnoteStorage)
        mFootnoteStorage->wasRemovedFromDocument(document);
    if (mController)
        mController->cleanupFirstResponder();
    mDocument = nullptr;
}

void KRWPStorage::adoptDocument(Object* document)
{
    KRULog(10, "adoptDocument to be deprecated and replaced with willBeAddedToDocument:");
    KRU_ASSERT(false, "adoptDocument to be deprecated and replaced with willBeAddedToDocument:");
    willBeAddedToDocument(document, nullptr);
}

Ref<Set> KRWPStorage::documentObjects() const
{
    return mAttributeTableContainer->DocumentObjects(nullptr);
}

// ---------------------------------------------------------------------------------------------
// Messages to one object

bool KRWPStorage::dolcMessagesAllowed(const Object* object) const
{
    return !(mStorageStatusFlags & kStorageDOLCSuspendedFlag) && mDocument && object && !isInactiveDOLCObject(object);
}

void KRWPStorage::sendWillBeAddedToDocumentToObject(Object* object)
{
    if (!dolcMessagesAllowed(object))
        return;
    if (auto* documentObject = dynamic_cast<KRUDocumentObject*>(object))
        documentObject->willBeAddedToDocument(mDocument, mAddedToDocumentContext.get());
}

void KRWPStorage::sendWasAddedToDocumentToObject(Object* object)
{
    if (!dolcMessagesAllowed(object))
        return;
    if (auto* documentObject = dynamic_cast<KRUDocumentObject*>(object))
        documentObject->wasAddedToDocument(mDocument, mAddedToDocumentContext.get());
}

void KRWPStorage::sendWillBeRemovedFromDocumentToObject(Object* object)
{
    if (!dolcMessagesAllowed(object))
        return;
    if (auto* documentObject = dynamic_cast<KRUDocumentObject*>(object))
        documentObject->willBeRemovedFromDocument(mDocument);
}

void KRWPStorage::sendWasRemovedFromDocumentToObject(Object* object)
{
    if (!dolcMessagesAllowed(object))
        return;
    if (auto* documentObject = dynamic_cast<KRUDocumentObject*>(object))
        documentObject->wasRemovedFromDocument(mDocument);
}

void KRWPStorage::controllerBeginEditingWithContext(Object* context)
{
    mAddedToDocumentContext = Ref<Object>::retain(context);
}

void KRWPStorage::controllerEndEditing()
{
    processMarkedObjectsWithUndo(false, true);
    if (mFootnoteStorage && !(mFootnoteStorage->controller() && mFootnoteStorage->controller()->isEditing()))
        mFootnoteStorage->processMarkedObjectsWithUndo(false, true);
    optimize();
}

// ---------------------------------------------------------------------------------------------
// Marks

void KRWPStorage::markObjectAsAdded(Object* object)
{
    if (object && !isInactiveDOLCObject(object) && !mSkipObjectNotifications)
        pMarkObject(object, +1);
}

void KRWPStorage::markObjectAsRemoved(Object* object)
{
    if (object && !isInactiveDOLCObject(object) && !mSkipObjectNotifications)
        pMarkObject(object, -1);
}

void KRWPStorage::pMarkObject(Object* object, int delta)
{
    if (!mController)
        return;
    KRU_ASSERT(object, "pMarkObject:withDelta: must be non-nil.");
    if (!object || delta == 0)
        return;
    if (!mObjectMarks)
        mObjectMarks = std::make_unique<MarkTable>();
    mObjectMarks->add(object, delta);
}

void KRWPStorage::markEndEditingObject(Object* object, int delta)
{
    if (!mController)
        return;
    KRU_ASSERT(object, "pMarkObject:withDelta: must be non-nil.");
    if (!object || delta == 0 || isInactiveDOLCObject(object))
        return;
    if (!mEndEditingObjectMarks)
        mEndEditingObjectMarks = std::make_unique<MarkTable>();
    mEndEditingObjectMarks->add(object, delta);
}

int KRWPStorage::markOfObject(const Object* object) const
{
    return mObjectMarks ? mObjectMarks->markOf(object) : 0;
}

int KRWPStorage::endEditingMarkOfObject(const Object* object) const
{
    return mEndEditingObjectMarks ? mEndEditingObjectMarks->markOf(object) : 0;
}

void KRWPStorage::processMarksInPasses(std::unique_ptr<MarkTable>& marks, void (KRWPStorage::*pass)())
{
    // Processing may mark objects again; what three passes leave is dropped.
    int passes = 0;
    while (marks && !marks->isEmpty() && passes < kStorageMaximumMarkPasses) {
        (this->*pass)();
        ++passes;
    }
    if (marks && !marks->isEmpty()) {
        KRU_ASSERT(false, "[KRWPStorage processMarkedObjects] - more than 2 passes required");
        marks.reset();
    }
}

void KRWPStorage::processMarkedObjectsWithUndo(bool withUndo, bool includingSections)
{
    if (withUndo && mUndoGroup)
        mUndoGroup->appendProcessMarkedObjectsTransaction(this, nullptr, includingSections);
    const bool marked = (mObjectMarks && !mObjectMarks->isEmpty()) ||
                        (includingSections && mEndEditingObjectMarks && !mEndEditingObjectMarks->isEmpty());
    // An object entering or leaving during typing must be undone apart from the typing around it.
    if (marked && mUndoGroup)
        mUndoGroup->clearCoalescingTransactions();
    processMarksInPasses(mObjectMarks, &KRWPStorage::p_ProcessObjectMarks);
    if (!includingSections)
        return;
    processMarksInPasses(mEndEditingObjectMarks, &KRWPStorage::p_ProcessEndEditingObjectMarks);
    mAddedToDocumentContext = nullptr;
}

void KRWPStorage::pProcessMarkedObjectsWithClass(const Class* objectClass)
{
    if (mUndoGroup)
        mUndoGroup->appendProcessMarkedObjectsTransaction(this, objectClass, false);
    if (!objectClass)
        return;
    auto takeMarksOfClass = [objectClass](std::unique_ptr<MarkTable>& marks) {
        std::vector<std::pair<Ref<Object>, int>> taken;
        if (!marks)
            return taken;
        auto rest = std::make_unique<MarkTable>();
        for (auto& [object, mark] : marks->entries) {
            if (object->objectClass().isSubclassOf(*objectClass))
                taken.emplace_back(object, mark);
            else
                rest->add(object.get(), mark);
        }
        marks = rest->isEmpty() ? nullptr : std::move(rest);
        return taken;
    };
    const auto marked = takeMarksOfClass(mObjectMarks);
    const auto endEditing = takeMarksOfClass(mEndEditingObjectMarks);
    for (const auto& [object, mark] : marked)
        pProcessMarkedObject(object.get(), mark, false);
    for (const auto& [object, mark] : endEditing)
        pProcessEndEditingMark(object.get(), mark);
}

void KRWPStorage::p_ProcessObjectMarks()
{
    std::unique_ptr<MarkTable> marks = std::move(mObjectMarks);
    for (const auto& [object, mark] : marks->entries)
        pProcessMarkedObject(object.get(), mark, false);
}

void KRWPStorage::pProcessMarkedObject(Object* object, int mark, bool immediate)
{
    if (mark == 0)
        return;
    auto* marked = dynamic_cast<KRWPMarkedObject*>(object);
    const bool editing = mController && mController->isEditing();
    if (mark > 0) {
        if (marked) {
            marked->wasAddedToStorage(this);
            if (marked->wantsEndedEditingMarkProcessing()) {
                if (editing) {
                    markEndEditingObject(object, +1);
                    return;
                }
                if (marked->respondsToEndedEditingWithMark()) {
                    marked->endedEditingWithMark(mark, this);
                    return;
                }
            }
        }
        if (dynamic_cast<KRUDocumentObject*>(object))
            sendWasAddedToDocumentToObject(object);
        return;
    }
    if (marked) {
        marked->wasRemovedFromStorage(this);
        if (!immediate && marked->wantsEndedEditingMarkProcessing()) {
            if (editing) {
                markEndEditingObject(object, -1);
                return;
            }
            if (marked->respondsToEndedEditingWithMark()) {
                marked->endedEditingWithMark(mark, this);
                return;
            }
        }
    }
    if (dynamic_cast<KRUDocumentObject*>(object))
        sendWasRemovedFromDocumentToObject(object);
}

void KRWPStorage::p_ProcessEndEditingObjectMarks()
{
    std::unique_ptr<MarkTable> marks = std::move(mEndEditingObjectMarks);
    for (const auto& [object, mark] : marks->entries)
        pProcessEndEditingMark(object.get(), mark);
}

void KRWPStorage::pProcessEndEditingMark(Object* object, int mark)
{
    if (mark == 0)
        return;
    auto* marked = dynamic_cast<KRWPMarkedObject*>(object);
    if (marked && marked->respondsToEndedEditingWithMark()) {
        marked->endedEditingWithMark(mark, this);
        return;
    }
    if (mark > 0)
        sendWasAddedToDocumentToObject(object);
    else
        sendWasRemovedFromDocumentToObject(object);
}

void KRWPStorage::forgetMarkedObjects()
{
    mObjectMarks.reset();
    mEndEditingObjectMarks.reset();
    mAddedToDocumentContext = nullptr;
}

void KRWPStorage::notifyAllObjects()
{
    if (!mSkipObjectNotifications)
        mAttributeTableContainer->NotifyAllObjects();
}

void KRWPStorage::addInactiveDOLCObject(Object* object)
{
    if (object)
        mInactiveDOLCObjects.push_back(Ref<Object>::retain(object));
}

void KRWPStorage::removeInactiveDOLCObject(Object* object)
{
    auto found = std::find_if(mInactiveDOLCObjects.begin(), mInactiveDOLCObjects.end(),
                              [object](const Ref<Object>& held) { return held.get() == object; });
    if (found != mInactiveDOLCObjects.end())
        mInactiveDOLCObjects.erase(found);
}

bool KRWPStorage::isInactiveDOLCObject(const Object* object) const
{
    return std::any_of(mInactiveDOLCObjects.begin(), mInactiveDOLCObjects.end(),
                       [object](const Ref<Object>& held) { return held.get() == object; });
}

Ref<Object> KRWPStorage::fullAddressWithInnerAddressString(const QString& innerAddress, KRAUIDNamespace& ns)
{
    Object* object = KRAUIDManager::objectForNamespace(ns, innerAddress);
    auto* style = dynamic_cast<KRSStyle*>(object);
    if (!dynamic_cast<KRWPCharacterStyle*>(object) && !dynamic_cast<KRWPParagraphStyle*>(object))
        return nullptr;
    return KRWPStorageRange::create(this, style);
}

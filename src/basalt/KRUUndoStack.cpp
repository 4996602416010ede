#include "KRUUndoStack.h"

#include "KRUAssert.h"
#include "KRUUndoBeginMark.h"
#include "KRUUndoEndMark.h"
#include "KRUUndoManager.h"
#include "KRUUndoObject.h"
#include "KRUUndoSession.h"

#include "Exception.h"

TV_DEFINE_CLASS(KRUUndoStack, Object)

Ref<KRUUndoStack> KRUUndoStack::make()
{
    return Ref<KRUUndoStack>::adopt(new KRUUndoStack);
}

KRUUndoStack::~KRUUndoStack()
{
    // Going with the manager is not pruning: the records get no notice.
    while (m_head)
        unlink(m_head)->release();
}

void KRUUndoStack::push(Ref<KRUUndoObject> recordRef)
{
    if (!recordRef)
        return;
    // Refused before it is linked: an unmatched end left on the stack would close a group that
    // was never opened.
    if (recordRef->isEndMark() && m_nestingLevel == 0) {
        raiseException(ExceptionName::InternalInconsistency,
            QStringLiteral("push: -- %1 0x%2 pushing more ends than begins onto stack")
                .arg(className())
                .arg(quintptr(this), 0, 16));
    }
    KRUUndoObject* record = recordRef.leak();
    record->m_next = m_head;
    record->m_previous = m_head ? m_head->m_previous : record;
    if (m_head)
        m_head->m_previous = record;
    m_head = record;

    if (record->isEndMark()) {
        --m_nestingLevel;
        if (m_nestingLevel == 0 && m_max != 0 && m_count > m_max)
            removeBottom();
    } else if (record->isBeginMark()) {
        if (m_nestingLevel == 0)
            ++m_count;
        ++m_nestingLevel;
    }
}

void KRUUndoStack::markBegin()
{
    push(KRUUndoBeginMark::make());
}

void KRUUndoStack::markEnd()
{
    push(KRUUndoEndMark::make());
}

KRUUndoObject* KRUUndoStack::unlink(KRUUndoObject* record)
{
    // Only the head is unlinked here; removeObject() handles records in the middle.
    m_head = record->m_next;
    if (m_head)
        m_head->m_previous = record->m_previous;
    record->m_next = nullptr;
    record->m_previous = nullptr;
    return record;
}

Ref<KRUUndoObject> KRUUndoStack::popUndoObject()
{
    if (!m_head)
        return nullptr;
    Ref<KRUUndoObject> record = Ref<KRUUndoObject>::adopt(unlink(m_head));
    if (record->isBeginMark()) {
        if (m_nestingLevel == 0) {
            raiseException(ExceptionName::InternalInconsistency,
                QStringLiteral("popUndoObject -- %1 0x%2 popping more begins than ends from stack")
                    .arg(className())
                    .arg(quintptr(this), 0, 16));
        }
        --m_nestingLevel;
        if (m_nestingLevel == 0)
            --m_count;
    } else if (record->isEndMark()) {
        ++m_nestingLevel;
    }
    return record;
}

bool KRUUndoStack::popAndInvoke(KRUUndoManager& manager)
{
    if (!m_head)
        return false;
    if (!m_head->isEndMark()) {
        raiseException(ExceptionName::InternalInconsistency,
            QStringLiteral("popAndInvoke:: %1 0x%2 is in invalid state, call endUndoGrouping on undo manager before "
                           "calling this method\n")
                .arg(className())
                .arg(quintptr(this), 0, 16));
    }
    int depth = 0;
    bool invoked = false;
    do {
        if (m_head->isBeginMark()) {
            --depth;
            popUndoObject();
        } else if (m_head->isEndMark()) {
            ++depth;
            popUndoObject();
        } else {
            const Ref<KRUUndoObject> record = popUndoObject();
            if (!record->isDeactivated()) {
                // The current manager is set for the length of the replay however it ends.
                struct Scope {
                    explicit Scope(KRUUndoManager* current) { KRUUndoManager::setCurrentUndoManager(current); }
                    ~Scope() { KRUUndoManager::setCurrentUndoManager(nullptr); }
                } scope(&manager);
                try {
                    record->invoke(manager.currentSession());
                } catch (...) {
                    // Close again the groups this replay opened, so that the records not yet
                    // replayed stay a balanced step instead of an open group nobody can close.
                    for (; depth > 0; --depth)
                        markEnd();
                    throw;
                }
            }
            invoked = true;
        }
    } while (m_head && depth > 0);
    return invoked;
}

KRUUndoObject* KRUUndoStack::next(const KRUUndoObject* record) const
{
    KRU_ASSERT(record, "Bad current undo object.");
    return record ? record->m_next : nullptr;
}

void KRUUndoStack::setMax(unsigned max)
{
    m_max = max;
    while (m_max != 0 && m_count > m_max && m_head)
        removeBottom();
}

void KRUUndoStack::removeBottom()
{
    KRUUndoObject* record = m_head ? m_head->m_previous : nullptr;
    if (!record || !record->isBeginMark())
        raiseException(ExceptionName::InternalInconsistency, QStringLiteral("Error while removing bottom of undo stack."));

    int depth = 0;
    do {
        if (record->isBeginMark())
            ++depth;
        else if (record->isEndMark())
            --depth;
        KRUUndoObject* left = record;
        // The newest record's previous link wraps to the bottom: stop rather than walk round.
        record = left == m_head ? nullptr : left->m_previous;
        if (left == m_head)
            m_head = nullptr;
        left->m_next = nullptr;
        left->m_previous = nullptr;
        releaseUndoObject(left);
    } while (record && depth > 0);

    if (record && m_head) {
        record->m_next = nullptr;
        m_head->m_previous = record;
    }
    if (m_count > 0)
        --m_count;
}

void KRUUndoStack::releaseUndoObject(KRUUndoObject* record)
{
    // The notice goes out while the record is still alive; releasing it may destroy it.
    record->willBePruned();
    record->release();
}

unsigned KRUUndoStack::deepCount() const
{
    unsigned count = 0;
    for (const KRUUndoObject* record = m_head; record; record = record->m_next)
        ++count;
    return count;
}

unsigned KRUUndoStack::totalBeginMarks() const
{
    unsigned count = 0;
    for (const KRUUndoObject* record = m_head; record; record = record->m_next)
        count += record->isBeginMark() ? 1 : 0;
    return count;
}

unsigned KRUUndoStack::totalEndMarks() const
{
    unsigned count = 0;
    for (const KRUUndoObject* record = m_head; record; record = record->m_next)
        count += record->isEndMark() ? 1 : 0;
    return count;
}

bool KRUUndoStack::isBeginMarkFollowedByEndMark() const
{
    return m_head && m_head->isBeginMark() && m_head->m_next && m_head->m_next->isEndMark();
}

bool KRUUndoStack::isBeginSession(const KRUUndoObject* record) const
{
    return record && record->isUndoSessionTarget() && record->argument() != nullptr;
}

KRUUndoObject* KRUUndoStack::beginMark() const
{
    unsigned depth = m_nestingLevel;
    for (KRUUndoObject* record = m_head; record; record = record->m_next) {
        if (record->isEndMark()) {
            ++depth;
        } else if (record->isBeginMark() && depth > 0) {
            if (--depth == 0)
                return record;
        }
    }
    return nullptr;
}

QString KRUUndoStack::groupIdentifier() const
{
    auto* mark = static_cast<KRUUndoBeginMark*>(beginMark());
    return mark ? mark->groupIdentifier() : QString();
}

void KRUUndoStack::setGroupIdentifier(const QString& identifier)
{
    auto* mark = static_cast<KRUUndoBeginMark*>(beginMark());
    if (!mark) {
        raiseException(ExceptionName::InternalInconsistency,
            QStringLiteral("setGroupIdentifier:: %1 0x%2 is in invalid state, calling setGroupIdentifier with no "
                           "begin group mark\n")
                .arg(className())
                .arg(quintptr(this), 0, 16));
    }
    mark->setGroupIdentifier(identifier);
}

void KRUUndoStack::removeAllObjects()
{
    // Emptied first, so that a pruning notice that reaches back into the stack finds it empty.
    KRUUndoObject* record = std::exchange(m_head, nullptr);
    m_nestingLevel = 0;
    m_count = 0;
    while (record) {
        KRUUndoObject* older = record->m_next;
        record->m_next = nullptr;
        record->m_previous = nullptr;
        releaseUndoObject(record);
        record = older;
    }
}

void KRUUndoStack::removeObject(KRUUndoObject* record)
{
    if (!record || !m_head)
        return;
    if (record == m_head) {
        unlink(record);
    } else {
        KRUUndoObject* newer = record->m_previous;
        KRUUndoObject* older = record->m_next;
        newer->m_next = older;
        if (older)
            older->m_previous = newer;
        else
            m_head->m_previous = newer; // the record was the oldest
        record->m_next = nullptr;
        record->m_previous = nullptr;
    }
    releaseUndoObject(record);
}

void KRUUndoStack::removeAllObjectsWithTarget(const Object* target)
{
    if (!target)
        return; // marks have no target: a null one must not take them away
    // depth counts the groups around the walk's position, open ones included, so that a begin
    // mark reached at depth 1 is the mark of a top-level group.
    unsigned depth = m_nestingLevel;
    KRUUndoObject* record = m_head;
    while (record) {
        KRUUndoObject* older = record->m_next;
        if (record->target() != target) {
            if (record->isEndMark())
                ++depth;
            else if (record->isBeginMark() && depth > 0)
                --depth;
            record = older;
            continue;
        }
        KRUUndoObject* newer = record == m_head ? nullptr : record->m_previous;
        removeObject(record);
        // A closed group whose records were all removed goes with its marks.
        if (newer && newer->isEndMark() && older && older->isBeginMark()) {
            KRUUndoObject* below = older->m_next;
            const bool topLevel = depth == 1;
            removeObject(newer);
            removeObject(older);
            if (depth > 0)
                --depth;
            if (topLevel && m_count > 0)
                --m_count;
            older = below;
        }
        record = older;
    }
}

void KRUUndoStack::collapseCurrentGroupIntoPriorGroup(KRUUndoManager& manager)
{
    if (m_nestingLevel != 1 || manager.isUndoing() || manager.isRedoing())
        return;
    // Only the open top-level group's own begin mark may be merged: a begin mark of a group nested
    // in it lies on its older sibling's end mark, and merging those would lose a step from the
    // count.
    unsigned depth = m_nestingLevel;
    for (KRUUndoObject* record = m_head; record && record->m_next; record = record->m_next) {
        if (record->isDeactivatedBeginMark() || record->isDeactivatedEndMark())
            return;
        if (record->isEndMark()) {
            ++depth;
            continue;
        }
        if (!record->isBeginMark() || --depth != 0)
            continue;
        KRUUndoObject* below = record->m_next;
        if (!below->isEndMark())
            return;
        record->setIsDeactivated(true);
        below->setIsDeactivated(true);
        --m_count;
        manager.didCoalesceUndoGroup();
        return;
    }
}

void KRUUndoStack::deactivateUndoSession(const KRUUndoSession* session, const KRUUndoManager& manager)
{
    if (manager.isUndoing() || manager.isRedoing() || !m_head || !m_head->m_next)
        return;
    for (KRUUndoObject* record = m_head; record && record->m_next; record = record->m_next) {
        if (record->target() == session)
            record->setIsDeactivated(true);
    }
}

QString KRUUndoStack::description() const
{
    QString text = QStringLiteral("Count: %1 calculatedCount: %2\n").arg(m_count).arg(deepCount());
    int index = 0;
    int depth = 0;
    for (const KRUUndoObject* record = m_head; record; record = record->m_next, ++index) {
        text += QStringLiteral("%1. %2\n").arg(index).arg(record->description());
        if (record->isEndMark()) {
            ++depth;
        } else if (record->isBeginMark() && depth > 0) {
            --depth;
            text += QString(depth, QLatin1Char('.'))
                + QStringLiteral("\"%1\"\n").arg(static_cast<const KRUUndoBeginMark*>(record)->groupIdentifier());
        }
    }
    return text;
}

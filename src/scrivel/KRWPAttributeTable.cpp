#include "KRWPAttributeTable.h"

#include "KRWPAttributeTableContainer.h"
#include "KRWPChangeController.h"
#include "KRWPController.h"
#include "KRWPSmartField.h"
#include "KRWPStorage.h"

#include "KRUAssert.h"
#include "KRUCountedDocumentObject.h"
#include "KRULog.h"

#include "Array.h"
#include "Dictionary.h"
#include "Null.h"
#include "String.h"

#include <algorithm>

String* kPlaceholderStringValue()
{
    static String* const placeholder = String::make(QStringLiteral("Placeholder")).leak();
    return placeholder;
}

KRWPAttributeTable::~KRWPAttributeTable() = default;

KRWPAttributeTable::KRWPAttributeTable(const KRWPAttributeTable& other)
    : m_overrideObject(other.m_overrideObject),
      m_changeTrackingOff(other.m_changeTrackingOff),
      m_replaying(other.m_replaying),
      m_captureBreaksAtRear(other.m_captureBreaksAtRear),
      m_characterCount(other.m_characterCount),
      m_container(other.m_container),
      m_transferring(false)
{
}

void KRWPAttributeTable::InitializeProperties(std::uint32_t type, std::uint32_t identifier, KRWPStorage* storage)
{
    KRWPAttributeContainerBase& records = Attributes();
    records.Properties().type = type;
    records.Properties().tableIdentifier = identifier;
    records.Properties().tableClass = kNoTableClass;
    records.Properties().tableIndex = kNotFoundIndex;
    records.SetStorage(storage);
    if (storage) {
        records.SetUndoGroupCore(storage->undoGroupCore());
        records.Properties().skipObjectNotifications = storage->doesSkipObjectNotifications();
    }
}

bool KRWPAttributeTable::IsRealObject(const Object* object)
{
    return object && !isNullObject(object) && object != kPlaceholderStringValue();
}

Object* KRWPAttributeTable::NullValue() const
{
    if (!m_nullValue)
        m_nullValue = Null::ref();
    return m_nullValue.get();
}

KRWPAttributeTableContainer* KRWPAttributeTable::GetAttributeTableContainer() const
{
    if (m_container)
        return m_container;
    return Storage() ? Storage()->attributeTableContainer() : nullptr;
}

bool KRWPAttributeTable::BackupBreakMode() const
{
    KRWPAttributeTableContainer* container = GetAttributeTableContainer();
    return container && container->BackupBreakMode();
}

KRWPAttributeTable* KRWPAttributeTable::AttributeTableFromStorage(KRWPStorage* storage, std::uint32_t type)
{
    if (!storage || !storage->attributeTableContainer())
        return nullptr;
    return storage->attributeTableContainer()->TableAtIndex(type);
}

bool KRWPAttributeTable::IsChangeTracked() const
{
    return Properties().IsChangeTrackedKind() && Properties().RecordsUndo() && UndoGroupCore() && Storage() &&
           Storage()->isTrackingChangesEnabled();
}

void KRWPAttributeTable::ReportChangeOfObject(Object* oldObject, Object* newObject, std::uint32_t runIndex)
{
    KRWPChangeController* changeController = Storage() ? Storage()->changeController() : nullptr;
    if (!changeController)
        return;
    if (runIndex == kNotFoundIndex)
        changeController->didChangeObject(oldObject, newObject, this, UndoGroupCore());
    else
        changeController->didChangeObject(oldObject, newObject, this, runIndex, UndoGroupCore());
}

// ---------------------------------------------------------------------------------------------
// Queries

Object* KRWPAttributeTable::ObjectAtIndex(std::uint32_t i) const
{
    Object* object = Attributes().ObjectAtIndex(i);
    return isNullObject(object) ? nullptr : object;
}

std::uint32_t KRWPAttributeTable::IndexToCharacterIndex(std::uint32_t i) const
{
    if (i >= Count()) {
        KRU_CFAIL("Bad index.");
        return kNotFoundIndex;
    }
    return OffsetAtIndex(i);
}

Range KRWPAttributeTable::IndexToCharacterRange(std::uint32_t i) const
{
    if (i >= Count()) {
        KRU_CFAIL("Bad index.");
        return Range::notFound();
    }
    const std::uint32_t start = OffsetAtIndex(i);
    const std::uint32_t end = i + 1 < Count() ? OffsetAtIndex(i + 1) : std::max(CharacterCount(), start);
    return {start, end - start};
}

std::uint32_t KRWPAttributeTable::CharacterIndexToEffectiveIndex(std::uint32_t c)
{
    const std::uint32_t n = Count();
    const std::uint32_t i = CharacterIndexToIndex(c);
    if (i < n) {
        if (OffsetAtIndex(i) == c)
            return i;
        return i == 0 ? kNotFoundIndex : i - 1;
    }
    return n == 0 ? kNotFoundIndex : n - 1;
}

bool KRWPAttributeTable::CharacterIndexMatchesEffectiveCharacterIndex(std::uint32_t c)
{
    return FindIndexMatchingCharacterIndex(c) != kNotFoundIndex;
}

std::uint32_t KRWPAttributeTable::CharacterCount() const
{
    if (Storage())
        return Storage()->characterCount();
    if (m_characterCount == kNotFoundIndex)
        KRU_CFAIL("Bad character count.  Use SetCharacterCount.");
    return m_characterCount;
}

Object* KRWPAttributeTable::ObjectAtCharacterIndex(std::uint32_t c, Range* range)
{
    const std::uint32_t n = Count();
    const std::uint32_t e = CharacterIndexToEffectiveIndex(c);
    if (range) {
        if (n == 0) {
            *range = {0, CharacterCount()};
        } else {
            const std::uint64_t start = e == kNotFoundIndex ? 0 : OffsetAtIndex(e);
            std::uint64_t end;
            if (e == kNotFoundIndex)
                end = OffsetAtIndex(0);
            else if (e + 1 < n)
                end = OffsetAtIndex(e + 1);
            else
                end = std::max(CharacterCount(), OffsetAtIndex(n - 1));
            if (end > 0x7FFFFFFE)
                KRU_CFAIL("Attribute offset in table is negative");
            if (end < start) {
                KRU_CFAIL("Attributes in table are unordered");
                *range = {std::uint32_t(start), 0};
            } else {
                *range = {std::uint32_t(start), std::uint32_t(end - start)};
            }
        }
    }
    if (e == kNotFoundIndex)
        return nullptr;
    if (PinEffectiveLength() && OffsetAtIndex(e) != c) {
        if (range && range->length > 0)
            *range = {range->location + 1, range->length - 1};
        return nullptr;
    }
    if (PinEffectiveLength() && range)
        *range = {c, 1};
    return ObjectAtIndex(e);
}

Object* KRWPAttributeTable::ObjectAtCharacterIndex(std::uint32_t c)
{
    const std::uint32_t i = FindIndexMatchingCharacterIndex(c);
    return i == kNotFoundIndex ? nullptr : ObjectAtIndex(i);
}

std::uint32_t KRWPAttributeTable::FindIndexOfObject(const Object* object, std::uint32_t* hint)
{
    return Attributes().IndexOfObjectIdenticalTo(object, hint);
}

std::uint32_t KRWPAttributeTable::FindCharIndexOfObject(const Object* object)
{
    const std::uint32_t i = FindIndexOfObject(object);
    return i == kNotFoundIndex ? kNotFoundIndex : OffsetAtIndex(i);
}

Range KRWPAttributeTable::FindCharRangeOfObject(const Object* object)
{
    const std::uint32_t i = FindIndexOfObject(object);
    return i == kNotFoundIndex ? Range::notFound() : IndexToCharacterRange(i);
}

bool KRWPAttributeTable::ContainsObjectInRange(const Object* object, Range range)
{
    if (range.isEmpty())
        return false;
    const std::uint32_t first = begin(range);
    const std::uint32_t last = end(range);
    if (last <= first)
        return false;
    return Attributes().IndexOfObjectIdenticalTo(object, first, last - first) != kNotFoundIndex;
}

Range KRWPAttributeTable::CharacterRangeToIndexRange(Range range)
{
    std::uint32_t first = kNotFoundIndex;
    std::uint32_t count = 0;
    const std::uint32_t n = Count();
    for (std::uint32_t i = CharacterIndexToIndex(range.location); i < n && OffsetAtIndex(i) < range.end(); ++i) {
        if (!ObjectAtIndex(i))
            continue;
        if (first == kNotFoundIndex)
            first = i;
        ++count;
    }
    return first == kNotFoundIndex ? Range{0, 0} : Range{first, count};
}

Ref<Array> KRWPAttributeTable::CharacterRangeToArrayForAttachments(Range range)
{
    std::vector<Ref<Object>> objects;
    const std::uint32_t n = Count();
    for (std::uint32_t i = CharacterIndexToIndex(range.location); i < n && OffsetAtIndex(i) < range.end(); ++i) {
        if (Object* object = ObjectAtIndex(i))
            objects.push_back(Ref<Object>::retain(object));
    }
    if (objects.empty())
        return nullptr;
    return Array::make(std::move(objects));
}

std::uint32_t KRWPAttributeTable::begin(Range range)
{
    const std::uint32_t e = CharacterIndexToEffectiveIndex(range.location);
    return e == kNotFoundIndex ? 0 : e;
}

std::uint32_t KRWPAttributeTable::end(Range range)
{
    if (Storage() && range.end() == Storage()->length())
        return Count();
    const std::uint32_t last = range.isEmpty() ? range.location : range.location + range.length - 1;
    const std::uint32_t e = CharacterIndexToEffectiveIndex(last);
    return e == kNotFoundIndex ? 0 : e + 1;
}

// ---------------------------------------------------------------------------------------------
// Statistics and paragraph fields: only paragraph-breaking tables have them.

const KRWPStatistics* KRWPAttributeTable::StatisticsAtIndex(std::uint32_t, std::uint32_t*)
{
    KRU_CFAIL("Not implemented in base class.");
    return nullptr;
}

void KRWPAttributeTable::InvalidateStatisticsWithStart(std::uint32_t, std::uint32_t)
{
    KRU_CFAIL("Not implemented in base class.");
}

void KRWPAttributeTable::ResetStatistics(bool)
{
    KRU_CFAIL("Not implemented in base class.");
}

void KRWPAttributeTable::InflateStatistics()
{
    KRU_CFAIL("Not implemented in base class.");
}

void KRWPAttributeTable::SetStatisticsAtIndex(std::uint32_t, bool, const KRWPStatistics*, std::uint32_t)
{
    KRU_CFAIL("Not implemented in base class.");
}

void KRWPAttributeTable::SetFlagsAndLevel(std::uint32_t i, std::uint32_t flags, std::uint32_t level, bool copy)
{
    const bool tracked = IsChangeTracked() && Attributes().HoldsParagraphRecords() && i < Count();
    const std::uint32_t oldFlags = tracked ? FlagsAtIndex(i) : 0;
    const std::uint32_t oldLevel = tracked ? LevelAtIndex(i) : 0;
    Attributes().SetFlagsAndLevel(i, flags, level, copy);
    if (!tracked)
        return;
    if (KRWPChangeController* changeController = Storage()->changeController())
        changeController->didChangeLevel(oldLevel, level, oldFlags, flags, i, this, UndoGroupCore());
}

void KRWPAttributeTable::SetFlagsAndLevelAndBackupBreak(std::uint32_t i, std::uint32_t flags, std::uint32_t level,
                                                        std::uint32_t backupBreak, bool copy)
{
    Attributes().SetFlagsAndLevelAndBackupBreak(i, flags, level, backupBreak, copy);
}

// ---------------------------------------------------------------------------------------------
// Usage counts and document life-cycle messages

bool KRWPAttributeTable::CountsUsage() const
{
    return Properties().ManagesUsageCounts() && Storage() && Storage()->doesTrackUsageCounts();
}

void KRWPAttributeTable::AdjustUsageCount(std::uint32_t i, std::int32_t delta)
{
    if (delta == 0 || !CountsUsage() || i >= Count())
        return;
    Object* object = Attributes().ObjectAtIndex(i);
    if (!IsRealObject(object))
        return;
    AdjustUsageCountOnObject(object, delta > 0 ? 1 : -1, 1);
}

void KRWPAttributeTable::AdjustUsageCountOnObject(Object* object, std::int32_t delta, int context)
{
    auto* counted = dynamic_cast<KRUCountedDocumentObject*>(object);
    if (!counted || delta == 0)
        return;
    if (delta < 0 && (context == 1 || context == 2) && CanSendWillRemoveFromDocument(object))
        SendWillBeRemovedFromDocumentToObject(object);
    if (delta > 0)
        counted->incrementUsageCount();
    else
        counted->decrementUsageCount();
}

void KRWPAttributeTable::AdjustUsageCounts(std::int32_t delta)
{
    if (Count() == 0 || !CountsUsage())
        return;
    for (std::uint32_t i = 0; i < Count(); ++i) {
        Object* object = Attributes().ObjectAtIndex(i);
        if (IsRealObject(object))
            AdjustUsageCountOnObject(object, delta, 0);
    }
}

bool KRWPAttributeTable::IsObjectInTableNearIndex(const Object* object, std::uint32_t i) const
{
    const std::uint32_t n = Count();
    for (std::int64_t k = std::int64_t(i); k >= std::int64_t(i) - 2; --k) {
        if (k >= 0 && k < n && Attributes().ObjectAtIndex(std::uint32_t(k)) == object)
            return true;
    }
    return false;
}

bool KRWPAttributeTable::CanSendWillAddToDocument(const Object* object, std::uint32_t i) const
{
    if (!Properties().TracksOwnership() || !IsRealObject(object))
        return false;
    if (object == m_restoringObject || object == m_overrideObject.get() || IsObjectDOLCInactive(object))
        return false;
    if (IsObjectInTableNearIndex(object, i))
        return false;
    return !BackupBreakMode();
}

bool KRWPAttributeTable::CanSendWillRemoveFromDocument(Object* object) const
{
    if (!IsRealObject(object) || !Properties().TracksOwnership())
        return false;
    auto* counted = dynamic_cast<KRUCountedDocumentObject*>(object);
    if (!counted || counted->usageCount() != 1)
        return false;
    return CanNotifyObject(object) && !BackupBreakMode();
}

bool KRWPAttributeTable::CanNotifyObject(const Object* object) const
{
    if (object && object == m_overrideObject.get())
        return false;
    return Properties().NotifiesObjects() && !Properties().skipObjectNotifications && IsRealObject(object) &&
           !IsObjectDOLCInactive(object);
}

bool KRWPAttributeTable::ShouldDeactivateDOLCOnObject(const Object* object) const
{
    if (!object || object != m_overrideObject.get())
        return false;
    return Properties().NotifiesObjects() && !Properties().skipObjectNotifications && IsRealObject(object) &&
           !IsObjectDOLCInactive(object);
}

void KRWPAttributeTable::SendWillBeAddedToDocumentToObject(Object* object)
{
    if (Storage())
        Storage()->sendWillBeAddedToDocumentToObject(object);
}

void KRWPAttributeTable::SendWillBeRemovedFromDocumentToObject(Object* object)
{
    if (Storage())
        Storage()->sendWillBeRemovedFromDocumentToObject(object);
}

void KRWPAttributeTable::NotifyAllObjects()
{
    if (!Properties().NotifiesObjects() || Properties().skipObjectNotifications)
        return;
    for (std::uint32_t i = 0; i < Count(); ++i) {
        Object* object = Attributes().ObjectAtIndex(i);
        if (IsRealObject(object))
            DidAddObjectAtCharacterIndex(object, OffsetAtIndex(i));
    }
}

void KRWPAttributeTable::Flush()
{
    if (CountsUsage()) {
        for (std::uint32_t i = 0; i < Count(); ++i)
            AdjustUsageCount(i, -1);
    }
    Attributes().Flush();
}

// ---------------------------------------------------------------------------------------------
// The primitive run operations

std::unique_ptr<KRWPAttribute> KRWPAttributeTable::NewAttribute(const KRWPAttribute* record) const
{
    if (!record) {
        KRU_CFAIL("Bad attribute.");
        return nullptr;
    }
    return std::make_unique<KRWPAttribute>(*record);
}

std::unique_ptr<KRWPAttribute> KRWPAttributeTable::NewAttribute(std::uint32_t offset, Object* object) const
{
    return std::make_unique<KRWPAttribute>(offset, Ref<Object>::retain(object));
}

void KRWPAttributeTable::InsertObjectAndOffsetAtIndex(Object* object, std::uint32_t offset, std::uint32_t i)
{
    if (!object) {
        KRU_CFAIL("Trying to add nil object.");
        return;
    }
    InsertAttributeAtIndex(NewAttribute(offset, object), i);
}

void KRWPAttributeTable::InsertAttributeAtIndex(std::unique_ptr<KRWPAttribute> record, std::uint32_t i)
{
    if (!record) {
        KRU_CFAIL("Trying to add null attribute.");
        return;
    }
    if (i > Count()) {
        KRU_CFAIL("Bad index.");
        return;
    }
    Ref<Object> object = record->object;
    const std::uint32_t offset = record->offset;
    if (Properties().MarksObjects() && IsRealObject(object.get()) && Storage())
        Storage()->markObjectAsAdded(object.get());
    const bool sendWillAdd = CanSendWillAddToDocument(object.get(), i);
    Attributes().InsertAtIndex(i, std::move(record));
    if (sendWillAdd)
        SendWillBeAddedToDocumentToObject(object.get());
    if (CanNotifyObject(object.get()))
        DidAddObjectAtCharacterIndex(object.get(), offset);
    AdjustUsageCount(i, +1);
}

void KRWPAttributeTable::ReplaceObjectAtIndex(std::uint32_t i, Object* object)
{
    if (!object) {
        KRU_CFAIL("Bad object.");
        return;
    }
    if (i >= Count()) {
        KRU_CFAIL("Bad index.");
        return;
    }
    if (Attributes().ObjectAtIndex(i) == object)
        return;
    std::unique_ptr<KRWPAttribute> record = NewAttribute(Attributes().AttributeAtIndex(i));
    record->object = Ref<Object>::retain(object);
    ReplaceAttributeAtIndex(std::move(record), i);
}

void KRWPAttributeTable::ReplaceAttributeAtIndex(std::unique_ptr<KRWPAttribute> record, std::uint32_t i, bool)
{
    ReplaceAttributeAtIndex(std::move(record), i);
}

void KRWPAttributeTable::ReleaseRunAround(std::uint32_t i, std::uint32_t inactiveSlot,
                                          const std::function<void()>& change)
{
    // The object leaving run i gives up its use first; when the kind captures removed objects it
    // hears of the removal around the change, or, being the override object, is held inactive
    // for the length of the change instead.
    Ref<Object> captured;
    if (CaptureRemovedObjectAtIndex(i))
        captured = Ref<Object>::retain(Attributes().ObjectAtIndex(i));
    AdjustUsageCount(i, -1);
    const bool notifyCaptured = captured && CanNotifyObject(captured.get());
    const bool deactivateCaptured = captured && !notifyCaptured && ShouldDeactivateDOLCOnObject(captured.get());
    if (notifyCaptured)
        WillRemoveObjectAtIndex(captured.get(), i);
    if (deactivateCaptured)
        SetInactiveDOLCObject(captured.get(), true, inactiveSlot);
    change();
    if (deactivateCaptured)
        SetInactiveDOLCObject(captured.get(), false, inactiveSlot);
    if (notifyCaptured)
        DidRemoveObjectAtIndex(captured.get(), i);
}

void KRWPAttributeTable::ReplaceAttributeAtIndex(std::unique_ptr<KRWPAttribute> record, std::uint32_t i)
{
    if (i >= Count()) {
        KRU_CFAIL("Bad index.");
        return;
    }
    if (!record) {
        KRU_CFAIL("Trying to add null attribute.");
        return;
    }
    const bool tracked = IsChangeTracked();
    Ref<Object> oldObject = Ref<Object>::retain(Attributes().ObjectAtIndex(i));
    Ref<Object> newObject = record->object;
    const std::uint32_t offset = record->offset;
    ReleaseRunAround(i, 2, [&] {
        if (Properties().MarksObjects() && Storage()) {
            if (IsRealObject(oldObject.get()))
                Storage()->markObjectAsRemoved(oldObject.get());
            if (IsRealObject(newObject.get()))
                Storage()->markObjectAsAdded(newObject.get());
        }
        Attributes().SetAtIndex(i, std::move(record));
    });
    if (CanSendWillAddToDocument(newObject.get(), kNotFoundIndex))
        SendWillBeAddedToDocumentToObject(newObject.get());
    if (CanNotifyObject(newObject.get()))
        DidAddObjectAtCharacterIndex(newObject.get(), offset);
    AdjustUsageCount(i, +1);
    if (tracked)
        ReportChangeOfObject(oldObject.get(), newObject.get(), i);
}

void KRWPAttributeTable::RemoveAtIndex(std::uint32_t i)
{
    if (i >= Count()) {
        KRU_CFAIL("Bad index.");
        return;
    }
    const bool tracked = IsChangeTracked();
    Ref<Object> oldObject = Ref<Object>::retain(Attributes().ObjectAtIndex(i));
    Ref<Object> previousObject = tracked && i > 0 ? Ref<Object>::retain(ObjectAtIndex(i - 1)) : nullptr;
    ReleaseRunAround(i, 3, [&] {
        if (Properties().MarksObjects() && Storage() && IsRealObject(oldObject.get()))
            Storage()->markObjectAsRemoved(oldObject.get());
        Attributes().RemoveAtIndex(i);
    });
    if (tracked)
        ReportChangeOfObject(isNullObject(oldObject.get()) ? nullptr : oldObject.get(), previousObject.get(),
                             kNotFoundIndex);
}

// ---------------------------------------------------------------------------------------------
// Adding objects over ranges

Ref<Object> KRWPAttributeTable::AddObjectAndEndObjectForRange(Object* object, Object* endObject, Range range)
{
    if (Storage())
        Storage()->pMarkStatisticsChangedForRange(range);
    return AddObjectAndEndObjectForRange(object, endObject, range, true, true);
}

Ref<Object> KRWPAttributeTable::AddObjectAndEndObjectForRange(Object* object, Object* endObject, Range range,
                                                              bool collapse, bool restoreEnd)
{
    if (!object) {
        KRU_CFAIL("Trying to add nil object.");
        return nullptr;
    }
    Ref<Object> keepObject = Ref<Object>::retain(object);
    const std::uint32_t location = range.location;
    const std::uint32_t end = range.location + range.length;
    const bool tracked = IsChangeTracked();

    const std::uint32_t i = CharacterIndexToEffectiveIndex(location);
    Ref<Object> answer = i == kNotFoundIndex ? nullptr : Ref<Object>::retain(ObjectAtIndex(i));

    Ref<Object> endHolder;
    if (!endObject) {
        if (Count() > 0) {
            endHolder = Ref<Object>::retain(OrNull(ObjectAtCharacterIndex(end, nullptr)));
            m_restoringObject = endHolder.get();
        } else {
            endHolder = Ref<Object>::retain(NullValue());
        }
    } else {
        endHolder = Ref<Object>::retain(endObject);
    }
    Object* const endObj = endHolder.get();

    const bool heldEndUse = CountsUsage() && IsRealObject(endObj);
    if (heldEndUse)
        AdjustUsageCountOnObject(endObj, +1, 2);

    bool objectInactive = false;
    if (IsRealObject(object) && (object == m_overrideObject.get() || ContainsObjectInRange(object, range))) {
        SetInactiveDOLCObject(object, true, 0);
        objectInactive = true;
    }
    bool endInactive = false;
    if (restoreEnd && IsRealObject(endObj)) {
        const std::uint32_t endRun = CharacterIndexToEffectiveIndex(end);
        if (endRun != kNotFoundIndex && OffsetAtIndex(endRun) < end) {
            SetInactiveDOLCObject(endObj, true, 1);
            endInactive = true;
        }
    }

    std::uint32_t j;
    if (i == kNotFoundIndex) {
        InsertObjectAndOffsetAtIndex(object, location, 0);
        j = 0;
    } else if (OffsetAtIndex(i) < location) {
        InsertObjectAndOffsetAtIndex(object, location, i + 1);
        j = i + 1;
    } else {
        // Replacing the object of a run that starts here is part of this change, not a change of
        // its own: change tracking is off for it.
        const bool wasTracking = Storage() && Storage()->isTrackingChangesEnabled();
        if (wasTracking)
            Storage()->setTrackingChangesEnabled(false);
        ReplaceObjectAtIndex(i, object);
        if (wasTracking)
            Storage()->setTrackingChangesEnabled(true);
        j = i;
    }

    std::uint32_t k = 0;
    if (restoreEnd) {
        k = CharacterIndexToEffectiveIndex(end);
        if (k == kNotFoundIndex) {
            KRU_CFAIL("Should not occur, since we just inserted an effective start.");
            k = Count();
        } else if (OffsetAtIndex(k) < end) {
            InsertObjectAndOffsetAtIndex(endObj, end, k + 1);
            k = k + 1;
        }
        for (std::uint32_t r = k; r > j + 1; --r) {
            if (r - 1 < Count())
                RemoveAtIndex(r - 1);
        }
        if (k > j)
            k = j + 1;
    }

    m_restoringObject = nullptr;
    if (endInactive)
        SetInactiveDOLCObject(endObj, false, 1);
    if (objectInactive)
        SetInactiveDOLCObject(object, false, 0);
    if (heldEndUse)
        AdjustUsageCountOnObject(endObj, -1, 2);

    if (collapse) {
        CollapseAttributeAtIndex(k + 1);
        CollapseAttributeAtIndex(k);
        CollapseAttributeAtIndex(j);
    }
    if (tracked)
        ReportChangeOfObject(answer.get(), object, kNotFoundIndex);
    return answer;
}

Ref<Object> KRWPAttributeTable::InsertionObjectAtCharacterIndex(std::uint32_t)
{
    KRU_CFAIL("InsertionObjectAtCharacterIndex should be called on derived class only.");
    return nullptr;
}

Ref<Object> KRWPAttributeTable::AddObjectAtCharacterIndex(Object* object, std::uint32_t c)
{
    return AddObjectAndEndObjectForRange(object, nullptr, {c, 0}, true, false);
}

Ref<Object> KRWPAttributeTable::AddObjectForRange(Object* object, Range range)
{
    return AddObjectAtCharacterIndex(object, range.location);
}

Ref<Object> KRWPAttributeTable::AddObjectToEveryRunOfRange(Object* object, Range range)
{
    // An empty range still reaches the run at its location.
    const std::uint64_t end = std::uint64_t(range.location) + std::max<std::uint32_t>(range.length, 1);
    Ref<Object> answer;
    std::uint64_t position = range.location;
    while (position < end) {
        Range effective;
        ObjectAtCharacterIndex(std::uint32_t(position), &effective);
        answer = AddObjectAtCharacterIndex(object, effective.location);
        const std::uint64_t next = effective.end();
        position = next > position ? next : position + 1;
    }
    return answer;
}

Ref<Object> KRWPAttributeTable::SetEffectiveObjectForRange(Object* object, Range range)
{
    KRWPChangeController* changeController =
        IsChangeTracked() && Storage() ? Storage()->changeController() : nullptr;
    if (changeController)
        changeController->beginObjectEditOperationWithRange(range);
    Ref<Object> answer = AddObjectToEveryRunOfRange(object, range);
    if (changeController)
        changeController->endObjectEditOperation();
    return answer;
}

void KRWPAttributeTable::SetEffectiveObjectWithoutCollapse(Object* object, Range range)
{
    AddObjectToEveryRunOfRange(object, range);
}

Ref<Object> KRWPAttributeTable::DeleteObjectsForRange(Range range)
{
    const std::uint32_t end = range.location + range.length;
    std::uint32_t a = CharacterIndexToEffectiveIndex(range.location);
    if (a == kNotFoundIndex && Count() > 0 && OffsetAtIndex(0) < end)
        a = 0;
    Ref<Object> answer = a == kNotFoundIndex ? nullptr : Ref<Object>::retain(ObjectAtIndex(a));
    if (a != kNotFoundIndex && OffsetAtIndex(a) < range.location)
        ++a;
    if (a == kNotFoundIndex || a > Count()) {
        if (a != kNotFoundIndex)
            KRU_CFAIL("Should not have entered this code segment.");
        a = Count();
    }
    std::uint32_t b = CharacterIndexToEffectiveIndex(end);
    if (b != kNotFoundIndex && OffsetAtIndex(b) < end)
        ++b;
    if (b == kNotFoundIndex || b > Count()) {
        if (b != kNotFoundIndex)
            KRU_CFAIL("Should not have entered this code segment.");
        b = Count();
    }
    for (std::uint32_t r = b; r > a; --r) {
        const std::uint32_t index = r - 1;
        if (index >= Count()) {
            KRULog(1, "Bad index in KRWPAttributeTable::DeleteObjectsForRange().");
            continue;
        }
        if (OffsetAtIndex(index) == 0) {
            if (!isNullObject(Attributes().ObjectAtIndex(index)))
                ReplaceObjectAtIndex(index, NullValue());
            continue;
        }
        RemoveAtIndex(index);
    }
    CollapseAttributeAtIndex(b + 1);
    CollapseAttributeAtIndex(b);
    CollapseAttributeAtIndex(a);
    return answer;
}

// ---------------------------------------------------------------------------------------------
// Collapsing

bool KRWPAttributeTable::CanCollapse(const Object* x, const Object* y) const
{
    return x == y && isNullObject(x);
}

bool KRWPAttributeTable::CanCollapseNullObjects(const Object* x, std::uint32_t i) const
{
    return isNullObject(x) || (i == 0 && Count() > 0 && isNullObject(Attributes().ObjectAtIndex(0)));
}

void KRWPAttributeTable::CollapseAttributeAtIndex(std::uint32_t i)
{
    const std::uint32_t n = Count();
    if (i > 0 && i < n && CanCollapse(Attributes().ObjectAtIndex(i), Attributes().ObjectAtIndex(i - 1))) {
        RemoveAtIndex(i);
        return;
    }
    if (i < n && CanCollapseNullObjects(Attributes().ObjectAtIndex(i), i))
        RemoveAtIndex(i);
}

void KRWPAttributeTable::CollapseAll()
{
    for (std::uint32_t i = Count(); i > 0; --i)
        CollapseAttributeAtIndex(i - 1);
}

// ---------------------------------------------------------------------------------------------
// Shifting on edits

void KRWPAttributeTable::IncrementCharacterIndexesAtCharacterIndex(std::uint32_t c, std::int32_t delta)
{
    if (delta == 0)
        return;
    const std::uint32_t first =
        delta < 0 ? CharacterIndexToIndex(c) : IndexOfFirstObjectToShiftRight(c, std::uint32_t(delta));
    IncrementCharacterIndexesAtIndexAndRemoveLeadingNull(first, delta);
}

void KRWPAttributeTable::IncrementCharacterIndexesAtIndexAndRemoveLeadingNull(std::uint32_t i, std::int32_t delta)
{
    if (delta == 0)
        return;
    if (i < Count())
        IncrementCharacterIndexesAtIndex(i, delta);
    if (delta < 0 && Count() >= 2 && OffsetAtIndex(0) == 0 && OffsetAtIndex(1) == 0 &&
        isNullObject(Attributes().ObjectAtIndex(0)))
        RemoveAtIndex(0);
    if (Count() > 0 && std::int32_t(OffsetAtIndex(Count() - 1)) < 0)
        KRULog(1, "Attribute offset in table is negative");
}

void KRWPAttributeTable::IncrementCharacterIndexesAtIndex(std::uint32_t i, std::int32_t delta)
{
    if (i >= Count()) {
        KRU_CFAIL("Bad index.");
        return;
    }
    Attributes().IncrementOffsetsAtIndex(i, delta);
}

std::uint32_t KRWPAttributeTable::IndexOfFirstObjectToShiftRight(std::uint32_t c, std::uint32_t)
{
    const std::uint32_t i = CharacterIndexToIndex(c);
    if (i < Count() && OffsetAtIndex(i) == c)
        return i + 1;
    return i;
}

void KRWPAttributeTable::DidReplaceCharactersInRange(Range range, const char16_t* buffer, std::uint32_t newLength)
{
    if (BackupBreakMode())
        return;
    if (newLength > 0) {
        std::uint32_t fieldIndex = 0;
        const bool fieldTransition =
            ShouldCheckFieldTransitions() && IsFieldTransitionAtCharIndex(range.location, newLength, &fieldIndex);
        IncrementCharacterIndexesAtCharacterIndex(range.location, std::int32_t(newLength));
        if (m_overrideObject) {
            Ref<Object> override = std::move(m_overrideObject);
            AddObjectForRange(override.get(), {range.location, newLength});
        }
        if (ShouldScanForNewMarkers())
            ScanForNewMarkers(range, buffer, newLength);
        if (fieldTransition)
            DidReplaceCharactersInFieldAtRange({range.location, newLength}, fieldIndex);
        return;
    }
    if (m_overrideObject) {
        Ref<Object> override = std::move(m_overrideObject);
        AddObjectForRange(override.get(), {range.location, 1});
    }
}

// ---------------------------------------------------------------------------------------------
// Fields

bool KRWPAttributeTable::IsFieldTransitionAtCharIndex(std::uint32_t c, std::uint32_t length, std::uint32_t* index)
{
    const std::uint32_t e = CharacterIndexToEffectiveIndex(c);
    if (e == kNotFoundIndex)
        return false;
    bool answer;
    std::uint32_t reported = e;
    if (std::uint64_t(c) + length < CharacterCount()) {
        answer = OffsetAtIndex(e) == c && !(e == 0 && isNullObject(Attributes().ObjectAtIndex(0)));
    } else {
        answer = IsRealObject(Attributes().ObjectAtIndex(e));
        reported = e + 1;
    }
    if (answer && index)
        *index = reported;
    return answer;
}

bool KRWPAttributeTable::IsAnyFieldTransitionAtCharIndex(std::uint32_t c, std::uint32_t length)
{
    KRWPAttributeTableContainer* container = GetAttributeTableContainer();
    if (!container) {
        KRU_CFAIL("No tables container.");
        return false;
    }
    for (std::uint32_t type = 0; type < kStaticTableCount; ++type) {
        KRWPAttributeTable* table = container->TableAtIndex(type);
        std::uint32_t index = 0;
        if (table && table->IsFieldTransitionAtCharIndex(c, length, &index))
            return true;
    }
    return false;
}

void KRWPAttributeTable::DidReplaceCharactersInFieldAtRange(Range range, std::uint32_t index)
{
    Object* next = index < Count() ? Attributes().ObjectAtIndex(index) : NullValue();
    Object* previous = index > 0 && index - 1 < Count() ? Attributes().ObjectAtIndex(index - 1) : NullValue();
    auto grows = [](Object* object, bool fromEnd) {
        auto* field = dynamic_cast<KRWPSmartField*>(object);
        if (!field)
            return false;
        return fromEnd ? field->growFromEnd() : field->growFromBeginning();
    };
    Object* chosen;
    if (!isNullObject(next)) {
        if (!isNullObject(previous) && grows(previous, true))
            return;
        chosen = grows(next, false) ? next : NullValue();
    } else {
        chosen = grows(previous, true) ? previous : NullValue();
    }
    Ref<Object> keep = Ref<Object>::retain(chosen);
    AddObjectForRange(keep.get(), range);
}

void KRWPAttributeTable::JoinSplitObjectsAtCharacterIndex(std::uint32_t c)
{
    const std::uint32_t e = CharacterIndexToEffectiveIndex(c);
    if (e == kNotFoundIndex)
        return;
    std::uint32_t objectRun = e;
    if (isNullObject(Attributes().ObjectAtIndex(e)) && e > 0)
        objectRun = e - 1;
    Object* object = Attributes().ObjectAtIndex(objectRun);
    if (!object || isNullObject(object))
        return;
    for (std::uint32_t later = e + 1; later < Count(); ++later) {
        if (Attributes().ObjectAtIndex(later) != object)
            continue;
        const Range joined = unionRange(IndexToCharacterRange(objectRun), IndexToCharacterRange(later));
        Ref<Object> keep = Ref<Object>::retain(object);
        AddObjectForRange(keep.get(), joined);
        DidAddObjectAtCharacterIndex(keep.get(), joined.location);
        return;
    }
}

bool KRWPAttributeTable::CanExpandObjectRange(std::uint32_t i, Range oldRange, Range newRange)
{
    if (i >= Count())
        return false;
    if (oldRange.location == kNotFoundIndex)
        oldRange = IndexToCharacterRange(i);
    auto lyingInOneEmptyRun = [this](std::uint32_t start, std::uint64_t end) {
        Range run;
        Object* object = ObjectAtCharacterIndex(start, &run);
        return !object && run.end() >= end;
    };
    if (newRange.location >= oldRange.location && newRange.end() <= oldRange.end())
        return true;
    if (newRange.location == oldRange.location && newRange.length > oldRange.length) {
        if (i + 1 >= Count())
            return true;
        return !ObjectAtIndex(i + 1) && IndexToCharacterRange(i + 1).end() >= newRange.end();
    }
    const bool overlap = newRange.location < oldRange.end() && oldRange.location < newRange.end();
    if (!overlap)
        return lyingInOneEmptyRun(newRange.location, newRange.end());
    if (newRange.end() > oldRange.end() && !lyingInOneEmptyRun(oldRange.location + oldRange.length, newRange.end()))
        return false;
    if (newRange.location < oldRange.location && !lyingInOneEmptyRun(newRange.location, oldRange.location))
        return false;
    return true;
}

void KRWPAttributeTable::RemapStyles(const Dictionary& map)
{
    for (std::uint32_t i = 0; i < Count(); ++i) {
        Object* object = Attributes().ObjectAtIndex(i);
        if (!object || isNullObject(object))
            continue;
        Ref<Object> replacement = map.objectForKey(object);
        if (!replacement) {
            KRU_CFAIL("New object is missing for %@", object->className());
            continue;
        }
        ReplaceObjectAtIndex(i, replacement.get());
    }
}

// ---------------------------------------------------------------------------------------------
// Debugging

QString KRWPAttributeTable::KindString() const
{
    return ::KindString(Properties().type, Properties().tableClass);
}

QString KRWPAttributeTable::Description() const
{
    QString text = QStringLiteral("%1 table, %2 runs\n").arg(KindString()).arg(Count());
    for (std::uint32_t i = 0; i < Count(); ++i)
        text += QStringLiteral("  %1: %2\n").arg(i).arg(Attributes().AttributeAtIndex(i)->Description());
    return text;
}

QString KindString(std::uint32_t type, std::uint32_t tableClass)
{
    static const char* const typeNames[] = {
        "Paragraph", "Character", "Attachment", "SmartField", "Bookmark", "MergeField",
        "Citation/Bibliography", "SearchResult", "GlyphVariantData", "Misspelling", "GrammaticalError",
        "ParagraphBackup", "Section", "LayoutStyle", "TOC", "FootnoteAttachment", "SectionBackup",
        "LayoutStyleBackup"};
    static const char* const classNames[] = {"UNKNOWN",     "Annotation",   "ChangeTrack",   "CTParagraphs",
                                             "CTDeletions", "CTInsertions", "WarningsMarkup"};
    if (type < kStaticTableCount)
        return QString::fromLatin1(typeNames[type]);
    if (tableClass < 7)
        return QString::fromLatin1(classNames[tableClass]);
    return QStringLiteral("UNKNOWN");
}

bool KRWPIsBreakCharacter(char16_t c)
{
    if (c >= 0x20 && c <= 0x2027)
        return false;
    switch (c) {
    case 0x0D: case 0x0A: case 0x2029: case 0x0B: case 0x04: case 0x07: case 0x05: case 0x0C: case 0x06:
        return true;
    default:
        return false;
    }
}

void KRWPAttributeTable::UndoAddedToEditRange(Range range)
{
    if (KRWPChangeController* changeController = Storage() ? Storage()->changeController() : nullptr)
        changeController->undoAddedToEditRange(range, this, UndoGroupCore());
}

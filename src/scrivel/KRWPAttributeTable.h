#pragma once

#include "KRWPAttributeContainer.h"
#include "KRWPAttributeTableTypes.h"

#include "Object.h"
#include "Range.h"

#include <cstdint>
#include <functional>
#include <memory>

class Array;
class KRWPAttributeTableContainer;
class KRWPStorage;
struct KRWPStatistics;
class String;

/// The marker that the backup tables put where a run must exist but has no object yet. Like the
/// null value it is never counted, marked, notified or sent document messages.
String* kPlaceholderStringValue();

/// A run table mapping the character positions of one storage (or of a packed cell, with its
/// own character count) to objects: the run machinery every kind of attribute shares. Lookups,
/// the insertion, replacement and removal of runs with all their side effects (usage counts,
/// document messages, marks, undo, change tracking), the assignment of an object over a range,
/// and the shifting of runs when text is edited live here; the subclasses override the hooks.
///
/// Out-of-range indexes are reported to the assertion handler and answered neutrally.
class KRWPAttributeTable {
public:
    virtual ~KRWPAttributeTable();
    KRWPAttributeTable& operator=(const KRWPAttributeTable&) = delete;

    // The record container and the kind's switches.
    virtual KRWPAttributeContainerBase& Attributes() = 0;
    virtual const KRWPAttributeContainerBase& Attributes() const = 0;
    virtual bool TracksBreaks() const { return false; }
    virtual bool TracksStyles() const { return Properties().TracksStyles(); }

    // Paragraph fields and statistics (paragraph-breaking tables).
    virtual std::uint32_t FlagsAtIndex(std::uint32_t i) const { return 0; }
    virtual std::uint32_t LevelAtIndex(std::uint32_t i) const { return 0; }
    virtual std::uint32_t BackupBreakAtIndex(std::uint32_t i) const { return 0; }
    virtual void SetFlagsAndLevel(std::uint32_t i, std::uint32_t flags, std::uint32_t level, bool copy);
    virtual void SetFlagsAndLevelAndBackupBreak(std::uint32_t i, std::uint32_t flags, std::uint32_t level,
                                                std::uint32_t backupBreak, bool copy);
    virtual std::uint32_t ParagraphOffsetAdjustment() const { return 0; }
    virtual const KRWPStatistics* StatisticsAtIndex(std::uint32_t i, std::uint32_t* stamp);
    virtual void InvalidateStatisticsWithStart(std::uint32_t first, std::uint32_t last);
    virtual void ResetStatistics(bool resetStamps);
    virtual void InflateStatistics();
    virtual void SetStatisticsAtIndex(std::uint32_t i, bool has, const KRWPStatistics* block, std::uint32_t stamp);
    virtual bool CanInsertStatistics() const { return false; }

    virtual void InflateTable() {}

    // Queries.
    std::uint32_t Count() const { return Attributes().Count(); }
    std::uint32_t OffsetAtIndex(std::uint32_t i) const { return Attributes().OffsetAtIndex(i); }
    /// The object of run i; none for the null value.
    Object* ObjectAtIndex(std::uint32_t i) const;
    std::uint32_t IndexToCharacterIndex(std::uint32_t i) const;
    Range IndexToCharacterRange(std::uint32_t i) const;
    std::uint32_t CharacterIndexToIndex(std::uint32_t c) { return Attributes().CharacterIndexToIndex(c); }
    /// The run in effect at c (the last whose offset is at most c); not-found when none.
    std::uint32_t CharacterIndexToEffectiveIndex(std::uint32_t c);
    bool CharacterIndexMatchesEffectiveCharacterIndex(std::uint32_t c);
    std::uint32_t FindIndexMatchingCharacterIndex(std::uint32_t c) { return Attributes().FindIndexMatchingCharacterIndex(c); }
    /// The object in effect at c (none for the null value) and, when asked, its effective range.
    Object* ObjectAtCharacterIndex(std::uint32_t c, Range* range);
    /// The object of a run that starts exactly at c; none otherwise.
    Object* ObjectAtCharacterIndex(std::uint32_t c);
    Object* CharacterIndexToEffectiveObject(std::uint32_t c) { return ObjectAtCharacterIndex(c, nullptr); }
    std::uint32_t CharacterCount() const;
    void SetCharacterCount(std::uint32_t count) { m_characterCount = count; }
    std::uint32_t FindIndexOfObject(const Object* object, std::uint32_t* hint = nullptr);
    std::uint32_t FindCharIndexOfObject(const Object* object);
    Range FindCharRangeOfObject(const Object* object);
    bool ContainsObjectInRange(const Object* object, Range range);
    Range CharacterRangeToIndexRange(Range range);
    Range CharacterRangeToIndexRangeForAttachments(Range range) { return CharacterRangeToIndexRange(range); }
    Ref<Array> CharacterRangeToArrayForAttachments(Range range);
    /// The run indexes [begin, end) that cover the range.
    std::uint32_t begin(Range range);
    std::uint32_t end(Range range);

    KRWPStorage* Storage() const { return Attributes().Storage(); }
    KRWPAttributeTableProperties& Properties() { return Attributes().Properties(); }
    const KRWPAttributeTableProperties& Properties() const { return Attributes().Properties(); }
    std::uint32_t TableClass() const { return Properties().tableClass; }
    std::uint32_t TableIndex() const { return Properties().tableIndex; }
    KRWPUndoGroupCore* UndoGroupCore() const { return Attributes().UndoGroupCore(); }
    void SetUndoGroupCore(KRWPUndoGroupCore* core) { Attributes().SetUndoGroupCore(core); }
    Object* NullValue() const;
    KRWPAttributeTableContainer* GetAttributeTableContainer() const;
    void SetAttributeTableContainer(KRWPAttributeTableContainer* container) { m_container = container; }
    bool BackupBreakMode() const;
    static KRWPAttributeTable* AttributeTableFromStorage(KRWPStorage* storage, std::uint32_t type);
    bool ChangeTrackingEnabled() const { return !m_changeTrackingOff; }
    void SetChangeTrackingEnabled(bool enabled) { m_changeTrackingOff = !enabled; }
    bool IsReplaying() const { return m_replaying; }
    void SetReplaying(bool replaying) { m_replaying = replaying; }
    bool CaptureBreaksAtRear() const { return m_captureBreaksAtRear; }
    void SetCaptureBreaksAtRear(bool flag) { m_captureBreaksAtRear = flag; }
    bool IsTransferring() const { return m_transferring; }
    void SetTransferring(bool transferring) { m_transferring = transferring; }
    Object* OverrideObject() const { return m_overrideObject.get(); }
    void SetOverrideObject(Ref<Object> object) { m_overrideObject = std::move(object); }

    // Edits.
    Ref<Object> AddObjectAndEndObjectForRange(Object* object, Object* endObject, Range range, bool collapse,
                                              bool restoreEnd);
    Ref<Object> AddObjectAndEndObjectForRange(Object* object, Object* endObject, Range range);
    virtual Ref<Object> InsertionObjectAtCharacterIndex(std::uint32_t c);
    virtual Ref<Object> AddObjectAtCharacterIndex(Object* object, std::uint32_t c);
    virtual Ref<Object> AddObjectForRange(Object* object, Range range);
    virtual Ref<Object> DeleteObjectsForRange(Range range);
    virtual Ref<Object> RemoveObjectsForRange(Range range) { return DeleteObjectsForRange(range); }
    virtual Ref<Object> SetEffectiveObjectForRange(Object* object, Range range);
    virtual void SetEffectiveObjectWithoutCollapse(Object* object, Range range);
    void InsertObjectAndOffsetAtIndex(Object* object, std::uint32_t offset, std::uint32_t i);
    void InsertAttributeAtIndex(std::unique_ptr<KRWPAttribute> record, std::uint32_t i);
    virtual void ReplaceObjectAtIndex(std::uint32_t i, Object* object);
    virtual void ReplaceAttributeAtIndex(std::unique_ptr<KRWPAttribute> record, std::uint32_t i);
    virtual void ReplaceAttributeAtIndex(std::unique_ptr<KRWPAttribute> record, std::uint32_t i, bool keepFields);
    void RemoveAtIndex(std::uint32_t i);
    virtual std::unique_ptr<KRWPAttribute> NewAttribute(const KRWPAttribute* record) const;
    virtual std::unique_ptr<KRWPAttribute> NewAttribute(std::uint32_t offset, Object* object) const;
    virtual void CollapseAttributeAtIndex(std::uint32_t i);
    void CollapseAll();
    void IncrementCharacterIndexesAtCharacterIndex(std::uint32_t c, std::int32_t delta);
    void IncrementCharacterIndexesAtIndex(std::uint32_t i, std::int32_t delta);
    void IncrementCharacterIndexesAtIndexAndRemoveLeadingNull(std::uint32_t i, std::int32_t delta);
    virtual std::uint32_t IndexOfFirstObjectToShiftRight(std::uint32_t c, std::uint32_t length);
    void RemapStyles(const class Dictionary& map);
    void JoinSplitObjectsAtCharacterIndex(std::uint32_t c);
    virtual bool IsFieldTransitionAtCharIndex(std::uint32_t c, std::uint32_t length, std::uint32_t* index);
    bool IsAnyFieldTransitionAtCharIndex(std::uint32_t c, std::uint32_t length);
    virtual bool CanExpandObjectRange(std::uint32_t i, Range oldRange, Range newRange);

    // The storage's edit hooks: called on every table before and after characters are replaced.
    virtual void WillReplaceCharactersInRange(Range range, const char16_t* buffer, std::uint32_t newLength) {}
    virtual void DidReplaceCharactersInRange(Range range, const char16_t* buffer, std::uint32_t newLength);
    virtual void ScanForNewMarkers(Range range, const char16_t* buffer, std::uint32_t newLength) {}
    virtual void DidReplaceCharactersInFieldAtRange(Range range, std::uint32_t index);
    virtual void WillTransferToStorage(KRWPStorage* target, Range range) {}
    virtual void DidTransferToStorage(KRWPStorage* target, Range range, bool transferring) {}
    virtual void DidTransferFromStorage(KRWPStorage* source, Range range) {}
    /// Undo touched the run over the range; change tracking hears of it.
    void UndoAddedToEditRange(Range range);

    // Objects entering and leaving.
    virtual void DidAddObjectAtCharacterIndex(Object* object, std::uint32_t c) {}
    virtual void WillRemoveObjectAtIndex(Object* object, std::uint32_t i) {}
    virtual void DidRemoveObjectAtIndex(Object* object, std::uint32_t i) {}
    virtual void NotifyAllObjects();
    virtual void SendWillBeAddedToDocumentToObject(Object* object);
    virtual void SendWillBeRemovedFromDocumentToObject(Object* object);
    void AdjustUsageCount(std::uint32_t i, std::int32_t delta);
    void AdjustUsageCountOnObject(Object* object, std::int32_t delta, int context);
    void AdjustUsageCounts(std::int32_t delta);
    void SetInactiveDOLCObject(Object* object, bool on, std::uint32_t slot) { Attributes().SetInactiveDOLCObject(object, on, slot); }
    bool IsObjectDOLCInactive(const Object* object) const { return Attributes().IsObjectDOLCInactive(object); }
    bool ShouldDeactivateDOLCOnObject(const Object* object) const;
    bool CanNotifyObject(const Object* object) const;
    bool CanSendWillAddToDocument(const Object* object, std::uint32_t i) const;
    bool CanSendWillRemoveFromDocument(Object* object) const;
    bool IsObjectInTableNearIndex(const Object* object, std::uint32_t i) const;
    /// Takes one use away from every run object (where the kind counts uses) and frees the runs.
    void Flush();

    // Debugging.
    virtual QString Description() const;
    virtual QString KindString() const;
    virtual void CheckDebug() const {}

    // The subclasses' policies.
    virtual bool CanCollapse(const Object* x, const Object* y) const;
    virtual bool CanCollapseNullObjects(const Object* x, std::uint32_t i) const;
    virtual bool CanCaptureBreakStyleAtRear(Range range) { return m_captureBreaksAtRear; }
    virtual bool ShouldCheckFieldTransitions() const { return false; }
    virtual bool ShouldScanForNewMarkers() const { return false; }
    virtual bool PinEffectiveLength() const { return false; }
    virtual bool CaptureRemovedObjectAtIndex(std::uint32_t i) const { return false; }

    /// Whether the object is one that the table counts, marks and notifies: not none, not the
    /// null value, not the placeholder.
    static bool IsRealObject(const Object* object);
    /// Whether a change to this table is reported to the storage's change controller.
    bool IsChangeTracked() const;

protected:
    KRWPAttributeTable() = default;
    /// The base part of a copy: flags, character count, container link and override object.
    KRWPAttributeTable(const KRWPAttributeTable& other);
    /// Sets up the record container of a new table.
    void InitializeProperties(std::uint32_t type, std::uint32_t identifier, KRWPStorage* storage);
    /// The table's null value for none.
    Object* OrNull(Object* object) const { return object ? object : NullValue(); }
    void ReportChangeOfObject(Object* oldObject, Object* newObject, std::uint32_t runIndex);
    /// Gives every run that the range touches the object over its whole extent; answers the
    /// object that was in effect at the last run.
    Ref<Object> AddObjectToEveryRunOfRange(Object* object, Range range);
    /// Runs `change` (which replaces or removes run i) with the leaving object's side effects.
    void ReleaseRunAround(std::uint32_t i, std::uint32_t inactiveSlot, const std::function<void()>& change);

    Ref<Object> m_overrideObject;
    Object* m_restoringObject = nullptr;

private:
    bool CountsUsage() const;

    mutable Ref<Object> m_nullValue;
    bool m_changeTrackingOff = false;
    bool m_replaying = false;
    bool m_captureBreaksAtRear = false;
    std::uint32_t m_characterCount = kNotFoundIndex;
    KRWPAttributeTableContainer* m_container = nullptr;
    bool m_transferring = false;
};

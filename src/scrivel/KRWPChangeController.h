#pragma once

#include "Object.h"
#include "Range.h"

#include <QString>

#include <cstdint>

class KRWPAttributeTable;
class KRWPBaseSelection;
class KRWPUndoGroupCore;

/// What the storage and its tables tell change tracking of every edit. Tracking itself lives
/// with change tracking; every call does nothing here, so a controller without tracking can
/// hand out this base.
class KRWPChangeController : public Object {
    TV_OBJECT(KRWPChangeController)
public:
    virtual void beginTextEditOperationWithRange(Range range) {}
    /// The ranges that are to be removed for real; the last ends at the range's end. Null means
    /// the range alone.
    virtual Ref<KRWPBaseSelection> willReplaceRange(Range range, const QString& string, Object* undoGroup,
                                                    bool coalesce);
    virtual void didReplaceInternalCharacterStorageInRange(Range range, const QString& string) {}
    virtual void didReplaceRange(Range range, const QString& string, Object* undoGroup, bool coalesce) {}
    virtual void consolidateDeletionsInRange(Range range) {}
    virtual void endTextEditOperation() {}
    virtual void beginObjectEditOperationWithRange(Range range) {}
    /// Brackets the replacement of a range by another storage's text with its attributes.
    virtual void beginStyledTextEditOperationWithRange(Range range) {}
    virtual void endStyledTextEditOperation() {}
    /// The attributes of the pasted text arrive over the range (between the two calls).
    virtual void willTransferTableAttributesWithRange(Range range) {}
    virtual void didTransferTableAttributes() {}
    /// The text of a pasted footnote arrived over the range of the footnote storage.
    virtual void didInsertFootnoteStorageWithRange(Range range, Object* undoGroup) {}
    virtual void endObjectEditOperation() {}
    virtual void didChangeLevel(std::uint32_t oldLevel, std::uint32_t newLevel, std::uint32_t oldFlags,
                                std::uint32_t newFlags, std::uint32_t paragraphIndex, KRWPAttributeTable* table,
                                KRWPUndoGroupCore* core)
    {
    }
    virtual void didChangeObject(Object* oldObject, Object* newObject, KRWPAttributeTable* table,
                                 std::uint32_t objectIndex, KRWPUndoGroupCore* core)
    {
    }
    virtual void didChangeObject(Object* oldObject, Object* newObject, KRWPAttributeTable* table,
                                 KRWPUndoGroupCore* core)
    {
        didChangeObject(oldObject, newObject, table, 0x7FFFFFFF, core);
    }
    /// Undo put back the run over the range of the table.
    virtual void undoAddedToEditRange(Range range, KRWPAttributeTable* table, KRWPUndoGroupCore* core) {}

protected:
    KRWPChangeController() = default;
    ~KRWPChangeController() override = default;
};

#pragma once

#include "KRWPChange.h"

/// Deleted text that change tracking keeps (kinds 6 and 7), struck through or hidden.
class KRWPChangeDeletion : public KRWPChange {
    TV_OBJECT(KRWPChangeDeletion)
public:
    static Ref<KRWPChangeDeletion> create(Ref<KRYSession> session, Ref<CalendarDate> date, std::int32_t changeKind,
                                          std::int32_t subType, KRWPStorage* parentStorage, std::uint32_t undoGroup,
                                          bool hidden);

    bool isDeletion() const override { return true; }
    bool canBeHidden() const override { return true; }
    /// Deletions live in the tracked-deletion tables (class 4), whatever their kind.
    std::uint32_t tableClass() const override;

protected:
    using KRWPChange::KRWPChange;
    ~KRWPChangeDeletion() override = default;
};

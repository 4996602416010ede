#pragma once

#include "KRWPAttributeTableTypes.h"

/// What every table carries about itself: its kind, its place and identifier in the container,
/// and whether its objects hear of being added and removed.
struct KRWPAttributeTableProperties {
    std::uint32_t type = kParagraphTable;
    bool skipObjectNotifications = false;
    std::uint32_t tableIndex = kNotFoundIndex;
    std::uint32_t tableClass = kNoTableClass;
    std::uint32_t tableIdentifier = 0;

    bool ManagesUsageCounts() const { return krwp_kinds::ManagesUsageCounts.contains(type, tableClass); }
    bool TracksOwnership() const { return krwp_kinds::TracksOwnership.contains(type, tableClass); }
    bool TracksStyles() const { return krwp_kinds::TracksStyles.contains(type, tableClass); }
    bool RecordsUndo() const { return krwp_kinds::RecordsUndo.contains(type, tableClass); }
    bool IsChangeTrackedKind() const { return krwp_kinds::ChangeTracked.contains(type, tableClass); }
    bool MarksObjects() const { return krwp_kinds::MarksObjects.contains(type, tableClass); }
    bool NotifiesObjects() const { return krwp_kinds::NotifiesObjects.contains(type, tableClass); }
    bool HoldsParagraphRecords() const { return krwp_kinds::ParagraphRecords.contains(type, tableClass); }
    bool IsNonGrowing() const { return krwp_kinds::NonGrowing.contains(type, tableClass); }
    bool JoinsSplitFields() const { return krwp_kinds::JoinsSplitFields.contains(type, tableClass); }
    bool HoldsStyles() const { return krwp_kinds::StyleHolding.contains(type, tableClass); }
};

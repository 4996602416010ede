#pragma once

// What find and replace, spell checking, statistics and mail merge ask of the objects that hold
// the texts of a document. The text library's editing controllers are the search services of
// every text; attachments (shapes, tables) and their drawables answer the questions a search
// position asks about nesting and groups.

#include "KRUTextServices.h"

#include "Object.h"
#include "Range.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

class KRUSearchAttachment;
class KRUSearchPosition;

/// A cell of a table; (0, 0) outside tables.
struct KRUSearchCoordinates {
    std::uint16_t mColumn = 0;
    std::uint16_t mRow = 0;
    bool operator==(const KRUSearchCoordinates&) const = default;
};

/// Counts the services fill in for a position; passed through unchanged.
struct KRUSearchStatistics {
    std::uint32_t counts[6] = {};
    bool flag = false;
};

/// How a position moves (see `incrementSearchPosition`). The services support what they can and
/// answer false for the rest; positions in drawable groups add the steps between group members.
enum KRUSearchCriterion : std::int32_t {
    KRUSearchCriterionFirst = 0,
    KRUSearchCriterionLast = 1,
    KRUSearchCriterionNextSibling = 2,
    KRUSearchCriterionPreviousSibling = 3,
    KRUSearchCriterionSelection = 4,
    KRUSearchCriterionNextChild = 5,
    KRUSearchCriterionPreviousChild = 6,
    KRUSearchCriterionNextChildInSelection = 7,
    KRUSearchCriterionPreviousChildInSelection = 8,
    KRUSearchCriterionNextSiblingInSelection = 9,
    KRUSearchCriterionPreviousSiblingInSelection = 10,
    KRUSearchCriterionNextSiblingInSelectionAlternate = 11,
    KRUSearchCriterionPreviousSiblingInSelectionAlternate = 12,
    KRUSearchCriterionNextSiblingAlternate = 13,
    KRUSearchCriterionPreviousSiblingAlternate = 14,
};

/// A text storage as searches see it.
class KRUSearchStorage {
public:
    virtual ~KRUSearchStorage() = default;
    virtual std::uint32_t length() const = 0;
    virtual QString string() const = 0;
    /// The services (editing controller) of this text.
    virtual class KRUSearchServices* controller() const = 0;
    /// Where the attachment's character stands in this text; NotFound when it is not here.
    virtual std::uint32_t charIndexFromAttachment(const KRUSearchAttachment* attachment) const = 0;
};

/// A drawable that may hold texts, alone or as a group of drawables.
class KRUSearchDrawable {
public:
    virtual ~KRUSearchDrawable() = default;
    /// The members of a group, flattened, in order; nothing when the drawable is no group.
    virtual std::optional<std::vector<KRUSearchDrawable*>> flattenedDrawables() const { return std::nullopt; }
    virtual bool hasSearchPosition() const { return false; }
    virtual Ref<KRUSearchPosition> searchPosition() const { return nullptr; }
};

/// An attachment (a shape, a table) that holds texts inside another text.
class KRUSearchAttachment {
public:
    virtual ~KRUSearchAttachment() = default;
    virtual KRUSearchDrawable* drawable() const { return nullptr; }
    virtual void endEditing() {}
    /// The attachment's texts in order.
    virtual std::vector<KRUSearchStorage*> textStorages() const = 0;
    /// The text the attachment stands in.
    virtual KRUSearchStorage* parentStorage() const = 0;
};

/// The object that answers for one text during a search.
class KRUSearchServices {
public:
    virtual ~KRUSearchServices() = default;

    virtual std::uint32_t textKind() const = 0;
    virtual std::uint32_t length() const = 0;
    virtual QString string() const = 0;
    virtual std::uint32_t stringLengthForSearchPosition(const KRUSearchPosition& position) const = 0;
    virtual QString stringForSearchPosition(const KRUSearchPosition& position) const = 0;
    virtual KRUTextServices* textServices() const = 0;
    /// The attachment that holds this text; null at top level.
    virtual KRUSearchAttachment* parentAttachment() const = 0;
    /// The services of that attachment; these services themselves at top level.
    virtual const KRUSearchServices* parentAttachmentSearchServices() const = 0;
    virtual bool canHaveSiblings() const = 0;
    /// Moves the position by the criterion; false when it cannot. `flags` are the text
    /// enumerator's, passed through.
    virtual bool incrementSearchPosition(KRUSearchPosition& position, std::int32_t criterion, std::int32_t flags) = 0;
    virtual bool beginSearching(KRUSearchPosition& position, bool withReplace) = 0;
    virtual void endSearching(KRUSearchPosition& position, bool commitChanges) = 0;
    virtual void activateSearchPosition(KRUSearchPosition& position) = 0;
    virtual Ref<KRUSearchPosition> activeSearchPosition() const = 0;
    virtual Range currentTextRange() const = 0;
    virtual int statisticsTrackingDepth() const = 0;
    virtual void setStatisticsTrackingDepth(int depth) = 0;
    virtual KRUSearchStatistics getStatisticsForSearchPosition(const KRUSearchPosition& position, Object* searchEngine,
                                                               std::uint32_t milliseconds, int depth) = 0;
    virtual void setBackgroundSearchString(const QString& string, bool grewOnly, bool matchCase, bool wholeWords) = 0;
    virtual Ref<Object> wpTextCellFromSearchPosition(const KRUSearchPosition& position) const = 0;
    virtual Ref<Object> editingStorageFromSearchPosition(const KRUSearchPosition& position) const = 0;
    virtual bool isFormulaForSearchPosition(const KRUSearchPosition& position) const = 0;

    // Optional: the defaults are what a search assumes when the services do not answer.
    /// The text storage of these services, when they have one.
    virtual Object* storage() const { return nullptr; }
    virtual bool isSearchable() const { return true; }
    virtual bool canSpellCheck() const { return true; }
    /// Of a table's services: the services of the cell being edited, if any.
    virtual KRUSearchServices* editWPFrameController() const { return nullptr; }
    /// Of a table's services: the cell being edited.
    virtual KRUSearchCoordinates editCellID() const { return {}; }
    /// Whether the current selection holds the character; nothing when the services have no
    /// selection to ask.
    virtual std::optional<bool> selectionContainsCharacterAtIndex(std::uint32_t index) const { return std::nullopt; }
    virtual bool hasSelection() const { return false; }
    /// The class name shown in descriptions.
    virtual QString searchServicesClassName() const;
};


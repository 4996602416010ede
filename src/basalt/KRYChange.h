#pragma once

#include "Array.h"
#include "Comparison.h"
#include "Geometry.h"
#include "Object.h"

#include <QString>

#include <cstdint>

class AttributedString;
class CalendarDate;
class KRYChangeAuthorProtocol;
class KRYChangeTrackingSessionManager;
class KRYSession;
class MutableArray;

/// One tracked change in word-processing text, made in a session at a date. The text library's
/// change kinds subclass it and override most answers; this class gives the defaults and the
/// algorithms that hold for every kind: ordering of margin bubbles, walks of the hierarchy of an
/// umbrella change and its children, mixed authors, the tool tip and session matching.
///
/// Every hierarchy walk goes through `parentChange` and `childChanges`, so it works on the
/// subclass's own hierarchy. Main thread, with the text that owns the changes.
class KRYChange : public Object {
    TV_OBJECT(KRYChange)
public:
    /// A null date means now. This class keeps no annotation.
    static Ref<KRYChange> create(Ref<KRYSession> session, Ref<CalendarDate> date, const Object* annotation = nullptr);

    KRYSession* session() const { return mSession.get(); }
    void setSession(Ref<KRYSession> session);
    /// Takes the manager's session matching this change's one; false when it has none.
    bool syncChangeTrackingSessionsWithSessionManager(KRYChangeTrackingSessionManager& manager);
    /// The session's author; null without a session.
    KRYChangeAuthorProtocol* author() const;
    Ref<Object> colorSet() const;

    CalendarDate* date() const { return mDate.get(); }
    /// Puts back the date the change was made, as a reader found it; null keeps the date.
    void setDate(Ref<CalendarDate> date);
    /// Makes the date now.
    void touch();
    ComparisonResult dateCompare(const KRYChange& other) const;
    ComparisonResult reverseDateCompare(const KRYChange& other) const;
    bool isNewerThanChange(const KRYChange& other) const;
    virtual bool hasPriorityOverChange(const KRYChange& other) const { return isNewerThanChange(other); }

    /// -1, 0 or 1: the order of the two changes' bubbles in the margin (page, hierarchy, place on
    /// the page, then date).
    int bubbleOrderCompare(const KRYChange& other) const;

    /// Abstract: a subclass describes itself for the kind; here a report and the empty string.
    virtual QString changeDescriptionWithKind(std::int32_t kind) const;
    /// The description of kind 4.
    QString changeDescription() const { return changeDescriptionWithKind(4); }
    virtual QString changeTextWithCharLimit(std::uint32_t limit) const;
    /// Null.
    virtual QString originalChangeTextWithCharLimit(std::uint32_t limit) const;
    /// The author's name, three spaces and the date; on a second line the description and a
    /// colon in bold, a space and the change's text (up to 200 characters). Shows the change's
    /// date in the local zone, and leaves the date set to it.
    Ref<AttributedString> toolTipText() const;
    virtual Ref<Object> annotation() const { return nullptr; }
    virtual std::int32_t changeKind() const { return -1; }

    virtual bool canBeHidden() const { return false; }
    virtual bool hidden() const { return false; }
    virtual void setHidden(bool) {}
    virtual bool isFormatChange() const { return false; }
    virtual bool isUmbrellaChange() const { return false; }
    virtual bool childrenDisclosed() const { return false; }
    virtual void setChildrenDisclosed(bool) {}

    /// Whether the change's bubble is shown.
    bool visibleUI() const { return !mHiddenUI; }
    /// True when that changed the state.
    bool setVisibleUI(bool visible);

    /// 2147483647 (not found) when the change is on no page.
    virtual std::uint32_t pageIndex() const { return 0x7FFFFFFF; }
    virtual bool clearPageIndex() { return false; }
    virtual Rect containerBounds() const { return Rect::zero(); }
    virtual Rect boundsOnPage() const { return Rect::zero(); }
    virtual Rect hierarchicalBoundsOnPage() const { return Rect::zero(); }

    /// Not retained by subclasses that keep one: the parent owns its children.
    virtual KRYChange* parentChange() const { return nullptr; }
    virtual void setParentChange(KRYChange*) {}
    /// Null when the change cannot hold children; an empty array when it holds none.
    virtual Ref<Array> childChanges() const { return nullptr; }

    /// The number of ancestors.
    std::uint32_t hierarchyLevel() const;
    /// Whether the receiver is an ancestor of the other change (the change itself excluded).
    bool isAncestorOfChange(const KRYChange* other) const;
    /// The first leaf below the change, depth first, skipping umbrella changes without children
    /// arrays; null without children.
    KRYChange* firstChildLeaf() const;
    /// The topmost ancestor; for a change without parent the change itself when it can hold
    /// children, else null.
    KRYChange* rootChange() const;
    bool isLeafChange() const;
    /// Whether the change holds a single chain of single children down to one leaf.
    bool hasOnlyOneLeaf() const;
    /// Whether any leaf of the change has an author other than the given one. With `colorSets`,
    /// every leaf is asked and the array collects the given author's colour set first, then that
    /// of each other author, once each.
    bool hasMixedAuthors(const KRYChangeAuthorProtocol* author, MutableArray* colorSets) const;

    /// " Level: n" for a change with ancestors, else empty.
    QString levelDescription() const;
    virtual QString supplementalDescription() const { return QStringLiteral(""); }
    QString description() const override;

protected:
    KRYChange(Ref<KRYSession> session, Ref<CalendarDate> date);
    ~KRYChange() override;

private:
    Ref<KRYSession> mSession;
    Ref<CalendarDate> mDate;
    bool mHiddenUI = false;
};

#pragma once

#include "KRWPMarkedObject.h"
#include "KRWPUsageCountedObject.h"

#include "Geometry.h"
#include "Object.h"

#include "KRAXMLTypes.h"

#include <QString>

#include <functional>

class KRAXMLArchiver;
class KRAXMLUnarchiver;
class KRSStyle;
class KRWPController;
class KRWPMargins;
class KRWPSectionStyle;
class KRWPStorage;

/// Posted with the section as object when a section's name changes.
extern const QString kKRWPSectionNameChangedNotification;
/// Posted with the body storage as object when an edit added a section; the section is under
/// `kKRWPNotificationUserInfoSectionKey`.
extern const QString kKRWPDidAddSectionToStorage;
/// The same when an edit removed a section.
extern const QString kKRWPDidRemoveSectionFromStorage;

/// One section of a body text: a name and a section style, held by the section table over the
/// text from its section break on. The style carries the page setup, the start kind and the
/// page masters with their headers and footers; paged layout asks the section for them.
class KRWPSection : public Object, public KRWPUsageCountedObject, public KRWPMarkedObject {
    TV_OBJECT(KRWPSection)
public:
    /// The section of the style itself (not a copy): sections read from a document and the
    /// first section of a new body share the style their text names.
    static Ref<KRWPSection> create(const QString& name, KRWPSectionStyle* style);
    /// With `duplicateStyle` the section gets a copy of the style (with its masters, headers and
    /// footers, under a unique name in the same stylesheet).
    static Ref<KRWPSection> create(const QString& name, KRWPSectionStyle* style, bool duplicateStyle);
    /// Finds a style by the identifier a style reference attribute holds; null when none.
    using StyleLookup = std::function<Ref<KRSStyle>(const QString& identifier)>;
    /// The section a "section" element describes: its "name" and the section style its "style"
    /// reference names, found through the lookup. None when the reference is missing or names no
    /// section style ("Unable to find section style"), since a section without its style cannot
    /// lay out pages.
    static Ref<KRWPSection> createWithXMLElement(KRAXMLUnarchiver& unarchiver, xmlNodePtr node,
                                                 const StyleLookup& lookupStyle);
    /// Writes the name (in the element's own namespace) and the section style's reference
    /// "style"; the section's text is written by the storage archiver around it, and headers and
    /// footers with the style.
    void encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node) const;

    QString name() const { return m_name; }
    /// Nothing for the same string object; otherwise stores it and posts
    /// `kKRWPSectionNameChangedNotification`.
    void setName(const QString& name);
    /// Renames with undo through the controller's undo manager ("Section Rename"). A name that
    /// another section of the controller's storage has is reported and set anyway.
    void undoableSetName(const QString& name, KRWPController* controller);
    KRWPSectionStyle* sectionStyle() const { return m_style.get(); }
    void setSectionStyle(KRWPSectionStyle* style);
    bool didDuplicateSectionStyle() const { return m_didDuplicateSectionStyle; }

    /// The section's count moves together with its style's.
    void incrementUsageCount() override;
    void decrementUsageCount() override;

    // Page setup.
    /// The style's print settings' page size, or 612 × 792 without them.
    Size pageSize() const;
    /// The print settings' page margins, or the default margins.
    Ref<KRWPMargins> margins() const;
    /// Page width less the left and right insets of page 1.
    float bodyWidth() const;
    /// The body of page 1: inside the margins.
    Rect bodyRect() const;
    /// 0 normal, 1 start on an odd page, 2 on an even page.
    int startKind() const;
    void setStartKind(int kind);
    bool inheritFromPrevious() const;
    bool differentFirstPageHeaders() const;
    bool differentLeftAndRightHeaders() const;
    /// Header or footer slot 0-5 (odd header, odd footer, even header, even footer, first-page
    /// header, first-page footer); the stylesheet's default section style's when the style has
    /// none.
    KRWPStorage* headerForIndex(unsigned index) const;
    /// Whether the storage is one of the section's six headers and footers.
    bool ownsHeader(const Object* header) const;
    /// Asks the stylesheet's host to copy the other section's master drawables onto this one's
    /// style; nothing without such a host.
    void copySectionMasterDrawablesFromSection(const KRWPSection* other);

    // Scripting.
    KRWPStorage* scriptedHeaderOdd() const { return headerForIndex(0); }
    KRWPStorage* scriptedFooterOdd() const { return headerForIndex(1); }
    KRWPStorage* scriptedHeaderEven() const { return headerForIndex(2); }
    KRWPStorage* scriptedFooterEven() const { return headerForIndex(3); }
    KRWPStorage* scriptedHeaderFirstPage() const { return headerForIndex(4); }
    KRWPStorage* scriptedFooterFirstPage() const { return headerForIndex(5); }

    // Storage hooks.
    virtual void didAddToStorage(KRWPStorage* storage) {}
    virtual void didRemoveFromStorage(KRWPStorage* storage) {}
    /// Ends typing coalescing of the storage's controller.
    void wasRemovedFromStorage(KRWPStorage* storage) override;
    bool wantsEndedEditingMarkProcessing() const override { return true; }
    bool respondsToEndedEditingWithMark() const override { return true; }
    /// For a body outside undo and redo, posts that the section was added (mark > 0) or removed.
    void endedEditingWithMark(int mark, KRWPStorage* storage) override;

    /// A section of the same name with a copy of the style and of its master drawables.
    Ref<Object> copy() const override;
    /// "Name: <name>, SectionStyle: <style>\n".
    QString description() const override;

protected:
    KRWPSection() = default;
    ~KRWPSection() override;

private:
    QString m_name;
    Ref<KRWPSectionStyle> m_style;
    bool m_didDuplicateSectionStyle = false;
};

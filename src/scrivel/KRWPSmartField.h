#pragma once

#include "KRWPUsageCountedObject.h"

#include "KRAXMLCoding.h"

#include "Geometry.h"
#include "Object.h"
#include "Range.h"

#include <QString>

#include <cstdint>

class KRSStyle;
class KRSStylesheet;
class KRWPStorage;
class KRWPStorageArchiver;

/// A field over a range of a storage's text (page numbers, dates, bookmarks, merge fields …),
/// held by the field tables. It knows the storage it lies in and says whether text typed at its
/// ends joins it.
class KRWPSmartField : public Object, public KRWPUsageCountedObject, public KRAXMLCoding {
    TV_OBJECT(KRWPSmartField)
public:
    static Ref<KRWPSmartField> make() { return Ref<KRWPSmartField>::adopt(new KRWPSmartField); }

    KRWPStorage* parentStorage() const { return m_parentStorage; }
    virtual void setParentStorage(KRWPStorage* storage) { m_parentStorage = storage; }
    virtual bool growFromEnd() const { return false; }
    virtual bool growFromBeginning() const { return false; }
    virtual bool preservesCharacterStyle() const { return false; }
    /// The fixed table of the field: 3 smart fields, 4 bookmarks, 5 merge fields, 7 search
    /// results, 18 a dynamic table of `attributeTableClass`.
    virtual std::uint32_t attributeTableType() const { return 3; }
    /// Draws the field's own highlight for the selection over its characters in the container;
    /// a field whose controller reports it among the fields with special selections draws it,
    /// the plain field draws none.
    virtual void customHiliteWithContainer(class KRWPContainer* container, const class KRWPBaseSelection* selection,
                                           Range fieldRange)
    {
    }
    virtual std::uint32_t attributeTableClass() const { return 0; }
    /// Whether the field may cover an empty range.
    virtual bool canBeEmpty() const { return false; }
    /// The element kinds the field stands for, which a storage may refuse; 0 for none.
    virtual unsigned elementKind() const { return 0; }
    virtual bool editable() const { return false; }
    /// The style the field's text is drawn in over its character style (a link's colour and
    /// underline); none by default.
    virtual const KRSStyle* renderCharacterStyle() const { return nullptr; }
    // Geometry after layout. A field that keeps where it appears answers the setters it takes;
    // each setter says whether the value changed. None is answered by default.
    virtual bool respondsToSetLocalBounds() const { return false; }
    virtual bool setLocalBounds(const Rect& bounds) { return false; }
    virtual bool respondsToSetPageOffset() const { return false; }
    virtual bool setPageOffset(Point offset) { return false; }
    virtual bool respondsToSetContainerBounds() const { return false; }
    virtual bool setContainerBounds(const Rect& bounds) { return false; }
    virtual bool respondsToSetPageIndex() const { return false; }
    virtual bool setPageIndex(std::uint32_t pageIndex, class KRWPLayoutManager* layoutManager) { return false; }
    /// Whether the field names PDF destinations (a bookmark does).
    virtual bool respondsToSetPDFAnchorsInLayoutMgr() const { return false; }
    /// Adds the field's PDF destinations over its range to the layout manager.
    virtual void setPDFAnchorsInLayoutMgr(class KRWPLayoutManager* layoutManager, Range range) {}
    /// What paints the field's background in the drawing (a colour or a shape painter); none
    /// paints nothing, which is every field's default.
    virtual Ref<Object> backgroundColorForDrawingState(const struct KRWPDrawingState* state) const { return {}; }
    /// Whether the field shows as a dimmed selection while a merge drag is over the text.
    virtual bool shouldStrokeEdgesWhileTrackingDrag() const { return false; }
    /// The colour of the field's outline in the drawing; none (no outline) by default.
    virtual Ref<class Color> strokeColorForDrawingState(const struct KRWPDrawingState* state) const;
    /// Whether the field is framed while it is edited or selected, and also when all its text is
    /// a tracked deletion; neither by default.
    virtual bool shouldHaveBorderWhenEditingOrSelected() const { return false; }
    virtual bool shouldHaveBorderWhenDeleted() const { return false; }
    /// Whether the field puts a link into PDF output (a hyperlink does).
    virtual bool respondsToDrawPDFLinkForRange() const { return false; }
    /// Makes the rectangle (in the current graphics context's user space) a link for the part of
    /// the field, given from the field's start.
    virtual void drawPDFLinkForRange(Range range, const Rect& rect, class KRRCanvas* canvas) {}
    virtual bool respondsToSetFieldRange() const { return false; }
    virtual bool setFieldRange(Range range) { return false; }
    /// Whether the field renews its text when the document asks (dates, page numbers).
    virtual bool autoUpdate() const { return false; }
    /// The field's new text for its range; null when it has nothing new.
    virtual QString generateAutoupdateTextForRange(Range range, Object* document, KRWPStorage* storage)
    {
        return QString();
    }
    /// Whether the field leaves the document after updating itself.
    virtual bool shouldRemoveFieldInDocument(Object* document) const { return false; }
    /// The field's range in its storage; location not-found when it lies in none.
    Range findRange() const;
    /// Leaves the field's text in its storage as plain text, the field gone from the range.
    virtual void convertToTextForRange(Range range);
    /// A field like this one, in no storage yet, for text over the stylesheet. Field classes
    /// that hold values make their copy; the base shares this field.
    virtual Ref<KRWPSmartField> copyWithStylesheet(KRSStylesheet* stylesheet, const class Dictionary* styleMap) const;


    // Archiving. A field writes its own element's attributes and children; the storage archiver
    // places the element in the text over the field's range.
    /// Whether part of the field may be written when a copy cuts through it.
    virtual bool subrangeArchivable() const { return false; }
    /// Whether the field goes into the storage's "fields" list, the text only referring to it.
    virtual bool archiveOutOfBandWithVersion(KRAVersion version) const { return false; }
    /// Whether the field is written at all for the archiver and version; a field that declines
    /// reports why to the archiver.
    virtual bool shouldArchiveWithXMLArchiver(KRAXMLArchiver& archiver, KRAVersion version) { return true; }
    /// Whether the field's text is looked up in the template's localisation on reading, under
    /// the key prefix.
    virtual bool isLocalizable() const { return false; }
    virtual QString localizationKeyPrefix() const { return QString(); }
    /// Told once the reader has placed the field over its range.
    virtual void awakeFromStorageWithRange(Range range) {}
    /// The form the storage archiver calls; fields that need nothing of it write as any object.
    virtual void encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version,
                                       KRWPStorageArchiver* storageArchiver)
    {
        encodeWithXMLArchiver(archiver, node, version);
    }
    /// The base writes nothing of its own.
    void encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version) override {}
    /// The base reads nothing of its own and is the field read.
    Ref<Object> initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version) override
    {
        return Ref<Object>::retain(this);
    }

protected:
    KRWPSmartField() = default;
    ~KRWPSmartField() override = default;

private:
    KRWPStorage* m_parentStorage = nullptr;
};

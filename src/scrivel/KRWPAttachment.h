#pragma once

#include "KRWPUsageCountedObject.h"

#include "KRAXMLCoding.h"

#include "Geometry.h"
#include "Object.h"

#include <QString>

#include <cstdint>
#include <vector>

class Font;
class KRSStyle;
class KRWPContainer;
class KRUSearchPosition;
class KRUTextServices;
class KRWPStorage;
class KRYChangeTrackingSessionManager;
class KRWPStorageArchiver;
class MutableDictionary;
class GraphicsContext;
class KRRCanvas;
class KRWPContainer;
struct Point;
struct Rect;

/// An object anchored on one U+FFFC (or, for footnotes, U+000E) character of a storage.
class KRWPAttachment : public Object, public KRWPUsageCountedObject, public KRAXMLCoding {
    TV_OBJECT(KRWPAttachment)
public:
    static Ref<KRWPAttachment> make() { return Ref<KRWPAttachment>::adopt(new KRWPAttachment); }

    /// 0 graphical, 1 textual.
    virtual int attachmentType() const { return 0; }
    /// The table that holds the attachment: 2, or 15 for footnote references.
    virtual std::uint32_t attributeTableType() const { return 2; }
    virtual QString stringEquivalent() const { return QString(); }
    virtual unsigned elementKind() const { return 0; }
    /// Whether moving the attachment may change its size (text wrapping around it).
    virtual bool sizeCanChangeWhenMoved() const { return false; }
    /// A table.
    virtual bool isPartitioned() const { return false; }
    virtual bool isAnchored() const { return false; }
    /// The rectangle the attachment takes in the container's coordinates; the zero rectangle
    /// when it is not placed there.
    virtual Rect frameInContainer(KRWPContainer* container) const;
    /// Whether a click at the point (container coordinates) hits the attachment: inside its
    /// frame there by default.
    virtual bool containsPoint(const Point& point, KRWPContainer* container) const;
    virtual bool isTextBoxAttachment() const { return false; }
    /// Made for the moment (a drag, a preview); find and replace passes over it.
    virtual bool isTemporary() const { return false; }
    /// The drawable the attachment shows; none for attachments that show none. A drawable that
    /// holds text answers `KRUSearchDrawable` for find and replace.
    virtual Object* drawable() const { return nullptr; }
    /// What an inspector shows for the attachment: its drawable by default.
    virtual Object* objectToInspect() const { return drawable(); }
    /// Sets the flags (either may be absent) when the attachment is or holds a chart or a table;
    /// leaves them alone otherwise.
    virtual void isOrContainsChart(bool* chart, bool* table) const {}

    // Drawing in a line of text. The line calls these in the current graphics context; the
    // partition is the piece of an attachment split over containers (0 for others). Nothing is
    // drawn by default.
    virtual void drawInContainer(KRWPContainer* container, std::uint32_t partition, KRRCanvas* canvas,
                                 const Rect& dirtyRect)
    {
    }
    /// Whether part of the drawing reaches outside the line and is drawn without its clip.
    virtual bool drawsUnclippedContent() const { return false; }
    virtual void drawUnclippedContentInContainer(KRWPContainer* container, std::uint32_t partition, KRRCanvas* canvas,
                                                 const Rect& dirtyRect)
    {
    }
    virtual void drawHighlightInContainer(KRWPContainer* container, std::uint32_t partition, KRRCanvas* canvas,
                                          const Rect& dirtyRect)
    {
    }
    virtual void drawHandlesInContainer(KRWPContainer* container, std::uint32_t partition, KRRCanvas* canvas,
                                        const Rect& dirtyRect)
    {
    }
    /// The mark of an attachment that a tracked change deleted.
    virtual void drawDeletedSymbolInContainer(KRWPContainer* container, KRRCanvas* canvas, GraphicsContext* context) {}
    /// Where the piece of the partition stands in the container, as the line drawing it found.
    virtual void setPosition(const Point& position, KRWPContainer* container, std::uint32_t partition) {}
    /// The place kept for the container's layout manager: its frame's origin by default, the zero
    /// point when it is not placed there.
    virtual Point positionInContainer(KRWPContainer* container) const { return frameInContainer(container).origin; }
    /// The container is about to leave its layout manager.
    virtual void containerWillBeRemoved(KRWPContainer* container) {}
    /// Forgets the places kept per layout manager: the text moved to another storage.
    virtual void allLayoutManagersRemoved() {}
    /// Whether the attachment is hidden from layout and drawing.
    virtual bool isHidden() const { return false; }
    /// The text a textual attachment (page numbers, footnote marks) shows at the character:
    /// its text equivalent by default.
    virtual QString stringWithContainer(KRWPContainer* container, std::uint32_t charIndex) const
    {
        return stringEquivalent();
    }
    /// Adds the attachment's links to the PDF being drawn, over the rectangle.
    virtual void drawPDFLinksInRect(const Rect& rect) {}
    /// Printing lays the text out again in another layout manager: the position kept for the
    /// first one is copied to the second; nothing where the attachment keeps none.
    virtual void clonePositionForPrinting(class KRWPLayoutManager* from, class KRWPLayoutManager* to) {}
    /// The same for the pieces of a split attachment; nothing in the base.
    virtual void clonePartitionsForPrinting(class KRWPLayoutManager* from, class KRWPLayoutManager* to) {}
    /// The storages of the texts inside the attachment, in order; empty when it holds none.
    virtual std::vector<Ref<KRWPStorage>> textStorages() const;
    /// Whether the attachment can take the comments out of what it holds, and doing so.
    virtual bool canRemoveAllAnnotations() const { return false; }
    virtual void removeAllAnnotations() {}
    /// Where find and replace can stand inside the attachment, in order.
    virtual std::vector<Ref<KRUSearchPosition>> searchPositions() const;
    /// What tracked-change text shows for the attachment; null when it shows nothing.
    virtual QString descriptionForChangeText() const { return QString(); }
    /// The document's text services; not retained.
    KRUTextServices* services() const { return m_services; }
    virtual void setServices(KRUTextServices* services) { m_services = services; }
    KRWPStorage* parentStorage() const { return m_parentStorage; }
    virtual void setParentStorage(KRWPStorage* storage) { m_parentStorage = storage; }
    virtual void didAddToStorage(KRWPStorage* storage) {}
    virtual void willRemoveFromStorage(KRWPStorage* storage) {}
    /// The storage's attachment table is going away.
    virtual void cleanup(KRWPStorage* storage) {}
    /// Whether the storage marks the attachment and sends it document messages.
    virtual bool doSendDocumentObjectLifeCycleMessages() const { return false; }

    // Layout in a line of text.
    /// The room the attachment takes in a line set in the font at the character, in the
    /// container (which may be none): by default its text equivalent's size in the font.
    virtual Size sizeWithFont(const Font* font, KRWPContainer* container, std::uint32_t charIndex) const;
    /// Asked before a line is set when layout wants attachments that hold text to lay it out
    /// first; nothing by default.
    virtual void layOutOwnText() {}

    // Layout beyond the line: pieces of an attachment split over containers, floating graphics
    // and the places attachments take once their container is laid out.
    /// Lays out the piece (partition) of a split attachment that starts at `*position` (in the
    /// attachment's own measure, 0 at its start) at the location in the container, within the
    /// maximum size: answers its size, moves `*position` to where the next piece starts and says
    /// in `*hasDataLeft` whether content remains for another piece. By default nothing is laid
    /// out: the zero size and no data left.
    virtual Size layoutPartitionAtIndex(std::uint32_t partition, float* position, Size* size, KRWPContainer* container,
                                        Point location, Size maxSize, bool* hasDataLeft,
                                        bool invalidateRemainingPartitions);
    /// The height of the heading part every piece repeats (a table's header rows), with the
    /// stroke around it when asked; 0 by default.
    virtual float headerHeightIncludingStroke(bool includingStroke) const { return 0; }
    /// The partition that starts at the position in the container, for a run that starts there:
    /// 0 by default.
    virtual std::uint32_t findPartitionIndexForPosition(float position, KRWPContainer* container) const { return 0; }
    /// Fits the attachment into the size in the container; nothing by default.
    virtual void scaleToMaximumSize(Size size, KRWPContainer* container) {}
    /// Whether the page holding the attachment must be laid out again now that it was placed.
    virtual bool needsRelayoutOfPage() const { return false; }
    /// Hidden attachments (floating graphics in outline mode) are not shown.
    virtual void setIsHidden(bool hidden) {}
    virtual void setPageIndex(std::uint32_t pageIndex) {}
    /// A place kept between laying out a line and placing the attachment after its container;
    /// a horizontal value that is not a number is reported and not kept.
    void setTempPosition(Point position);
    Point tempPosition() const { return m_tempPosition; }
    /// The area to redraw when the attachment's piece in the container changes: its frame by
    /// default.
    virtual Rect erasableBoundsInContainer(KRWPContainer* container, std::uint32_t partition) const
    {
        return frameInContainer(container);
    }
    /// The fields and tracked changes of the texts inside the attachment learn where they lie:
    /// each text's first layout manager updates them over the whole text for the page.
    virtual void updateSmartFieldsAndChangesForPartitionAtIndex(std::uint32_t partition, std::uint32_t pageIndex);


    // Archiving. An attachment writes its own element; the storage archiver places it on the
    // attachment's character.
    /// Whether the attachment is written at all; one that is not leaves its character out.
    virtual bool shouldBeArchived() const { return true; }
    /// A style that must be in the archive before the attachment's element; none by default.
    virtual KRSStyle* style() const { return nullptr; }
    /// Whether the attachment is written as attributes of its character's element only (page
    /// numbers, footnote marks and other small attachments).
    virtual bool archivesToXMLAttributes() const { return false; }
    virtual void encodeToXMLAttributesWithArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version) {}
    /// Reads what `encodeToXMLAttributesWithArchiver` wrote; false when the element says nothing
    /// usable.
    virtual bool initFromXMLAttributesWithUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node,
                                                     KRAVersion version)
    {
        return true;
    }
    /// Before a document is written for an older version: the attachment drops or converts what
    /// that version cannot hold.
    virtual void downgradePreprocessForArchiver(KRAXMLArchiver& archiver, KRAVersion version) {}
    /// Adds the texts a template localises that live outside text storages (drawable titles).
    virtual void addNonWPStorageLocalizableStringsToDictionary(MutableDictionary& dictionary) {}
    /// Told after reading that the attachment lies in tracked-changed text.
    virtual void postUnarchiveSetIsRedlined() {}
    /// Attachments holding tracked text take the manager's sessions for theirs; whether all of
    /// them exist there. An attachment without such text has nothing to sync.
    virtual bool syncChangeTrackingSessionsWithSessionManager(KRYChangeTrackingSessionManager& manager) { return true; }
    /// The form the storage archiver calls; attachments that need nothing of it write as any
    /// object.
    virtual void encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version,
                                       KRWPStorageArchiver* storageArchiver)
    {
        encodeWithXMLArchiver(archiver, node, version);
    }
    void encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version) override {}
    Ref<Object> initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version) override
    {
        return Ref<Object>::retain(this);
    }

protected:
    KRWPAttachment() = default;
    ~KRWPAttachment() override = default;

private:
    KRWPStorage* m_parentStorage = nullptr;
    KRUTextServices* m_services = nullptr;
    Point m_tempPosition;
};

#pragma once

#include "KRAVersion.h"

#include "KRAXMLCoding.h"

#include "KRUDocumentObject.h"

#include "AffineTransform.h"
#include "Geometry.h"
#include "Object.h"
#include "Range.h"

#include <QString>

#include <cstdint>

class Dictionary;
class KRAXMLArchiver;
class KRRCanvas;
class KRWPBaseSelection;
class KRSStyle;
class KRSStylesheet;
class KRUPointerKeyDictionary;
class KRWPContainer;
class KRWPController;
class KRWPFrameDelegate;
class KRWPLayoutManager;
class KRWPLayoutStyle;
class KRWPStorage;

/// A text box: one container of a layout manager's chain with the layout style the box's text
/// is laid out with.
///
/// A frame made with `create` owns its text: a new empty storage with its editing controller and
/// a layout manager whose one container is the frame's. Such a frame has a size, a minimum size,
/// a transform into its owner's space and auto-size flags (bit 1 grows and bit 2 shrinks it
/// vertically, 4 and 8 horizontally), and tells its delegate before and after it resizes and
/// lays out.
class KRWPFrame : public Object, public KRUDocumentObject, public KRAXMLCoding {
    TV_OBJECT(KRWPFrame)
public:
    /// A frame with its own container; the layout manager is not retained.
    static Ref<KRWPFrame> make(KRWPLayoutManager* layoutManager = nullptr, KRWPLayoutStyle* layoutStyle = nullptr);
    /// A frame with a new empty storage of the kind over the layout style's stylesheet, its
    /// controller and its own layout manager (no text without a stylesheet). Layout starts
    /// disabled.
    static Ref<KRWPFrame> create(KRWPLayoutStyle* layoutStyle, KRSStyle* paragraphStyle, int storageKind);
    /// The same with the stylesheet's default layout style for a text box's storage.
    static Ref<KRWPFrame> createWithStylesheet(KRSStylesheet* stylesheet);

    KRWPContainer* container() const { return m_container.get(); }
    virtual KRWPLayoutManager* layoutManager() const { return m_layoutManager; }
    void setLayoutManager(KRWPLayoutManager* layoutManager) { m_layoutManager = layoutManager; }
    KRWPLayoutStyle* layoutStyle() const { return m_layoutStyle.get(); }
    /// The storage whose text the frame shows: its layout manager's; none without one.
    KRWPStorage* storage() const;
    /// The storage's editing controller; none without a storage.
    KRWPController* controller() const;
    /// Tells the delegate of the change.
    void setLayoutStyle(KRWPLayoutStyle* layoutStyle);
    /// The paragraph style new text starts with.
    KRSStyle* paragraphStyle() const { return m_paragraphStyle.get(); }

    /// The layout manager's override layout style when it has one, else the frame's own. A frame
    /// without either is a programming error and answers none.
    KRWPLayoutStyle* getLayoutStyle() const;
    /// The frame's characters; for the last frame of its chain, up to the end of the storage.
    Range rangeIncludingTextPastLastFrame() const;
    /// The storage's paragraphs; 0 and an empty range without a storage.
    std::uint32_t paragraphCount() const;
    Range paragraphRangeAtParIndex(std::uint32_t index) const;

    // Chains. Frames link into a doubly linked list whose text runs from frame to frame: every
    // frame of a chain shows the head's storage through the head's layout manager, each frame's
    // container after those of the frames before it. Links are not owned. An orphaned frame stays
    // in its chain but shows no text: the logical links and walks pass over it.
    /// The owner's record that the frame may be chained; the link operations do not test it.
    bool isLinkable() const noexcept { return m_isLinkable; }
    /// Changing it on a frame with links is reported and done all the same.
    void setIsLinkable(bool linkable);
    /// The neighbours as stored, orphans included.
    KRWPFrame* previousPhysicalLink() const noexcept { return m_previousLink; }
    KRWPFrame* nextPhysicalLink() const noexcept { return m_nextLink; }
    /// The nearest neighbours that are not orphaned; none at the ends.
    KRWPFrame* previousLink() const;
    KRWPFrame* nextLink() const;
    /// The first frame of the chain that is not orphaned (this one when unlinked); none, after a
    /// report, for links that run in a circle anywhere along the walk.
    KRWPFrame* head() const;
    /// The last frame of the chain that is not orphaned; none, after a report, for links that
    /// run in a circle.
    KRWPFrame* tail() const;
    /// The last frame along the stored next links, orphans included; none for a circle.
    KRWPFrame* pPhysicalTail() const;
    /// Links the other frame, with the chain it heads, into this frame's chain: before this frame
    /// or after it. Without combining, the other frame's text is dropped and it shows this
    /// chain's. Combining while moving sections makes the whole chain show the other text (this
    /// chain's is dropped). Combining with `linkingChains` puts the other text whole at the start
    /// (before) or the end (after) of this chain's; combining without it does the same with a
    /// copy of it and, after, starts it on a new line unless this chain's text already ends in a
    /// break. A frame of this chain (this one included) is reported and changes nothing.
    void addLink(KRWPFrame* other, bool before, bool combiningText, bool linkingChains, bool movingSections = false);
    /// Cuts the chain before this frame or after it; the part cut off gets `newStorage` when
    /// given, else a new empty storage; this frame's part keeps the text. Nothing to cut is
    /// reported and changes nothing.
    void unlinkBefore(bool before, KRWPStorage* newStorage = nullptr);
    /// Cuts the chain and splits its text at the index: the earlier part keeps the text before
    /// it, the later part gets the rest on a storage of its own (`newStorage` when given, taken
    /// as holding that rest already).
    void unlinkBefore(bool before, std::uint32_t choppingTextAtCharIndex, KRWPStorage* newStorage);
    /// Takes this frame out of its chain, joining its neighbours; the neighbours keep the text,
    /// this frame gets a new empty storage. `unlinkBoth` counts the neighbours that are not
    /// orphaned, `unlinkBothPhysical` the stored ones.
    void unlinkBoth();
    void unlinkBothPhysical();
    /// Joins the two stored neighbours directly and clears this frame's links; storage and
    /// containers are left as they are.
    void killLinks();
    /// Exchanges the places of two frames of one chain (neighbours included). A frame of another
    /// chain is reported and changes nothing.
    void swapFrame(KRWPFrame* other);
    bool isOrphaned() const noexcept { return m_isOrphaned; }
    /// Enters or leaves the orphan state: the chain's containers are rebuilt without this
    /// frame's, its head becomes the chain-wide delegate, and the storage shows tracked changes
    /// only while the frame is not orphaned.
    void setIsOrphaned(bool orphaned);
    void clearOwningOrphan() {}
    /// Redraws every container of the chain and rebuilds them in chain order.
    void resetAllContainersForLinkedFrames();
    /// Logs the physical chain, one line per frame, this one marked.
    void debugDumpLinkedFrames() const;
    static bool unitTestLinkedFrames() { return true; }
    /// Lays the whole chain's text out through every frame of it, from the head. Answers whether
    /// the pass ran (not while the head's layout is disabled).
    bool layoutAllLinkedFramesWithFlags(std::uint32_t flags);
    /// The characters the frame's container shows.
    Range range() const;

    // Placement in the owner's space.
    Size size() const { return m_size; }
    virtual void setSize(Size size) { m_size = size; }
    Size minimumSize() const { return m_minimumSize; }
    void setMinimumSize(Size size) { m_minimumSize = size; }
    const AffineTransform& transform() const { return m_transform; }
    void setTransform(const AffineTransform& transform) { m_transform = transform; }
    std::uint32_t autoSizeFlags() const { return m_autoSizeFlags; }
    void setAutoSizeFlags(std::uint32_t flags) { m_autoSizeFlags = flags; }

    // Owners.
    /// Not retained.
    KRWPFrameDelegate* delegate() const { return m_delegate; }
    void setDelegate(KRWPFrameDelegate* delegate) { m_delegate = delegate; }
    /// Not retained.
    Object* owner() const { return m_owner; }
    void setOwner(Object* owner) { m_owner = owner; }

    // Layout.
    bool isLayoutDisabled() const { return m_layoutDisabled; }
    void setDisableLayout(bool disable) { m_layoutDisabled = disable; }
    bool drawsEditingFrame() const { return m_drawsEditingFrame; }
    void setDrawsEditingFrame(bool draws) { m_drawsEditingFrame = draws; }
    /// With layout enabled, lays the text out when the frame needs it: it was laid out before,
    /// flag 0x100 forces it, its storage holds text, or the first paragraph has a fill to show;
    /// the frame's container then takes the frame's size and its lines. The pass runs between
    /// the delegate's will and did calls, also when only flag 1 asks for it. Answers whether it
    /// ran.
    virtual bool layoutWithFlags(std::uint32_t flags);
    /// Whether the text did not fit: no frame follows this one and the text does not reach the
    /// end of the storage, or a container of the frame is overfull or has text left over.
    bool isOverfull() const;
    /// Whether the text has been laid out.
    bool hasBeenLaidOut() const { return m_laidOut; }

    // Drawing.
    /// Each of the frame's containers draws the rectangle (container coordinates) into the
    /// current graphics context with the selection limit, canvas and drawing flags.
    void drawRect(const Rect& rect, KRWPBaseSelection* limitSelection, KRRCanvas* canvas, std::uint32_t drawingFlags);
    /// The size the laid-out text takes, as the last layout measured it.
    Size boundingTextSize(std::uint32_t flags) const { return m_textSize; }
    /// The layout measured the text at `textSize` (padding included): the frame keeps the
    /// measure and, on the axes its auto-size flags let change that way, asks the delegate to
    /// take that size (never below the minimum size), resizes and tells the delegate. Answers
    /// whether the size changed.
    bool textDidNeedSize(Size textSize, int alignment);

    // Document membership: one frame of a chain passes it on to the shared storage.
    void willBeAddedToDocument(Object* document, Object* context) override;
    void wasAddedToDocument(Object* document, Object* context) override;
    void willBeRemovedFromDocument(Object* document) override;
    void wasRemovedFromDocument(Object* document) override;
    void adoptStylesheet(KRSStylesheet* stylesheet, KRUPointerKeyDictionary* styleMap);
    void downgradePreprocessForArchiver(KRAXMLArchiver& archiver, KRAVersion version);

    // The archive: a frame writes into its owner's element, the "layoutstyle" attribute (for
    // documents from 70000000000 on) and a "text-storage" child with its text.
    void encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version) override;
    /// Reads the text from the owner's element ("text-storage", "frame-text", or the element
    /// itself in the oldest form); nothing without a text. A missing layout style is logged and
    /// replaced by the stylesheet's default.
    Ref<Object> initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version) override;

protected:
    KRWPFrame();
    ~KRWPFrame() override;

private:
    // Chains.
    void pSetLink(KRWPFrame* frame, bool before);
    void pPrivateAddLink(KRWPFrame* other, bool before);
    /// The first frame along the stored previous links; none for a circle.
    KRWPFrame* pPhysicalHead() const;
    /// Gives every frame of the chain from the head the storage and layout manager, the
    /// containers in chain order; orphans keep theirs off the manager.
    void pRebuildChainContainers(const Ref<KRWPStorage>& storage, const Ref<KRWPLayoutManager>& manager);
    /// The same with this frame's storage and layout manager.
    void pRebuildChainContainers();
    /// The chain headed by `head` with the given storage, or a new empty one of this frame's kind.
    void pGiveChainNewStorage(KRWPFrame* head, KRWPStorage* storage);
    /// The layout manager's and the controller's delegate become the chain head.
    void pResetChainWideDelegates();
    void pPrivateDidChangeLinks();
    void pUnlinkBoth(KRWPFrame* previous, KRWPFrame* next);
    void pUnlinkBefore(bool before, bool choppingText, std::uint32_t index, KRWPStorage* newStorage);
    /// Moves the text from the index on into the target frame's storage, at its start, or
    /// deletes it without a target.
    void pMoveTextAfterSplitPoint(std::uint32_t index, KRWPFrame* target);
    /// Reports the frame's container as changed over the frame's bounds; the second does it for
    /// every frame of the chain.
    void pInvalidateAllContainers();
    void pInvalidateAllContainersForLinkedFrames();
    /// Whether a frame of the chain carries the storage into (or out of) the document.
    bool pChainHasOwner(bool forAdding) const;
    /// A text that a chain part takes up joins the document the part is in; one that no frame
    /// shows any more leaves it.
    static void pMoveTextBetweenDocuments(KRWPStorage* joining, KRWPStorage* leaving, Object* document);

    Ref<KRWPContainer> m_container;
    KRWPLayoutManager* m_layoutManager = nullptr;
    Ref<KRWPLayoutStyle> m_layoutStyle;
    Ref<KRSStyle> m_paragraphStyle;
    // Only for frames that own their text.
    Ref<KRWPStorage> m_ownedStorage;
    Ref<KRWPLayoutManager> m_ownedLayoutManager;
    KRWPFrameDelegate* m_delegate = nullptr;
    Object* m_owner = nullptr;
    Size m_size;
    Size m_minimumSize;
    Size m_textSize;
    AffineTransform m_transform;
    std::uint32_t m_autoSizeFlags = 0;
    bool m_layoutDisabled = false;
    bool m_drawsEditingFrame = true;
    bool m_laidOut = false;
    bool m_isLinkable = false;
    bool m_isRemoving = false;
    bool m_ownsStorageForAdding = false;
    bool m_ownsStorageForRemoval = false;
    KRWPFrame* m_previousLink = nullptr;
    KRWPFrame* m_nextLink = nullptr;
    bool m_isOrphaned = false;
};

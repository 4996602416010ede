#pragma once

#include "KRAVersion.h"

#include "KRAXMLCoding.h"

#include "KRUDocumentObject.h"

#include "KRWPContainer.h"
#include "KRWPControllerDelegate.h"
#include "KRWPLayoutManager.h"

#include "AffineTransform.h"
#include "Geometry.h"
#include "Object.h"
#include "Range.h"

#include <QString>

#include <cstdint>
#include <vector>

class Array;
class Dictionary;
class KRAXMLArchiver;
class KRRCanvas;
class KRWPBaseSelection;
class KRSStyle;
class KRSStylesheet;
class KRUPointerKeyDictionary;
class KRUTextServices;
class KRWPAttachment;
class KRWPContainer;
class KRWPController;
class KRWPFrameDelegate;
class KRWPFrameOwner;
class KRWPFrameTextInputConsumer;
class Event;
class MutableDictionary;
class KRWPLayoutManager;
class KRWPLayoutStyle;
class KRWPSelection;
class KRWPUndoController;
class KRWPStorage;

/// A text box: the containers of a layout manager's chain, one per column of the layout style
/// the box's text is laid out with, placed inside the style's padding.
///
/// A frame made with `create` owns its text: a new empty storage with its editing controller and
/// a layout manager the controller makes. Such a frame has a size within a minimum and a maximum,
/// a transform into its owner's space and auto-size flags (bit 1 grows and bit 2 shrinks it
/// vertically, 4 and 8 horizontally), answers its containers, layout manager and controller, and
/// tells its delegate before and after it resizes, lays out and is edited. The chain head is the
/// delegate of the layout manager and the controller.
class KRWPFrame : public Object,
                  public KRUDocumentObject,
                  public KRAXMLCoding,
                  public KRWPContainerDelegate,
                  public KRWPControllerDelegate,
                  public KRWPLayoutManagerDelegate {
    TV_OBJECT(KRWPFrame)
public:
    /// A frame with its own container; the layout manager is not retained.
    static Ref<KRWPFrame> make(KRWPLayoutManager* layoutManager = nullptr, KRWPLayoutStyle* layoutStyle = nullptr);
    /// A frame with a new empty storage of the kind over the layout style's stylesheet, its
    /// controller and its own layout manager (no text without a stylesheet). Layout starts
    /// disabled.
    static Ref<KRWPFrame> create(KRWPLayoutStyle* layoutStyle, KRSStyle* paragraphStyle, int storageKind);
    /// The same with the stylesheet's default layout style; none, after a log, without a
    /// stylesheet.
    static Ref<KRWPFrame> createWithStylesheet(KRSStylesheet* stylesheet, int storageKind = 3);
    /// A frame showing the storage through the layout manager, after the frame of its last
    /// container, which it is linked to; through a new layout manager without one.
    static Ref<KRWPFrame> createWithStorage(KRWPStorage* storage, KRWPLayoutManager* layoutManager = nullptr);

    /// The first column's container; none without containers.
    KRWPContainer* container() const { return m_containerArray.empty() ? nullptr : m_containerArray.front().get(); }
    /// One container per column of the layout style in force, in column order.
    const std::vector<Ref<KRWPContainer>>& containers() const { return m_containerArray; }
    virtual KRWPLayoutManager* layoutManager() const { return m_layoutManager; }
    void setLayoutManager(KRWPLayoutManager* layoutManager) { m_layoutManager = layoutManager; }
    KRWPLayoutStyle* layoutStyle() const { return m_layoutStyle.get(); }
    /// The storage whose text the frame shows: its layout manager's; none without one.
    KRWPStorage* storage() const;
    /// The storage's editing controller; none without a storage.
    KRWPController* controller() const;
    /// The frame and its chain show the storage (with the services given to its controller)
    /// through its controller's first layout manager.
    void setStorage(KRWPStorage* storage, KRUTextServices* services = nullptr);
    /// Tells the delegate of the change.
    void setLayoutStyle(KRWPLayoutStyle* layoutStyle);
    /// The paragraph style new text starts with.
    KRSStyle* paragraphStyle() const { return m_paragraphStyle.get(); }

    /// The layout manager's override layout style when it has one, else the frame's own. A frame
    /// without either is a programming error and answers none.
    KRWPLayoutStyle* getLayoutStyle() const;
    /// The frame's characters; for the last frame of its chain, up to the end of the storage.
    Range rangeIncludingTextPastLastFrame() const;
    /// The storage's paragraphs, whether laid out yet or not; 0 and an empty range without a
    /// storage.
    std::uint32_t paragraphCount() const;
    Range paragraphRangeAtParIndex(std::uint32_t index) const;
    /// The first paragraph of the range and how many paragraph starts lie past it up to the
    /// range's end.
    Range paragraphsInRange(Range range) const;

    // Geometry. Rectangles are in the frame's coordinates (origin at its top-left corner, y
    // down): the containers' answers joined, the result's origin moved through the frame's
    // transform, the size kept.
    /// (0, 0, width, height).
    Rect bounds() const;
    /// The bounds joined with everything each container may paint (the flags as the
    /// container's `erasableBounds` takes them), and with each container's text shadows.
    Rect erasableBounds(std::uint32_t flags) const;
    Rect shadowBounds() const;
    /// What a selection of the range covers in each container, with anchored drawables when asked.
    Rect rectForRange(Range range, bool includeAnchoredShapes) const;
    /// The ink of the glyphs of the lines the range touches, with list labels when asked.
    Rect glyphRectForLineRange(Range range, bool includingLabel) const;
    /// The paragraph bands of the range, as wide as the paragraph fill; a part that starts a
    /// container reaches the fill's top, one that ends it (or ends just before its final break)
    /// the container's bottom.
    Rect paragraphRectForRange(Range range) const;
    /// The list label of the line holding the index in the first container whose range holds
    /// it; the zero rectangle, not moved, when none does.
    Rect labelRectForCharIndex(std::uint32_t index) const;
    /// The baseline of the line holding the index; 0 when its container has no lines.
    float baselineOfLineAtCharIndex(std::uint32_t index) const;
    /// How many characters the glyph at the index shows; 1 when its container has no lines.
    std::uint32_t charCountOfGlyphAtCharIndex(std::uint32_t index) const;
    /// Whether a list label starts at the index, on the first of the empty lines there.
    bool hasLabelAtLocation(std::uint32_t index) const;
    /// The container holding the point, or else the nearest (an earlier one wins a tie), with
    /// its distance (0 inside, infinity and none without containers).
    KRWPContainer* findClosestContainerForPoint(Point point, float* outContainerDistance = nullptr) const;
    /// The attachments every container shows, in container order; empty when there are none.
    std::vector<Ref<KRWPAttachment>> containedAttachmentsSelectedOnly(bool selectedOnly) const;
    /// Hides the parentheses of the single container's text: their glyphs become the deleted
    /// glyph and keep their place, so they show as blank space. Nothing is laid out again. A
    /// frame with more containers is reported, and only the first one's characters change.
    void replaceParenGlyphsWithSpaceGlyphs();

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
    const AffineTransform& transform() const { return m_transform; }
    void setTransform(const AffineTransform& transform) { m_transform = transform; }

    // Sizing: the frame's size within its limits, the padding of its layout style, and the
    // containers placed column by column inside it.
    Size size() const { return m_size; }
    /// Stores the size raised to the minimum and lowered to the maximum (`privateValidateSize`)
    /// and places the containers again; an unchanged size does nothing.
    virtual void setSize(Size size);
    Size minimumSize() const { return m_minimumSize; }
    void setMinimumSize(Size size) { m_minimumSize = size; }
    /// 0 in a dimension, or a value not above the minimum, sets no limit there.
    Size maximumSize() const { return m_maximumSize; }
    void setMaximumSize(Size size) { m_maximumSize = size; }
    /// Added to the padding on every side.
    Size additionalContainerInset() const { return m_additionalContainerInset; }
    void setAdditionalContainerInset(Size inset) { m_additionalContainerInset = inset; }
    /// The stored flags (1 grow and 2 shrink height, 4 grow and 8 shrink width), or 0 while the
    /// layout style in force has two or more columns.
    std::uint32_t autoSizeFlags() const;
    /// Stores the flags and gives them to every container (0 with two or more columns).
    void setAutoSizeFlags(std::uint32_t flags);
    /// The horizontal and vertical padding of the layout style's insets: never leaving less than
    /// 18 points of text width or 4 of text height in a direction the frame does not grow in
    /// (or all of it in a smaller frame); while `resizing`, a growing direction is not padded
    /// down. The additional container inset is added.
    Size calculatePadding(bool resizing) const;
    /// The size raised to the minimum and lowered to the maximum.
    Size privateValidateSize(Size size) const;
    /// Places the columns inside the padding, left to right; rebuilds the chain's containers
    /// first when asked to and the controller has no text services.
    void privateFixContainerBoundsWithFixContainers(bool fixContainers);
    /// A table cell takes the taller height without a layout: its lines move down for a middle
    /// or bottom vertical alignment.
    void growHeightWithoutLayout(float height);
    /// The width less the left and right insets of the layout style's padding.
    float widthWithoutLayoutInset() const;

    // Owners.
    /// Not retained.
    KRWPFrameDelegate* delegate() const { return m_delegate; }
    void setDelegate(KRWPFrameDelegate* delegate) { m_delegate = delegate; }
    /// Not retained. Its questions are asked when it answers `KRWPFrameOwner`.
    Object* owner() const { return m_owner; }
    void setOwner(Object* owner) { m_owner = owner; }
    /// Not retained; gets editing commands before the controller.
    KRWPFrameTextInputConsumer* textInputConsumer() const { return m_textInputConsumer; }
    void setTextInputConsumer(KRWPFrameTextInputConsumer* consumer) { m_textInputConsumer = consumer; }
    /// The owner's drawable when it names one, else the owner.
    Object* drawableOwner() const;
    /// The outermost container of the drawable owner, when it has one, else that owner.
    Object* topmostDrawableOwner() const;
    /// The first page is 1; 0x7FFFFFFF when neither owner nor rendering rep knows.
    std::uint32_t physicalPageNumber() const;
    /// Not retained.
    Object* renderingRep() const { return m_renderingRep; }
    void setRenderingRep(Object* rep) { m_renderingRep = rep; }
    bool interactive() const { return m_interactive; }
    void setInteractive(bool interactive) { m_interactive = interactive; }
    bool shouldInspectFrameRange() const { return m_shouldInspectFrameRange; }
    void setShouldInspectFrameRange(bool flag) { m_shouldInspectFrameRange = flag; }
    /// Column and row of a table cell; 0xFFFF and 0xFFFF for a frame that is no cell.
    struct CellID {
        std::uint16_t column = 0xFFFF;
        std::uint16_t row = 0xFFFF;
        bool operator==(const CellID&) const = default;
    };
    CellID cellID() const { return m_cellID; }
    void setCellID(CellID cellID) { m_cellID = cellID; }
    /// Free values of callers; none for a key never set.
    Object* objectForKey(const QString& key) const;
    void setObject(Object* object, const QString& key);
    void removeObjectForKey(const QString& key);
    /// The same object, or a frame with the same storage, linkable flag, stored editable flag
    /// and layout style.
    bool isEqual(const Object* other) const override;
    std::size_t hash() const override;
    /// Lets go of the controller and layout manager where they point at this frame; an orphaned
    /// frame leaves its chain.
    void cleanup();

    // Answers to the containers.
    Size willResizeContainer(KRWPContainer* container, Size newSize, unsigned alignment) override;
    void didResizeContainer(KRWPContainer* container, Size newSize, unsigned alignment) override;
    void didInvalidateContainer(KRWPContainer* container, const Rect& changedRect) override;
    bool respondsToAngleForContainer() const override { return true; }
    float angleForContainer(KRWPContainer* container) override;
    /// The owner's outline in frame coordinates; none when it has none.
    BezierPath* interiorWrapPathForContainer(KRWPContainer* container) override;
    std::uint32_t pageNumberForContainer(KRWPContainer* container) override;
    std::uint32_t totalPagesForContainer(KRWPContainer* container) const;
    Size maxSizeScaleFactorForAttachmentsInContainer(KRWPContainer* container) const;
    bool isContainerInteractive(KRWPContainer* container) const { return m_interactive; }
    // Answers to the layout manager.
    void willLayoutText(KRWPLayoutManager* layoutManager) override;
    void didLayoutText(KRWPLayoutManager* layoutManager) override;

    // Editing: the frame answers its controller from its own state or its delegate's.
    /// The stored flag, compared by `isEqual`; the effective answer is `isEditable`.
    bool editable() const { return m_editable; }
    void setEditable(bool editable) { m_editable = editable; }
    /// The delegate's `frameIsEditable`, else the opposite of its locked state, else true; the
    /// override lock makes a false answer true unless the delegate reports itself locked.
    bool isEditable() const;
    bool isLocked() const { return !isEditable(); }
    bool isUserModifiable() const { return isEditable(); }
    bool overrideLock() const { return m_overrideLock; }
    /// The delegate's flags, else 951 when editable and 0 when not; 0x40 is added when the user
    /// default "kKRWPHideEmptyBullets" was on at the first call.
    std::uint32_t interactionFlags() const;
    /// Forgets the default read at the first `interactionFlags`, so that the next call reads it
    /// again. Tests only.
    static void forgetHideEmptyBulletsDefault();
    /// The interaction flags offer shrinking (0x1000) and the layout style does not shrink.
    bool autoShrinksTextToFit() const;
    /// Lays the frame out once if it never was, tells the delegate it activated, then posts
    /// "KRWPFrameWantsToBeginEditingNotification".
    void beginEditing();
    /// Tells the delegate it deactivated, then posts "KRWPFrameWantsToEndEditingNotification".
    void endEditing();

    // The controller's operations, carried out by the storage's controller; nothing, none or
    // zero without one.
    KRWPSelection* selection() const;
    void selectRange(Range range);
    std::uint32_t insertionCharIndex() const;
    void moveInsertionCharIndex(std::uint32_t index, std::uint32_t flags);
    bool isActive() const;
    KRWPUndoController* undoController() const;
    void setDisplaysInstructionalText(bool flag);

    // Answers to the controller and the objects working with it, each passed to the delegate
    // with a fixed answer when the delegate has none.
    bool supportsMultipleColumns();
    void didBeginEditing();
    void didEndEditingForRange(Range range, std::int32_t delta);
    /// The text input consumer's answer; false without one.
    bool doCommandBySelector(Selector command, Object* sender);
    bool keyDownNeedsSpecialHandling(Event* event);
    bool willDoKeyDownSpecialHandling() const;
    void performKeyDownSpecialHandling(Event* event);
    bool shouldProcessKeyEventsIndividually();
    bool avoidResettingListLevelOnParagraphChange();
    void didChangeParagraphStyleForAllText();
    bool wantsListRulerMarkers();
    std::uint32_t minimumListLevelRulerMarker();
    bool canAutoChange();
    bool keyboardNavigationWillExitContainer(KRWPContainer* container, int direction, Event* event);
    /// True for any controller but the frame's own, without asking the delegate.
    bool allowAutoListEndForController(KRWPController* controller);
    bool didHandleMouseDown(Event* event);
    void didKeyDown(Event* event);
    void didAutoComplete();
    Ref<Array> completionsForString(const QString& string, Point point);
    bool needsLayoutForUndo();
    void frameRepDidBeginEditingOnFrame();
    void frameRepDidEndEditingOnFrame();
    void willAcceptDropWithDropInfo(Object* dropInfo);
    void didAcceptDropWithDropInfo(Object* dropInfo);
    void didRemoveTextForDragWithDropInfo(Object* dropInfo);
    void draggingEnteredContainer(KRWPContainer* container, Object* dropInfo);
    void draggingExitedContainer(KRWPContainer* container);
    void dragCompleted(KRWPContainer* container);
    void updateAfterDrop(Object* dropInfo, KRWPContainer* container, bool wasMoveFromInline);
    Object* hyperlinkCharacterStyle(Object* argument);
    void frameDidSearchEngineReplace();
    bool frameShouldAllowSearchEngineReplace();
    bool canExtendSelectionForMouseDragInContainer(KRWPContainer* container, Event* event);
    bool canExtendSelectionForMouseUpInContainer(KRWPContainer* container, Event* event);
    /// False also without a delegate.
    bool shouldSuppressHighlightInContainer(KRWPContainer* container);
    bool shouldConstrainInputMarkInContainer(KRWPContainer* container);
    /// Whether the text being dragged is the controller's own.
    bool isDragSource() const;
    // KRWPControllerDelegate
    unsigned disallowedElementKindsForController(KRWPController* controller) const override;
    bool shouldAllowMoreNestedTextForController(KRWPController* controller) const override;
    bool controllerIsLocked(KRWPController* controller) const override;
    void pWillUndoRedo() override;
    void pDidUndoRedo() override;
    bool respondsToSetOverrideLock() const override { return true; }
    void pSetOverrideLock(bool locked) override { m_overrideLock = locked; }
    bool keyboardNavigationWillExitContainer(KRWPController* controller, KRWPContainer* container,
                                             int direction) override;

    // Layout.
    /// The controller's setting, shared by the frames of a chain; a bare frame keeps its own.
    bool isLayoutDisabled() const;
    void setDisableLayout(bool disable);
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
    /// Lays the frame out with force (0x100) when it never was.
    void forceFirstLayoutIfNecessary();
    /// The floating graphics' characters of the containers, as `range` does for text.
    Range anchoredRange() const;
    /// The first container's start; the storage length without containers.
    std::uint32_t startCharIndex() const;
    /// Builds one container per column of the layout style in force, after the containers of
    /// the nearest earlier frame of the chain, in place of the frame's old ones.
    void privateSetUpContainers();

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
    /// The storage adopts the stylesheet once per chain, through the first frame; the layout
    /// style becomes the map's entry for it.
    void adoptStylesheet(KRSStylesheet* stylesheet, KRUPointerKeyDictionary* styleMap);
    /// Maps the layout style in force and the text's styles into the stylesheet.
    Ref<KRUPointerKeyDictionary> mapFrameTextStyles(KRSStylesheet* stylesheet, KRUPointerKeyDictionary* map);
    /// Sets the style as one undoable edit of the text; nothing for none or the same style.
    void undoableSetLayoutStyle(KRWPLayoutStyle* layoutStyle);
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
    /// A new layout manager from the storage's controller, which owns it; the frames of a chain
    /// hold it too, so that it outlives a storage they let go of.
    static Ref<KRWPLayoutManager> pCreateLayoutManager(KRWPStorage* storage);
    /// A frame with a new storage of the kind on the stylesheet (a bare frame without one).
    static Ref<KRWPFrame> pCreate(KRSStylesheet* stylesheet, KRWPLayoutStyle* layoutStyle, KRSStyle* paragraphStyle,
                                  int storageKind);
    /// Holds the storage, counted among the storage's frames.
    void pHoldStorage(KRWPStorage* storage);
    /// Attaches the storage: the old one leaves the document when this was its last frame, the
    /// new one joins it when this is its first, it gets a controller when it has none, and the
    /// chain head becomes the controller's delegate.
    void privateSetStorage(KRWPStorage* storage, bool forUIElement, bool withBackgroundTasks,
                           KRUTextServices* services);
    /// Holds the style, counting its use while the frame has it.
    void pTakeLayoutStyle(KRWPLayoutStyle* layoutStyle);
    /// The chain head becomes the delegate of the layout manager and of the controller.
    void pBecomeChainDelegate();
    /// `getLayoutStyle` without its report; none when the frame has no style.
    KRWPLayoutStyle* pLayoutStyleInForce() const;
    Range pRangeOfContainers(bool anchored) const;
    KRWPFrameOwner* pOwner() const;

    // Chains.
    void pSetLink(KRWPFrame* frame, bool before);
    void pPrivateAddLink(KRWPFrame* other, bool before);
    /// The first frame along the stored previous links; none for a circle.
    KRWPFrame* pPhysicalHead() const;
    /// Gives every frame of the chain from the head the storage and layout manager, the
    /// containers in chain order; orphans keep theirs off the manager.
    void pRebuildChainContainers(const Ref<KRWPStorage>& storage, const Ref<KRWPLayoutManager>& manager);
    /// The same with this frame's storage and the layout manager the chain shares.
    void pRebuildChainContainers();
    /// The chain headed by `head` with the given storage, or a new empty one of this frame's kind.
    void pGiveChainNewStorage(KRWPFrame* head, KRWPStorage* storage);
    void pPrivateDidChangeLinks();
    void pUnlinkBoth(KRWPFrame* previous, KRWPFrame* next);
    void pUnlinkBefore(bool before, bool choppingText, std::uint32_t index, KRWPStorage* newStorage);
    /// Moves the text from the index on into the target frame's storage, at its start, or
    /// deletes it without a target.
    void pMoveTextAfterSplitPoint(std::uint32_t index, KRWPFrame* target);
    /// Reports the frame's containers as changed over the frame's bounds; the second does it for
    /// every frame of the chain.
    void pInvalidateAllContainers();
    void pInvalidateAllContainersForLinkedFrames();
    /// Whether a frame of the chain carries the storage into (or out of) the document.
    bool pChainHasOwner(bool forAdding) const;
    /// A text that a chain part takes up joins the document the part is in; one that no frame
    /// shows any more leaves it.
    static void pMoveTextBetweenDocuments(KRWPStorage* joining, KRWPStorage* leaving, Object* document);

    std::vector<Ref<KRWPContainer>> m_containerArray;
    KRWPLayoutManager* m_layoutManager = nullptr;
    Ref<KRWPLayoutStyle> m_layoutStyle;
    Ref<KRSStyle> m_paragraphStyle;
    // Only for frames that own their text.
    Ref<KRWPStorage> m_ownedStorage;
    Ref<KRWPLayoutManager> m_ownedLayoutManager;
    KRWPFrameDelegate* m_delegate = nullptr;
    Object* m_owner = nullptr;
    KRWPFrameTextInputConsumer* m_textInputConsumer = nullptr;
    Object* m_renderingRep = nullptr;
    Ref<MutableDictionary> m_frameData;
    Ref<BezierPath> m_interiorWrapPath;
    Size m_size;
    Size m_minimumSize;
    Size m_maximumSize;
    Size m_additionalContainerInset;
    CellID m_cellID;
    bool m_editable = true;
    bool m_interactive = true;
    bool m_shouldInspectFrameRange = false;
    bool m_overrideLock = false;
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

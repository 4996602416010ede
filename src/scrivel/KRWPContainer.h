#pragma once

#include "Geometry.h"
#include "Object.h"
#include "Range.h"

#include <cstdint>
#include <vector>

struct AffineTransform;
class BezierPath;
class KRRCanvas;
class KRWPAttachment;
class KRWPBaseSelection;
class KRWPContainer;
class KRUDropInfo;
class KRWPContainerHint;
class KRWPController;
class KRWPFrame;
class KRWPLayoutManager;
class KRWPLineFragment;
class KRWPListLabel;
class KRWPAttachment;
class KRWPSelection;
class KRWPSmartField;
class KRWPStorage;
struct KRWPDrawingState;

/// One change bar: its rectangle in the container's coordinates and whether its change is a
/// format change.
struct KRWPChangeBarInfo {
    Rect rect;
    char isFormat = 0;

    bool operator==(const KRWPChangeBarInfo&) const = default;
};

/// What a container tells the object that shows it (a text frame). Every call has a default that
/// does nothing, so a delegate answers only what it cares about.
class KRWPContainerDelegate {
public:
    virtual void willLayoutContainer(KRWPContainer* container) {}
    virtual void didLayoutContainer(KRWPContainer* container) {}
    /// The size the container may take; the asked size by default.
    virtual Size willResizeContainer(KRWPContainer* container, Size newSize, unsigned alignment) { return newSize; }
    virtual void didResizeContainer(KRWPContainer* container, Size newSize, unsigned alignment) {}
    /// The part of the container (in its coordinates) that must be drawn again.
    virtual void didInvalidateContainer(KRWPContainer* container, const Rect& changedRect) {}
    /// Whether the delegate answers `containerNeedsDisplayInBorder`.
    virtual bool respondsToContainerNeedsDisplayInBorder() const { return false; }
    /// The container's border must be drawn again.
    virtual void containerNeedsDisplayInBorder(KRWPContainer* container) {}
    virtual Object* axParentForContainer(KRWPContainer* container) { return nullptr; }
    /// Whether the delegate answers `angleForContainer`.
    virtual bool respondsToAngleForContainer() const { return false; }
    /// The container's rotation in degrees.
    virtual float angleForContainer(KRWPContainer* container) { return 0; }
    /// The outline the container's text follows, or none for its frame rectangle.
    virtual BezierPath* interiorWrapPathForContainer(KRWPContainer* container) { return nullptr; }
    /// The 1-based number of the page that shows the container; 0x7FFFFFFF (or 0) when the
    /// delegate cannot say.
    virtual std::uint32_t pageNumberForContainer(KRWPContainer* container) { return 0x7FFFFFFF; }
    /// Whether the delegate answers `maxSizeScaleFactorForAttachmentsInContainer`.
    virtual bool respondsToMaxSizeScaleFactorForAttachmentsInContainer() const { return false; }
    /// The factors (width, height) that the room of the container's attachments is scaled by.
    virtual Size maxSizeScaleFactorForAttachmentsInContainer(KRWPContainer* container) { return Size::make(1, 1); }

protected:
    ~KRWPContainerDelegate() = default;
};

/// One area that a layout manager fills with text: its frame rectangle, the run of characters
/// laid into it, its place in the manager's chain and in the page's columns, and the lines the
/// last layout left in it.
class KRWPContainer : public Object {
    TV_OBJECT(KRWPContainer)
public:
    enum AutoSizeFlag : std::uint32_t {
        GrowsInHeight = 0x01,
        ShrinksInHeight = 0x02,
        GrowsInWidth = 0x04,
        ShrinksInWidth = 0x08,
        WidthRelayoutRunning = 0x10,
    };
    /// Set by the layout loop in `layoutResultFlags`.
    enum LayoutResultFlag : std::uint32_t {
        Overfull = 0x01,
        TextRemains = 0x02,
        ShowsNumberedLabel = 0x04,
        NeverReopened = 0x08,
        /// On a blank page put in before a section start (such a container is never reopened).
        OnInsertedEmptyPage = 0x08,
        /// Left empty because its page ended before it.
        EmptyAfterPageEnd = 0x10,
        /// Left empty on a page of endnotes.
        EmptyOnEndnotePage = 0x20,
        LinesShortenedAroundGraphics = 0x40,
    };

    /// The frame is not retained: it owns its container.
    static Ref<KRWPContainer> make(KRWPFrame* frame = nullptr);
    /// A container at the index of the layout manager's chain (not retained; a missing one, or
    /// one without controller, is reported as "bad layoutmgr or controller").
    static Ref<KRWPContainer> create(const Rect& frame, KRWPLayoutManager* layoutManager, std::uint32_t containerIndex);
    /// A container rebuilt from a saved hint: the hint's range, frame, attachment position,
    /// section, layout and page, the anchored range given; it needs layout, and shows numbered
    /// labels when the hint says it probably does.
    static Ref<KRWPContainer> createWithContainerHint(const class KRWPContainerHint& hint,
                                                      KRWPLayoutManager* layoutManager, std::uint32_t columnIndex,
                                                      std::uint32_t containerIndex, Range anchorRange);
    /// A copy for printing through the other layout manager, laid out first when it needs it;
    /// it shares this container's lines.
    Ref<KRWPContainer> cloneForPrintingWithLayoutManager(KRWPLayoutManager* layoutManager);

    /// The text frame the container belongs to: none for body, header and footnote text.
    KRWPFrame* wpFrame() const;
    void setWPFrame(KRWPFrame* frame) { m_frame = frame; }

    // Place and chain.
    const Rect& frameBounds() const { return m_frameBounds; }
    /// A negative or undefined size is reported ("Bad frameBounds") and kept. The height becomes
    /// whole (halves to even) except in table cells; header and footnote lines follow the origin.
    void setFrameBounds(const Rect& bounds);
    KRWPLayoutManager* layoutManager() const { return m_layoutManager; }
    void setLayoutManager(KRWPLayoutManager* layoutManager) { m_layoutManager = layoutManager; }
    /// The layout manager's controller when the container was made (else the manager's now);
    /// none without a manager.
    KRWPController* controller() const;
    /// The layout manager's text scale; 100 without a manager.
    int scaleTextPercent() const;
    KRWPContainerDelegate* delegate() const { return m_delegate; }
    /// Not retained.
    void setDelegate(KRWPContainerDelegate* delegate) { m_delegate = delegate; }
    std::uint32_t containerIndex() const { return m_containerIndex; }
    void setContainerIndex(std::uint32_t index) { m_containerIndex = index; }
    std::uint32_t layoutIndex() const { return m_layoutIndex; }
    void setLayoutIndex(std::uint32_t index) { m_layoutIndex = index; }
    std::uint32_t columnIndex() const { return m_columnIndex; }
    void setColumnIndex(std::uint32_t index) { m_columnIndex = index; }
    std::uint32_t sectionIndex() const { return m_sectionIndex; }
    std::uint32_t pageIndex() const { return m_pageIndex; }
    void setSectionIndex(std::uint32_t sectionIndex, std::uint32_t layoutIndex, std::uint32_t columnIndex,
                         std::uint32_t pageIndex);
    bool vertical() const { return m_vertical; }
    void setVertical(bool vertical) { m_vertical = vertical; }
    bool alwaysAntialiasText() const { return m_alwaysAntialiasText; }
    void setAlwaysAntialiasText(bool flag) { m_alwaysAntialiasText = flag; }
    int renderingMode() const { return m_renderingMode; }
    void setRenderingMode(int mode) { m_renderingMode = mode; }

    // Characters.
    std::uint32_t startCharIndex() const { return m_range.location; }
    void setStartCharIndex(std::uint32_t index) { m_range.location = index; }
    std::uint32_t charCount() const { return m_range.length; }
    void setCharCount(std::uint32_t count) { m_range.length = count; }
    /// The characters laid into the container, as the last layout left them.
    Range range() const { return m_range; }
    Range characterRange() const { return m_range; }
    void setCharacterRange(Range range) { m_range = range; }
    /// The characters whose floating graphics the container places.
    Range anchoredRange() const { return m_anchoredRange; }
    void setAnchoredRange(Range range) { m_anchoredRange = range; }
    /// Where inside a split attachment at the end the container stops.
    float attachmentPosition() const { return m_attachmentPosition; }
    void setAttachmentPosition(float position) { m_attachmentPosition = position; }
    /// Whether the last line holds a split attachment whose character goes on in the next
    /// container (its range is empty).
    bool endsWithPartialPartitionedAttachment() const;
    /// `range`, one longer when the container ends inside a split attachment.
    Range rangeIncludingPartitionedAttachmentAtEnd() const;
    /// Whether the container has lines and the index lies from its start to its end, both
    /// included.
    bool containsCharIndex(std::uint32_t index) const;
    /// Moves the start, every line's start and truncated range, and the anchored range by the
    /// delta. A delta that would move the start below 0 is reported ("Bad delta in
    /// incrementRanges") and moves it to 0; an anchored range that starts too early loses its
    /// front.
    void incrementRanges(std::int32_t delta);

    // Layout results.
    std::uint32_t autoSizeFlags() const { return m_autoSizeFlags; }
    void setAutoSizeFlags(std::uint32_t flags) { m_autoSizeFlags = flags; }
    /// The largest size layout may give the container: its frame size, with each dimension it
    /// grows in replaced by the stored maximum (unbounded when that is 0).
    Size maxSize() const;
    void setMaxSize(Size size) { m_maxSize = size; }
    std::uint32_t layoutResultFlags() const { return m_layoutResultFlags; }
    void setLayoutResultFlags(std::uint32_t flags) { m_layoutResultFlags = flags; }
    float contentBottom() const { return m_contentBottom; }
    void setContentBottom(float bottom) { m_contentBottom = bottom; }
    float erasableContentBottom() const { return m_erasableContentBottom; }
    void setErasableContentBottom(float bottom) { m_erasableContentBottom = bottom; }
    /// Marks the container as lying on an otherwise empty page (`NeverReopened`).
    void setOnEmptyPage(bool onEmptyPage);
    bool onEmptyPage() const { return (m_layoutResultFlags & NeverReopened) != 0; }
    bool needsLayout() const { return m_needsLayout; }
    void setNeedsLayout(bool flag) { m_needsLayout = flag; }
    /// The running list numbers at the container's start, kept to restart numbering there.
    Object* topicNumbersHint() const { return m_topicNumbersHint.get(); }
    void setTopicNumbersHint(Object* hint);
    /// No characters from the index on, no lines (redrawn when it had some), no layout needed,
    /// content bottoms and attachment position 0, the result flags stored.
    void makeEmpty(std::uint32_t charIndex, std::uint32_t layoutResultFlags);

    // Lines.
    /// The lines in order; the layout manager's loop adds to it.
    std::vector<Ref<KRWPLineFragment>>& lineFragmentArray() { return m_lines; }
    const std::vector<Ref<KRWPLineFragment>>& lineFragmentArray() const { return m_lines; }
    void setLineFragmentArray(std::vector<Ref<KRWPLineFragment>> lines);
    /// None past the end, which is reported.
    KRWPLineFragment* lineFragmentAtIndex(std::uint32_t index) const;
    std::uint32_t countLines() const { return std::uint32_t(m_lines.size()); }
    /// How many lines have exactly the baseline, counted until the first line below it.
    std::uint32_t lineFragmentCountForBaseline(float baseline) const;
    /// The first line whose bottom is at or below the point's y (x is not used); past them all
    /// the last line, or the not-found index when allowed (0 without lines).
    std::uint32_t pointToLineIndex(Point point, bool allowNotFound) const;
    /// Moves every line (bounds, erasable bounds, baseline) and both content bottoms down by
    /// the distance, and the attachments placed in the container with them.
    void offsetLineFragmentsBy(float dy);
    /// The same across and down.
    void offsetLineFragmentsByPoint(float dx, float dy);
    /// Moves the lines by the change from the old origin to the frame's.
    void normalizeLineFragmentOrigins(Point oldOrigin);
    /// Takes the lines from the end (each redrawn where it was), leaving the character count and
    /// content bottom to the last line kept; removing every line is refused ("Can't remove all
    /// the lineFragments") and changes nothing. Whether the lines were removed.
    bool removeLineFragmentCount(std::uint32_t count);
    /// Drops the lines that start at or after the index, never the first, and cuts the last
    /// line kept at the index when it runs past it.
    void truncateLineFragmentsAtCharIndex(std::uint32_t index);
    /// Makes the last line's erasable rectangle reach below the container far enough to cover
    /// the border or fill of the state's paragraph.
    void fixSpaceAfterForParagraphBorder(const struct KRWPLayoutState* state);
    /// The room attachments may take: the bounds of the outline the text follows, else the
    /// frame's size; except for a rectangular outline, scaled by the delegate's factors.
    Size maxSizeForAttachments() const;
    /// Bottom of the last line's bounds; the container's top without lines.
    float textBottom() const;
    /// `textBottom` and the content bottom, from the container's top.
    float textHeight() const;
    float contentHeight() const;
    /// The height the container needs at least on a page: its first line's content, 0 when that
    /// line starts below the top.
    float minimumHeightForLayoutOnPage() const;
    /// The widest line's glyph run (a final break not counted) with its list label.
    float maxTextWidth() const;
    /// The attachments the container shows: inline ones of its characters (hidden text passed
    /// over unless `includeHidden`, a truncated line's cut-out range always), then the anchored
    /// ones of its anchored range; with `selectedOnly` those inside the selection.
    std::vector<Ref<KRWPAttachment>> containedAttachmentsSelectedOnly(bool selectedOnly, bool includeHidden = true) const;
    /// The delegate's outline for the text, or none.
    BezierPath* interiorWrapPath() const;
    /// What takes a drag over the container: the container itself while its frame lets the
    /// user edit (interaction flag 0x1), else none. The drag's location and the view transform
    /// matter to targets inside the text, which an editing view adds.
    Object* dropTargetForDropInfo(KRUDropInfo* dropInfo, const AffineTransform& viewTransform);
    /// Whether the last line holds its paragraph's break character.
    bool endsInBreakChar() const;
    /// The page the container is on: a body container keeps its own, a header, text box or
    /// table cell asks its delegate's page number; the not-found index otherwise.
    std::uint32_t findPageIndex() const;
    /// The page number the user sees (the physical one, 1-based); not-found without a page.
    std::uint32_t findUserPageNumber() const;
    /// The rectangle (container-frame coordinates) on the page: moved by the text frame's
    /// placement, unchanged without a frame.
    Rect pageRectForRect(const Rect& rect, const class KRYChange* change) const;
    /// The line that holds the character: a boundary index goes to the later line, or with
    /// `allowEnd` to the earlier one unless a break character ends it; an empty line holds its
    /// start; the last line past them all (0 without lines). An index outside the container's
    /// characters is reported ("Bad charIndex").
    std::uint32_t charIndexToLineIndex(std::uint32_t index, bool allowEnd) const;
    /// The line's characters; the container's without lines.
    Range lineIndexToRange(std::uint32_t lineIndex) const;
    /// The line's bounds.
    Rect rectForLine(std::uint32_t lineIndex) const;
    /// The character nearest x (in the coordinates of the container's frame) on the line, a
    /// position past a character's centre going to the next one.
    std::uint32_t lineToCharIndex(std::uint32_t lineIndex, float x) const;
    /// Caret states: 1 at a line's start, 2 at its end, 3 inside.
    enum CaretState : int { CaretAtLineStart = 1, CaretAtLineEnd = 2, CaretInsideLine = 3 };
    /// The caret's x for the index relative to the container's left edge, and its state (when
    /// asked). Without lines 0, and the state is left as it was.
    float calcCaretPos(std::uint32_t index, int* caretState, bool allowEnd) const;

    // Hit testing and caret geometry. Points are in the container's coordinates (those of its
    // frame bounds and lines).
    /// The character under the point: an anchored drawable attachment there answers its own
    /// index; right of a line ending in a break the index before the break, unless past breaks
    /// are allowed, in which case the line's end with `isAtEndOfLine` set (also for a wrapped
    /// line's end). Above the container the start, or not found when allowed.
    std::uint32_t pointToCharIndex(Point point, bool allowPastBreak, bool pastCenterGoesToNextChar,
                                   bool allowNotFound, bool* isAtEndOfLine) const;
    /// The line search under the other: the line hit (or the last examined) comes back in
    /// `outFragment`; without `allowNotFound` a miss answers that line's end (the container's end
    /// without one).
    std::uint32_t pointToCharIndex(Point point, bool pastCenterGoesToNextChar, bool allowNotFound,
                                   KRWPLineFragment** outFragment) const;
    /// The last character of the line under the point when the point lies on its glyph; else not
    /// found.
    std::uint32_t charIndexIfPointIsInTrailingGlyph(Point point) const;
    /// The list label under the point, with its line's start; none outside the bounds.
    KRWPListLabel* pointToLabel(Point point, std::uint32_t* outCharIndex) const;
    /// The smart field (table 3) under the point, or none.
    KRWPSmartField* smartFieldAtPoint(Point point) const;
    KRWPSmartField* smartFieldAtPoint(Point point, std::uint32_t attributeTableType) const;
    /// The attachment under the point: inline ones of the container's text first, then anchored
    /// ones; of stacked ones the selected one wins.
    KRWPAttachment* findAttachmentWithPoint(Point point, std::uint32_t* outCharIndex) const;
    /// The same, but none for an attachment on deleted text; the index is set only with an answer.
    KRWPAttachment* findNonDeletedAttachmentWithPoint(Point point, std::uint32_t* outCharIndex) const;
    /// The drawable attachment a drop at the point goes to (with its partition, or not found), else
    /// the split attachment of the line under the point.
    KRWPAttachment* attachmentForDropAtPoint(Point point, std::uint32_t* outCharIndex,
                                             std::uint32_t* outPartitionIndex) const;
    /// The partition of the first line showing the split attachment; not found otherwise.
    std::uint32_t partitionIndexForAttachment(const KRWPAttachment* attachment) const;
    KRWPAttachment* pFindAttachmentInRange(Range range, Point point, std::uint32_t* outCharIndex, bool anchored) const;
    KRWPAttachment* pDrawableAttachmentInRange(Range range, Point point, std::uint32_t* outCharIndex,
                                               bool anchoredOnly) const;
    KRWPAttachment* pDrawableAttachmentForPoint(Point point, std::uint32_t* outCharIndex, bool anchoredOnly) const;
    /// The caret's rectangle for the index, one device pixel wide and as high as the font at the
    /// index on its line's baseline (raised by a baseline shift), kept inside the line; the scale
    /// used (the canvas's view scale, else that of the current context's x axis, else 1) comes
    /// back in `outScale`. The zero rectangle without lines.
    Rect caretRectForCaretAtCharIndex(std::uint32_t index, bool allowEnd, bool dragCaret, float* outScale) const;
    /// The x of the index on its line and that line's baseline.
    Point charIndexToPoint(std::uint32_t index) const;
    bool isCharIndexTopEdge(std::uint32_t index) const;
    bool isCharIndexLeftEdge(std::uint32_t index) const;
    bool isCharIndexBottomEdge(std::uint32_t index) const;
    bool isCharIndexRightEdge(std::uint32_t index) const;

    // Range rectangles and view conversion (container coordinates unless said otherwise).
    /// The bounds of the range's part of every line (the first line's only with `firstOnly`),
    /// without space after; an empty range at a line's end belongs to the next line. The range
    /// used comes back in `actualRange`; the zero rectangle when the range misses the container.
    Rect rectForRange(Range range, bool firstOnly, Range* actualRange = nullptr) const;
    /// What a selection covers here, made whole, with anchored drawables when asked; no larger
    /// than the scroll view around the layout manager's owner, when that is a view.
    Rect boundingRectForSelection(const KRWPSelection* selection, bool includeAnchoredShapes) const;
    /// The full-width band from the first to the last line of the range.
    Rect paragraphRectForRange(Range range) const;
    Rect pParagraphRectForRange(Range range, KRWPLineFragment** firstFragment, KRWPLineFragment** lastFragment) const;
    /// The area a paragraph fill may cover: the bounds grown by the layout style's insets, ending
    /// below the last line when the container's text ends a paragraph.
    Rect rectForParagraphFill() const;
    /// The glyphs of the list label of the line holding the index; the zero rectangle otherwise.
    Rect labelRectForCharIndex(std::uint32_t index) const;
    /// The ink of the range's glyphs, with underlines, strike-throughs and shadows, and the list
    /// labels when asked.
    Rect glyphRectForRange(Range range, bool includingLabel) const;
    Point convertPointToContainersView(Point point) const;
    Rect convertRectToContainersView(const Rect& rect) const;
    Point convertPointFromContainersView(Point point) const;
    Rect convertRectFromContainersView(const Rect& rect) const;

    // Display. Every invalidation goes through the layout manager, which widens the rectangle to
    // the container's width when asked and adds the vertical slop.
    /// The erasable bounds with padding.
    void setNeedsDisplay();
    /// The border: the delegate's own answer when it has one, else the whole container.
    void setNeedsDisplayInBorder();
    /// The lines sharing characters with the range (an empty line touching it, or the line
    /// empty at an empty range's location), and the anchored attachments of the range.
    /// The slop is the distance, in points, added above and below.
    void setNeedsDisplayForRange(Range range) { setNeedsDisplayForRange(range, false, 0.0f); }
    void setNeedsDisplayForRange(Range range, bool fullContainerWidth)
    {
        setNeedsDisplayForRange(range, fullContainerWidth, 0.0f);
    }
    void setNeedsDisplayForRange(Range range, bool fullContainerWidth, float verticalSlop);
    /// The erasable bounds of that line.
    void setNeedsDisplayForLineIndex(std::uint32_t lineIndex);
    /// Everything the container may paint: the frame bounds grown by the padding (bit 0: 3
    /// points each way and the delegate's padding), the lines (bit 1: the last without its
    /// space after) and the anchored attachments.
    Rect erasableBounds(std::uint32_t flags) const;
    /// The frame bounds with the text shadows of the lines that have any.
    Rect shadowBounds() const;
    /// One rectangle to draw again, grown by the slop, through the layout manager.
    void pInvalidate(const Rect& rect, bool fullContainerWidth, float verticalSlop);

    // Drawing. Everything is drawn in the container's coordinates into the current graphics
    // context, with one drawing state filled per call.
    enum DrawingFlag : std::uint32_t {
        DrawBackgrounds = 0x1,
        DrawText = 0x2,
        /// The whole container drawn as selected instead of the controller's selection.
        DrawSelectAll = 0x80,
    };
    /// Draws the container in the fixed layer order (backgrounds, change bars, the lines'
    /// background pass, merge fields, field and change backgrounds, selection, marked text, the
    /// lines' text pass with the anchored attachments, drop highlight and field strokes, rules
    /// and borders, handles, caret, PDF links); the rendering mode picks the text and the
    /// decoration layer.
    void drawRect(const Rect& rect, KRWPBaseSelection* limitSelection, KRRCanvas* canvas, std::uint32_t drawingFlags);
    /// Fills the record for drawing this container into the current graphics context, and
    /// switches that context's antialiasing on.
    void setUpDrawingState(KRWPDrawingState* state, KRWPBaseSelection* limitSelection, KRRCanvas* canvas);
    /// The lines whose erasable bounds meet the rectangle with the line drawing flags (a line
    /// starting in the drag range faded), then with a text pass the anchored attachments.
    void drawTextAndAttachments(const Rect& rect, KRWPBaseSelection* selection, KRWPDrawingState* state,
                                std::uint32_t lineFlags);
    /// The anchored attachments of the range (of the selection when one is given) that meet the
    /// rectangle.
    void pDrawAnchoredAttachmentsInRect(const Rect& rect, KRWPDrawingState* state, Range range,
                                        KRWPBaseSelection* selection);
    /// True while `drawRect` runs.
    bool isBusyDrawing() const { return m_inDraw; }
    /// Whether a frame rep draws the container's border, given whether page guides show.
    bool shouldDrawFrame(bool showsPageGuides) const;
    /// Whether the controller's drop goes to this container.
    bool isDropTarget() const;
    /// One device pixel in the state's user space; 1 without a state.
    static float sOnePixelSize(const KRWPDrawingState* state);
    /// The frame (or the outline the text follows) stroked in the drop colour.
    void pDrawDropHighlight(KRWPDrawingState* state);

    // The layers, each drawn in the container's coordinates with the call's drawing state.
    // Paragraph fills, borders and rules.
    void drawParagraphBackground(const Rect& rect, KRWPDrawingState* state);
    void drawParagraphBorders(const Rect& rect, KRWPDrawingState* state);
    void drawParagraphSeparators(const Rect& rect, KRWPDrawingState* state);
    // Selection, marked text, drop feedback and caret.
    void drawSelection(KRWPBaseSelection* selection, const Rect& rect, KRWPDrawingState* state, bool isDimmed);
    void pDrawListSelection(KRWPBaseSelection* selection, const Rect& rect, bool isDimmed);
    /// Flags: `KRWPLineFragment::DrawAttachmentHighlights` or `DrawAttachmentHandles`.
    void drawAttachmentSelection(KRWPBaseSelection* selection, const Rect& rect, KRWPDrawingState* state,
                                 std::uint32_t flags);
    void drawMark(Range markedRange, KRWPDrawingState* state);
    void pDrawFramedDropRangeWithDrawingState(KRWPDrawingState* state);
    void drawCaret(bool active, KRWPBaseSelection* selection, KRWPDrawingState* state);
    // Change bars, fields and PDF links.
    /// The change bars in the margin of the container's tracked changes, in text order: one per
    /// paragraph band, a content change winning over a format change with the same bar. Empty
    /// without lines.
    std::vector<KRWPChangeBarInfo> changeBarInfoArray() const;
    /// Where a bar stands left of the paragraph whose left edge is given: half the gap to the
    /// previous column (11 points past a gap of 15), or half the left margin of a first column.
    float pChangeBarXLocationForParagraphBounds(const Rect& paragraphBounds) const;
    /// Format-change bars first, so that content bars cover them.
    static int sChangeBarInfoSort(const KRWPChangeBarInfo& a, const KRWPChangeBarInfo& b);
    /// The rectangle is not used: the bars are few.
    void drawChangeBars(const Rect& rect, KRWPDrawingState* state);
    void pDrawChangeBackgroundsWithDrawingState(KRWPDrawingState* state);
    void pDrawFieldBackgroundsWithDrawingState(KRWPDrawingState* state);
    void pDrawFieldStrokesWithDrawingState(KRWPDrawingState* state);
    void pDrawFramedFieldsForCurrentSelectionWithDrawingState(KRWPDrawingState* state);
    void pDrawFramedMergeFieldsWhileTracking(KRWPDrawingState* state, const Rect& updateRect);
    void pDrawPDFLinksWithDrawingState(KRWPDrawingState* state);
    /// Whether the outliner shows the character: always with the outliner off; not in a
    /// paragraph it hides, nor in the cut-off part of a line it truncated.
    bool pVisibleInOutlinerCharIndex(std::uint32_t charIndex, bool isOutlinerOn, const KRWPStorage* storage) const;

    // Life cycle.
    /// The layout manager is about to drop the container: the attachments it shows are told.
    void willBeRemoved();
    /// Lets go of the layout manager and the delegate.
    void cleanup();

    // Selection rectangles, outlines of ranges and the painting of paragraph blocks.
    /// The rectangles, one per line part, that a selection covers here: made whole, a topic
    /// selection across its lines (an outline one too, for the highlight, with the outliner on),
    /// taken to the right edge when a point short of it, aligned with the device pixels of the
    /// state's transform and kept inside the container's bottom.
    std::vector<Rect> selectionRectsForSelection(const KRWPBaseSelection* selection, const KRWPDrawingState* state,
                                                 bool forHighlight) const;
    /// The selection without what the controller's fields with special selections cover (those
    /// fields come back in `fields`); a copy of it when no field highlights itself.
    Ref<KRWPBaseSelection> pSelectionWithoutSpecialFields(const KRWPBaseSelection* selection,
                                                          std::vector<Ref<KRWPSmartField>>* fields) const;
    /// Strokes the outline around the line boxes of the range with hairlines on pixel centres.
    void pStrokeEdgesForRange(Range range, KRWPDrawingState* state);
    /// Frames the union of the range's line boxes, inset horizontally, with width 1.
    void strokeRectForRange(Range range, float horizontalInset);
    /// Paints one block of like paragraphs with its fill (the null object paints nothing).
    void pDrawParagraphFill(Object* fill, const Rect& rect, bool hasBorder, KRWPDrawingState* state);
    /// Strokes a paragraph box, grown by half the stroke so the stroke lies outside it.
    void pDrawParagraphStroke(class KRRStroke* stroke, const Rect& rect, KRWPDrawingState* state);
protected:
    KRWPContainer();
    ~KRWPContainer() override;

private:
    KRWPFrame* m_frame = nullptr;
    Rect m_frameBounds;
    KRWPLayoutManager* m_layoutManager = nullptr;
    KRWPContainerDelegate* m_delegate = nullptr;
    std::uint32_t m_containerIndex = 0;
    std::uint32_t m_layoutIndex = 0;
    std::uint32_t m_columnIndex = 0;
    std::uint32_t m_sectionIndex = 0;
    std::uint32_t m_pageIndex = Range::NotFound;
    Range m_range{0, 0};
    Range m_anchoredRange{0, 0};
    float m_attachmentPosition = 0;
    std::uint32_t m_autoSizeFlags = 0;
    Size m_maxSize;
    std::uint32_t m_layoutResultFlags = 0;
    float m_contentBottom = 0;
    float m_erasableContentBottom = 0;
    KRWPController* m_controller = nullptr;
    int m_renderingMode = 1;
    bool m_needsLayout = false;
    bool m_inDraw = false;
    bool m_vertical = false;
    bool m_alwaysAntialiasText = false;
    Ref<Object> m_topicNumbersHint;
    std::vector<Ref<KRWPLineFragment>> m_lines;
};

/// Orders containers by their characters for a bisection search of a layout manager's list;
/// one side absent compares the other against the index, so that the search finds the first
/// container whose end reaches it.
int CompareContainerToCharIndex(const KRWPContainer* a, const KRWPContainer* b, const std::uint32_t* charIndex);

/// The colours of selection and drop feedback: the grey of a selection in a view that is not the
/// focus, the system's selected-text background, the drop colour and the marked-text colour.
Ref<class Color> KRWPDimmedSelectionColor();
Ref<class Color> KRWPSelectedTextBackgroundColor();
Ref<class Color> KRWPDropFeedbackColor();
Ref<class Color> KRWPMarkedTextColor();

/// Adds the text-wrap controller's clipping path of the container to the current clip the first
/// time in a drawing (the flag records it), so that decorations leave the objects the text
/// wraps around uncovered; nothing is clipped without a wrap controller.
void ClipToClippingPathIfNecessary(bool* clipped, class KRUTextWrapController* wrapController,
                                   KRWPContainer* container);

#pragma once

#include "Geometry.h"
#include "Object.h"
#include "Range.h"

#include <cstdint>
#include <vector>

class BezierPath;
class KRRCanvas;
class KRWPBaseSelection;
class KRWPContainer;
class KRWPController;
class KRWPFrame;
class KRWPLayoutManager;
class KRWPLineFragment;
struct KRWPDrawingState;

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
    /// The 1-based number of the page that shows the container; 0 when the delegate cannot say.
    virtual std::uint32_t pageNumberForContainer(KRWPContainer* container) { return 0; }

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
    /// A container at the index of the layout manager's chain (not retained; a missing one is
    /// reported, and so is a manager without controller).
    static Ref<KRWPContainer> create(const Rect& frame, KRWPLayoutManager* layoutManager, std::uint32_t containerIndex);
    /// A container rebuilt from a saved hint: the hint's range, frame, attachment position,
    /// section, layout and page, the anchored range given; it needs layout, and shows numbered
    /// labels when the hint says it probably does.
    static Ref<KRWPContainer> createWithContainerHint(const class KRWPContainerHint& hint,
                                                      KRWPLayoutManager* layoutManager, std::uint32_t columnIndex,
                                                      std::uint32_t containerIndex, Range anchorRange);

    /// The text box the container belongs to, or none.
    KRWPFrame* wpFrame() const { return m_frame; }
    void setWPFrame(KRWPFrame* frame) { m_frame = frame; }

    // Place and chain.
    const Rect& frameBounds() const { return m_frameBounds; }
    void setFrameBounds(const Rect& bounds);
    KRWPLayoutManager* layoutManager() const { return m_layoutManager; }
    void setLayoutManager(KRWPLayoutManager* layoutManager) { m_layoutManager = layoutManager; }
    /// The layout manager's controller; none without a manager.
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
    bool needsLayout() const { return m_needsLayout; }
    /// Whether the container lies on a page made empty, rebuilt from saved hints.
    bool onEmptyPage() const { return m_onEmptyPage; }
    void setOnEmptyPage(bool flag) { m_onEmptyPage = flag; }
    void setNeedsLayout(bool flag) { m_needsLayout = flag; }
    /// The running list numbers at the container's start, kept to restart numbering there.
    Object* topicNumbersHint() const { return m_topicNumbersHint.get(); }
    void setTopicNumbersHint(Object* hint);
    /// No characters from the index on, no lines (redrawn when it had some), no layout needed,
    /// the result flags stored.
    void makeEmpty(std::uint32_t charIndex, std::uint32_t layoutResultFlags);

    // Lines.
    /// The lines in order; the layout manager's loop adds to it.
    std::vector<Ref<KRWPLineFragment>>& lineFragmentArray() { return m_lines; }
    const std::vector<Ref<KRWPLineFragment>>& lineFragmentArray() const { return m_lines; }
    /// None past the end.
    KRWPLineFragment* lineFragmentAtIndex(std::uint32_t index) const;
    std::uint32_t countLines() const { return std::uint32_t(m_lines.size()); }
    /// How many lines, counted from the first, have exactly the baseline.
    std::uint32_t lineFragmentCountForBaseline(float baseline) const;
    /// Moves every line (bounds, erasable bounds, baseline) down by the distance.
    void offsetLineFragmentsBy(float dy);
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
    /// frame's size.
    Size maxSizeForAttachments() const;
    /// The delegate's outline for the text, or none.
    BezierPath* interiorWrapPath() const;
    /// Whether the last line holds its paragraph's break character.
    bool endsInBreakChar() const;
    /// The page the container is on: a body container keeps its own, a text box or table cell
    /// asks its delegate's page number; the not-found index otherwise.
    std::uint32_t findPageIndex() const;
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
    /// The bounds of the range's text in the container; the zero rectangle when no line holds it.
    Rect rectForRange(Range range, bool firstOnly) const;

    /// The caret's rectangle for the index, one device pixel wide and as high as the font at
    /// the index on its line's baseline; the view scale used comes back in `outScale`. The zero
    /// rectangle without lines.
    Rect caretRectForCaretAtCharIndex(std::uint32_t index, bool allowEnd, bool dragCaret, float* outScale) const;
    // Display.
    /// Tells the delegate which part to draw again: the lines holding the range, across the
    /// whole container width when asked, grown vertically by the slop.
    void setNeedsDisplayForRange(Range range, bool fullContainerWidth, float verticalSlop);
    void setNeedsDisplay();
    /// The border: the delegate's own answer when it has one, else the whole container.
    void setNeedsDisplayInBorder();

    // Drawing.
    enum DrawingFlag : std::uint32_t {
        DrawBackgrounds = 0x1,
        DrawText = 0x2,
    };
    /// Draws the lines whose erasable bounds meet the rectangle (container coordinates) into the
    /// current graphics context: with `DrawBackgrounds` their background pass, then with
    /// `DrawText` their text pass. Only text inside the limiting selection is drawn, when one is
    /// given. Selection, caret, paragraph fills and borders, change bars, fields and anchored
    /// attachments are not drawn here yet.
    void drawRect(const Rect& rect, KRWPBaseSelection* limitSelection, KRRCanvas* canvas, std::uint32_t drawingFlags);
    /// Fills the record for drawing this container into the current graphics context, and
    /// switches that context's antialiasing on.
    void setUpDrawingState(KRWPDrawingState* state, KRWPBaseSelection* limitSelection, KRRCanvas* canvas);
    /// True while `drawRect` runs.
    bool isBusyDrawing() const { return m_inDraw; }

    // Life cycle.
    /// The layout manager is about to drop the container.
    void willBeRemoved();
    /// Lets go of the layout manager and the delegate.
    void cleanup();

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
    bool m_needsLayout = false;
    bool m_onEmptyPage = false;
    bool m_inDraw = false;
    Ref<Object> m_topicNumbersHint;
    std::vector<Ref<KRWPLineFragment>> m_lines;
};

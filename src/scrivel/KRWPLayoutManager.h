#pragma once

#include "KRWPLayoutState.h"

#include "Geometry.h"
#include "MutableArray.h"
#include "Object.h"
#include "Range.h"

#include <QString>

#include <cstdint>
#include <vector>

class Event;
class KRWPAttachment;
class KRWPBackgroundContainerValidationTask;
class KRWPBackgroundLayoutTask;
class KRWPBackgroundTask;
class KRWPCharacterStyle;
class KRWPContainer;
class KRWPController;
class KRWPFrame;
class KRWPLayoutManager;
class KRWPLayoutStyle;
class KRWPLineFragment;
class KRWPParagraphStyle;
class KRWPSmartField;
class KRWPChange;
class KRWPSelection;
class KRWPStorage;
class KRWPTopicNumbers;
class KRWPTypesetter;
class KRUTextWrapController;
struct KRWPHeightInfo;
class Responder;
class View;
class Window;

/// Posted after layout when smart fields moved; the user info maps each field class's name to
/// a pointer set of the fields of that class that changed.
extern const QString kKRWPSmartFieldMovedNotification;

/// Told before and after every layout run, and asked for more containers.
class KRWPLayoutManagerDelegate {
public:
    virtual void willLayoutText(KRWPLayoutManager* layoutManager) {}
    virtual void didLayoutText(KRWPLayoutManager* layoutManager) {}
    /// Whether the delegate answers `needsContainerForRange`.
    virtual bool respondsToNeedsContainerForRange() const { return false; }
    /// Adds containers for the text of the range that did not fit.
    virtual void needsContainerForRange(KRWPLayoutManager* layoutManager, Range range) {}

protected:
    ~KRWPLayoutManagerDelegate() = default;
};

/// The object that shows a layout manager's containers: its window, views and the conversion
/// between its coordinates and each container's.
class KRWPLayoutManagerOwner {
public:
    virtual Window* window() = 0;
    virtual View* viewForWPContainers() = 0;
    virtual Object* canvasForWPContainers() = 0;
    virtual View* dragView() = 0;
    virtual KRWPContainer* findClosestContainerForEvent(Event* event, KRWPLayoutManager* layoutManager) = 0;
    virtual Point convertPointToContainer(Point point, KRWPContainer* container) = 0;
    virtual Point convertPointFromContainer(Point point, KRWPContainer* container) = 0;
    virtual Rect convertRectToContainer(const Rect& rect, KRWPContainer* container) = 0;
    virtual Rect convertRectFromContainer(const Rect& rect, KRWPContainer* container) = 0;
    virtual Responder* nextResponderForController(KRWPController* controller) = 0;
    /// Told when it becomes a layout manager's owner; nothing by default.
    virtual void becameOwnerForLayoutMgr(KRWPLayoutManager* layoutManager) {}
    /// A frame whose containers it showed now runs through another layout manager; nothing by
    /// default.
    virtual void layoutManagerChangedForFrame(KRWPFrame& frame) {}

protected:
    ~KRWPLayoutManagerOwner() = default;
};

/// Lays a storage's text into an ordered chain of containers and answers where characters went
/// in the last layout: each container keeps its run of characters and its lines. Every
/// container's `containerIndex` equals its position in the chain.
///
/// Main thread only.
class KRWPLayoutManager : public Object {
    TV_OBJECT(KRWPLayoutManager)
public:
    /// Configuration bits the owner of the text sets (`layoutConfigFlags`).
    enum ConfigFlag : std::uint32_t {
        ParagraphEndsContainer = 0x01,
        InstructionalTextAsEmpty = 0x02,
        MoreContainersFollow = 0x04,
        LinesNeverMoveOn = 0x08,
        NoWrapAroundGraphics = 0x10,
        SpaceBeforeOnEveryLine = 0x20,
        KeepLastSpaceAfter = 0x40,
        OutlineMode = 0x80,
    };

    /// A manager of the controller's storage; the controller is not retained.
    static Ref<KRWPLayoutManager> create(KRWPController* controller);
    /// A manager of a storage without controller (the storage is not retained).
    static Ref<KRWPLayoutManager> make(KRWPStorage* storage = nullptr);

    // Plain accessors.
    KRWPController* controller() const { return mController; }
    /// The controller's storage, or the one given without controller.
    KRWPStorage* storage() const;
    void setStorage(KRWPStorage* storage) { mStorage = storage; }
    KRWPLayoutManagerDelegate* delegate() const { return mDelegate; }
    /// Not retained.
    void setDelegate(KRWPLayoutManagerDelegate* delegate) { mDelegate = delegate; }
    KRWPLayoutManagerOwner* owner() const { return mOwner; }
    /// Not retained. Taking the owner away while the controller is active here moves the focus
    /// off the controller first.
    void setOwner(KRWPLayoutManagerOwner* owner);
    /// The typesetter of the run under way; none between runs.
    KRWPTypesetter* typesetter() const { return mTypesetter.get(); }
    /// A run keeps its typesetter here from its start to its end.
    void setTypesetter(KRWPTypesetter* typesetter);
    KRWPLayoutState* layoutState() { return &mState; }
    const KRWPLayoutState* layoutState() const { return &mState; }
    std::uint32_t layoutConfigFlags() const { return mLayoutConfigFlags; }
    void setLayoutConfigFlags(std::uint32_t flags) { mLayoutConfigFlags = flags; }
    bool doingLayout() const { return mDoingLayout; }
    void setDoingLayout(bool flag) { mDoingLayout = flag; }
    /// After layout, tells the smart fields and tracked changes starting in the range where
    /// their text lies (the page index may be the not-found index, then each looks its page up),
    /// posting `kKRWPSmartFieldMovedNotification` for the fields that changed. In an outline that
    /// truncates lines, first shows only the change marks on the lines kept.
    void updateSmartFieldsAndChangesForRange(Range range, std::uint32_t pageIndex, std::uint32_t flags);
    /// The same for the container's text; the last container's reaches the end of the text.
    void updateSmartFieldsAndChangesForContainer(KRWPContainer* container, std::uint32_t pageIndex,
                                                 std::uint32_t flags);
    /// Tells every tracked change starting in the range its page and bounds, and posts
    /// `KRYTrackingChangesMovedNotification` for those that moved.
    void updateChangesForRange(Range range, std::uint32_t pageIndex, std::uint32_t flags);
    /// Tells the field where its range lies; whether anything it keeps changed.
    bool updateSmartField(KRWPSmartField* field, Range range, std::uint32_t pageIndex, bool localBoundsOnly);
    /// Where the range's text lies in the container's coordinates; the container may be changed
    /// to the one that really shows it (an anchored attachment's). Without a change the first
    /// deletion over the range is taken.
    Rect findLocalBoundsForRange(Range range, KRWPContainer** container, KRWPChange* change = nullptr);
    /// For a text box or table cell on a page master, the first page showing that master; the
    /// not-found index otherwise.
    std::uint32_t pFindPageIndexIfContainerInMaster(KRWPContainer* container) const;
    int scaleTextPercent() const { return mScaleTextPercent; }
    void setScaleTextPercent(int percent) { mScaleTextPercent = percent; }
    bool inSetUpWithContainerHints() const { return mInSetUpWithContainerHints; }
    bool delegateIsAddingContainer() const { return mState.mDelegateIsAddingContainers; }
    /// Whether layout goes on in the background; the background tasks set it.
    bool hasBackgroundLayoutTask() const { return mHasBackgroundLayoutTask; }
    void setHasBackgroundLayoutTask(bool flag) { mHasBackgroundLayoutTask = flag; }
    unsigned alignmentForNaturalAlignment() const { return mAlignmentForNaturalAlignment; }
    void setAlignmentForNaturalAlignment(unsigned alignment) { mAlignmentForNaturalAlignment = alignment; }
    KRWPLayoutManager* footnoteLayoutManager() const { return mFootnoteLayoutManager.get(); }
    void setFootnoteLayoutManager(KRWPLayoutManager* manager);
    float desiredCaretPos() const { return mDesiredCaretPos; }
    void setDesiredCaretPos(float position) { mDesiredCaretPos = position; }
    int caretState() const { return mCaretState; }
    void setCaretState(int state) { mCaretState = state; }
    Range dirtyRange() const { return mDirtyRange; }
    std::int32_t delta() const { return mDelta; }

    // Container list.
    /// In chain order.
    const std::vector<Ref<KRWPContainer>>& containers() const { return mContainerArray; }
    /// Appends; the container's index must already be its new position ("Bad containerIndex").
    void addContainer(KRWPContainer* container);
    /// Inserts and renumbers the containers from the index on.
    void insertContainer(KRWPContainer* container, std::uint32_t index);
    /// Inserts at the other container's place, or after it when not `before`.
    void insertContainer(KRWPContainer* container, KRWPContainer* atContainer, bool before);
    /// Nothing for a container not in the chain; else the container is told, cleaned up,
    /// dropped, and the followers renumbered.
    void removeContainer(KRWPContainer* container);
    void removeContainersInRange(Range range);
    void removeContainersStartingAtIndex(std::uint32_t index);
    void removeAllContainers();
    std::uint32_t containerCount() const { return std::uint32_t(mContainerArray.size()); }
    /// None past the end.
    KRWPContainer* containerAtIndex(std::uint32_t index) const;
    KRWPContainer* firstContainer() const;
    KRWPContainer* lastContainer() const;

    // Character-to-container queries.
    /// The first container whose run ends at or after the index (so a boundary index goes to the
    /// earlier one); past the text the last one; count − 1 (0xFFFFFFFF) without containers.
    /// While layout goes on in the background only the containers laid out so far count.
    std::uint32_t containerIndexForCharIndex(std::uint32_t index);
    KRWPContainer* containerForCharIndex(std::uint32_t index);
    /// As `containerIndexForCharIndex`, but a boundary index goes to the later container.
    std::uint32_t lastContainerIndexForCharIndex(std::uint32_t index);
    KRWPContainer* lastContainerForCharIndex(std::uint32_t index);
    std::uint32_t containerIndexForCharIndexWithNoValidation(std::uint32_t index) const;
    KRWPContainer* containerForCharIndexWithNoValidation(std::uint32_t index) const;
    KRWPContainer* containerForCharIndexWithNoValidation(std::uint32_t index, bool preferLast) const;
    /// The first container whose anchored range holds the index, or none.
    KRWPContainer* containerForAnchoredCharIndex(std::uint32_t index) const;
    /// The container that shows the caret at the index, or none.
    KRWPContainer* containerForCaretAtCharIndex(std::uint32_t index, bool atEndOfLine);
    KRWPContainer* containerForCaretAtCharIndexWithNoValidation(std::uint32_t index, bool atEndOfLine) const;
    /// The container indexes a text range spans: location first, length last − first. An empty
    /// range gives the caret container with length 0 (not found without one).
    Range containerRangeForTextRange(Range range);
    Rect rectInFirstContainerForRange(Range range);

    // Layout runs.
    /// Layout flags of a run, passed on to every container and to the typesetter.
    enum LayoutFlag : std::uint32_t {
        CompareLines = 0x0001,
        NoSmartFieldUpdate = 0x0010,
        SmartFieldsLocalBoundsOnly = 0x0020,
        NeverStartInPreviousContainer = 0x0040,
        NoMoreWrapping = 0x2000,
        RefreshChangeVisibility = 0x8000,
    };
    /// Lays out again after an edit: the range is what changed (new coordinates) and the delta
    /// the change of the character count. Starts at the container that holds the change (or
    /// the one before, when its lines may move back), fills containers one after the other,
    /// asks the delegate for more while text is left, and stops as soon as the next container
    /// would start where the old layout predicts, shifting the rest by the delta instead. A
    /// layout style that shrinks text to fit repeats the run at smaller scales. A call during a
    /// run is reported and does nothing.
    virtual void layoutRange(Range range, std::int32_t delta, std::uint32_t layoutFlags);
    /// The run over the whole text.
    void layoutAll(std::uint32_t layoutFlags);
    /// Opens a run: a typesetter and topic numbers for it, scale 100, the delegate told.
    void beginLayout();
    /// Closes the run and tells the delegate.
    void endLayout();
    /// The running list numbers of the run under way; none between runs.
    KRWPTopicNumbers* topicNumbers() const { return mTopicNumbers.get(); }

    /// Sets the state up from scratch for laying out from the character in the container.
    virtual void setUpLayoutStateForContainerIndex(std::uint32_t containerIndex, std::uint32_t charIndex,
                                                   bool forEndnotes);
    /// Reads the settings of the paragraph at the state's paragraph index into the state.
    void setUpStateForParagraphIndex();
    /// Reads the layout (column) style of the state's layout index into the state.
    void setUpStateForLayoutIndex();
    /// Moves the state on to the next paragraph; false at the last one.
    bool setUpNextParagraph();
    /// In outline mode, passes over the hidden paragraphs from the current one on.
    void skipHiddenParagraphs();
    /// Goes back to a saved position, keeping what the typesetter learnt of the same paragraph.
    void restoreStateFromOldState(const KRWPLayoutState* oldState);
    /// Whether a change at the character may pull lines back into the container before.
    bool shouldStartLayoutInPreviousContainerForContainerIndex(std::uint32_t containerIndex, std::uint32_t charIndex);
    /// Whether no container from the index on shows a numbered list label, so that stopping
    /// early cannot leave stale numbers behind.
    bool labelsInSyncAtContainerIndex(std::uint32_t containerIndex);
    /// Shifts the characters of the containers from the index on (and their lines) by the amount.
    void incrementContainerStarts(std::uint32_t containerIndex, std::int32_t amount);
    /// Whether the run lays out a page body.
    bool isLayingOutBody() const;
    /// Section, page, footnote, layout and container breaks end a container; nothing does in
    /// outline mode.
    bool pIsContainerBreakingCharacter(char16_t character) const;

    /// Lays out the state's container from an empty line array; answers whether the next
    /// paragraph's page break ended it.
    bool layoutContainerWithFlags(std::uint32_t layoutFlags, Size maxContainerSize, Size maxAttachmentSize,
                                  char16_t* breakCharacter);
    /// Fills the state's container with lines from the state's character index until it is
    /// full, a break character ends it or the text ends; `spaceAbove` goes above the first line.
    /// The break character that ended it comes back in `breakCharacter` (0 for none). Grows or
    /// shrinks an auto-sizing container to its text, asking its delegate. Answers whether the
    /// next paragraph's page break ended it.
    bool layoutContainerWithFlags(std::uint32_t layoutFlags, float spaceAbove, Size maxContainerSize,
                                  Size maxAttachmentSize, char16_t* breakCharacter);
    /// Where the baseline lies below the line's top.
    float calculateBaselineOffsetWithHeightInfo(const KRWPHeightInfo& info, const KRWPLayoutState& state,
                                                float lineHeight) const;
    /// Moves the container's lines down so that they stand in the middle (vertical alignment 1)
    /// or at the bottom (2) of the container, by the layout style of the state's layout.
    void alignContainerVertically(KRWPContainer* container);
    /// The layout style's vertical alignment: 0 top, 1 middle, 2 bottom.
    int verticalAlignmentOfState() const;

    // Keep rules and widow control.
    /// When the first line of the state's container ends a paragraph that began in the previous
    /// container, pulls that container's last lines of the paragraph (with the paragraphs before
    /// that keep with it) down, so that the line does not stand alone, and moves the start state
    /// back to where the pulled text begins. Whether lines were pulled.
    bool pPullDownWidowsFromePreviousContainer(std::uint32_t previousContainerIndex, KRWPLayoutState* startState);
    /// Told when widow control took the range's text from the container; nothing here.
    virtual void widowingRemovedTextFromContainer(KRWPContainer* container, Range range) {}
    /// Told to take the notes of the range off the container's page; nothing here.
    virtual void removeFootnotesFromPreviousContainer(KRWPContainer* container, Range range, KRWPLayoutState* state) {}
    /// Told when widow control moved layout back to the state; nothing here.
    virtual void widowingBackedUpToState(KRWPLayoutState* state, bool backUpTopicNumber) {}

    // Footnotes and endnotes. Each note's text lies in the footnote storage and is laid out by
    // the footnote layout manager into a container of its own that grows and shrinks with it;
    // a body line reserves the height of the notes anchored in it.
    /// The footnote storage's layout manager, found or made on first use; none without a
    /// footnote storage ("Missing footnoteController" without its controller).
    KRWPLayoutManager* getFootnoteLayoutManager();
    /// Lays out the notes anchored in the line's range from the footnote index on and answers
    /// their height, gaps included; how many notes were passed comes back in `footnoteCount`. On
    /// a container's first line, notes that pass the maximum cut the line before the anchor of
    /// the first one that does not fit (the break character becomes 0), unless that anchor
    /// starts the line: then the note is cut to the maximum.
    float pCalcFootnoteHeightForLineRange(Range lineRange, std::uint32_t startFootnoteIndex, bool firstLine,
                                          float maxHeightForFootnotes, std::uint32_t* footnoteCount,
                                          char16_t* breakChar);
    /// The range of the note's text (its closing footnote break included) in the footnote
    /// storage, found from the nearest note before it that has a container. A range passing the
    /// footnote storage's end is reported ("bad endCharIndex") and cut to it.
    Range pCalcFootnoteTextRangeForFootnoteIndex(std::uint32_t footnoteIndex);
    /// Run by the footnote layout manager: lays the note's text out in its container (made at
    /// the bounds, or at the parent's body when none are given) and answers its height, at most
    /// the maximum height.
    float layoutFootnote(class KRWPFootnoteReferenceAttachment* note, std::uint32_t footnoteIndex,
                         KRWPLayoutManager* parentLayoutMgr, const Rect* containerBounds, Size maxContainerSize,
                         Range footnoteTextRange);
    /// A container for the note's text at its footnote index, growing and shrinking in height;
    /// only a manager of a footnote storage makes one ("insertFootnoteContainer called on a non
    /// footnoteLayoutMgr" otherwise, and none is made).
    KRWPContainer* insertFootnoteContainerForFootnoteIndex(std::uint32_t footnoteIndex, Range footnoteTextRange,
                                                           const Rect& containerBounds);
    /// The number of notes anchored in the range, hidden ones included; the summed heights of
    /// the visible ones that have a container, and how many visible ones are numbered.
    std::uint32_t footnoteCountForTextRange(Range range, float* footnoteHeight, std::uint32_t* autoNumberCount);
    /// Numbers the notes anchored in the range in text order (endnotes and outlines reserve no
    /// room but keep counting).
    void pFixAutoNumberedEndnotesForLineRange(Range range);
    /// Where the notes of the container's page go: here the empty rectangle at the container's
    /// bottom-left corner.
    virtual Rect footnoteAreaRectForContainer(KRWPContainer* container);

    // Floating graphics and split attachments. A floating graphic stands against an edge (or in
    // the middle) of the container at the height of the line holding its anchor, and text wraps
    // around it through the text services' wrap controller; a split attachment (a table) is laid
    // out one piece per line and may run on into the next container.
    /// After an early exit, attachments of the paragraph that lie in a container of another size
    /// than the one before are fitted to their container again.
    void rescaleAttachmentsAfterEarlyExit();
    /// Whether a line among `count` lines from `first` of the array holds a floating graphic's
    /// anchor.
    bool pAnchoredGraphicInLineRange(std::uint32_t first, std::uint32_t count,
                                     const std::vector<Ref<KRWPLineFragment>>& lines) const;
    /// The first inline graphic of the paragraph from the index on whose height with the descent
    /// lies within a point of the guess (the run that made the line grow); the paragraph end when
    /// there is none.
    std::uint32_t pFindCharIndexOfRunThatMadeUsGrowToLineHeightGuess(float guess, float descent,
                                                                      std::uint32_t afterCharIndex) const;

    // Link destinations for PDF output, print clones and refitting imported text.
    /// Fills the list of link anchors once: the smart fields that name destinations add theirs,
    /// and the footnote layout manager names the mark of every note ("footnote# 1", ...) and
    /// hands the name to the note.
    void calcPDFAnchors();
    /// Drops the list, and the footnote layout manager's.
    void releasePDFAnchors();
    /// Shares the other manager's list (the same list, not a copy).
    void copyPDFAnchorsFromLayoutMgr(KRWPLayoutManager* other);
    /// Inserts the anchor before those already at the character.
    void addPDFAnchor(const QString& name, std::uint32_t charIndex);
    /// Adds an anchor named "prefix n", n the anchor count after adding it, and answers the name.
    QString addUniquePDFAnchor(const QString& prefix, std::uint32_t charIndex);
    /// The first anchor not before the character; the anchor count when there is none.
    std::uint32_t pdfAnchorIndexForCharIndex(std::uint32_t charIndex) const;
    /// The anchor's name and character; null and the not-found index past the list.
    QString pdfAnchorForAnchorIndex(std::uint32_t anchorIndex, std::uint32_t* outCharIndex) const;
    /// The anchors whose characters lie in the range; an anchor at the very end of the text
    /// belongs to a range that ends there. (not found, 0) for none.
    Range pdfAnchorRangeInCharacterRange(Range range) const;
    /// The list, none before it is computed.
    MutableArray* pdfAnchors() const { return mPDFAnchors.get(); }
    /// A manager of the same class on the same controller for laying the text out again for
    /// printing, with the attachments' layout copied and the anchors shared; the caller owns it.
    virtual Ref<KRWPLayoutManager> cloneForPrinting();
    /// Copies what every attachment of the storage keeps for this manager to the other one.
    void cloneAttachmentsForLayout(KRWPLayoutManager* other);
    /// Lays the text out, then nudges each container (line spacing, font size, tracking over its
    /// text) until it ends where the hint at its index says (one range per container). A
    /// container that reaches its hint is left alone; one that still ends short once every step
    /// is used stays as it is.
    void refitImportedTextWithHints(const std::vector<Range>& hints);

    // Validation. Layout here is what the last run left; these are the points where a later
    // run is asked to catch up first. A run finishes all of its text, so they only act while
    // layout goes on in the background: then they lay out pieces until the index (or the
    // container) is laid out, or the text is.
    virtual void validateUpToCharIndex(std::uint32_t index);
    virtual void validateContainer(KRWPContainer* container);
    virtual void validateAll();
    /// The container the background layout fills now; the container count without one.
    std::uint32_t firstInvalidContainerIndex() const;
    /// The character the background layout has reached; the character count without one.
    std::uint32_t lastValidCharIndex() const;

    // Background layout. The tasks take their steps between events from the shared
    // `KRWPBackgroundTaskManager`; the validation points above only catch up when a query
    // cannot wait. Callers terminate a pending task before they keep another, which would
    // otherwise lay out the same run.
    KRWPBackgroundLayoutTask* backgroundLayoutTask() const { return mBackgroundLayoutTask.get(); }
    /// Keeps the task until it completes and gives it to the shared task manager; sets
    /// `hasBackgroundLayoutTask` along.
    void setBackgroundLayoutTask(KRWPBackgroundLayoutTask* task);
    KRWPBackgroundContainerValidationTask* backgroundValidationTask() const { return mBackgroundValidationTask.get(); }
    /// Keeps the task until it completes and gives it to the shared task manager.
    void setBackgroundValidationTask(KRWPBackgroundContainerValidationTask* task);
    /// Lets go of the task when it is one of the two; others are ignored.
    void taskCompleted(KRWPBackgroundTask* task);
    /// Ends both tasks (each then completes through `taskCompleted`).
    void terminateBackgroundLayoutTasks();
    /// One step of background layout: lays out the state's container once and answers whether
    /// the text is laid out to its end. Not supported here (reported); a paged manager does it.
    virtual bool layoutPieceWithFlags(std::uint32_t layoutFlags);

    // Invalidation and redisplay.
    /// Tells the container's delegate to draw the rectangle (container coordinates) again, with
    /// change bars as the run (or, outside one, the controller and its text services) has them.
    void invalidateRect(const Rect& rect, KRWPContainer* container, bool extendHorizontally, bool verticalSlop);
    /// Extending, or change bars, widen it to the container's frame less 2 on either side (to
    /// the view's left edge with change bars); the slop grows it by 6 view pixels up and down.
    void invalidateRect(const Rect& rect, KRWPContainer* container, bool extendHorizontally, bool verticalSlop,
                        bool changeBarsVisible);
    /// Invalidates what differs between the container's lines before and after it was laid out
    /// again; lines after the dirty range that only moved by the delta are left alone.
    void compareLineFragments(const std::vector<Ref<KRWPLineFragment>>& oldLines,
                              const std::vector<Ref<KRWPLineFragment>>& newLines, KRWPContainer* container,
                              float oldContainerContentBottom, std::uint32_t layoutFlags);
    /// Every container draws itself again.
    void setNeedsDisplay();
    void setNeedsDisplayWithRange(Range range, bool fullContainerWidth);
    /// Every container holding a piece of the range (or the place of an empty one) draws that
    /// piece again, and so do floating graphics anchored in the range.
    virtual void setNeedsDisplayWithRange(Range range, bool fullContainerWidth, bool verticalSlop);
    /// The caret's place at the index draws itself again; with `forceUpdate` the owner's view
    /// draws at once.
    void setNeedsDisplayForCaretAtCharIndex(std::uint32_t index, bool atEndOfLine, bool forceUpdate);
    /// Every container draws its border again.
    void setContainerBordersNeedDisplay();

    // Style look-ups.
    KRWPParagraphStyle* getParagraphStyleAtParIndex(std::uint32_t parIndex, Range* parRange) const;
    /// None without override.
    KRWPParagraphStyle* getOverrideParagraphStyleAtParIndex(std::uint32_t parIndex, Range* parRange) const;
    KRWPParagraphStyle* getParagraphStyleAtCharIndex(std::uint32_t index) const;
    /// None while an override paragraph style is set.
    KRWPCharacterStyle* getCharacterStyleAtCharIndex(std::uint32_t index) const;
    KRWPLayoutStyle* getLayoutStyleAtLayoutIndex(std::uint32_t layoutIndex, Range* layoutRange) const;
    /// The style's alignment, natural (4) replaced by `alignmentForNaturalAlignment`.
    unsigned getAlignmentForParagraphStyle(const KRWPParagraphStyle* style) const;
    KRWPParagraphStyle* overrideParagraphStyle() const { return mOverrideParagraphStyle.get(); }
    /// A style without stylesheet is reported and set anyway.
    void setOverrideParagraphStyle(KRWPParagraphStyle* style);
    /// A layout style that every frame of the chain uses instead of its own, or none.
    KRWPLayoutStyle* overrideLayoutStyle() const { return mOverrideLayoutStyle.get(); }
    void setOverrideLayoutStyle(KRWPLayoutStyle* style);

    // Drag and drop feedback.
    Range dragRange() const { return mDragRange; }
    /// Redraws the old and the new range when it changes.
    void setDragRange(Range range);
    std::uint32_t dropParagraphIndex() const { return mDropParagraphIndex; }
    /// Opens the drop hole above the paragraph (the not-found index closes it): both the old and
    /// the new paragraph are laid out again. An index past the paragraphs is reported and not
    /// stored.
    void setDropParagraphIndex(std::uint32_t index);
    float dropHoleHeight() const { return mDropHoleHeight; }
    void setDropHoleHeight(float height) { mDropHoleHeight = height; }
    /// Asks every container holding a character of the range to draw it again.
    void setNeedsDisplayWithRange(Range range);

    // Owner forwarding. Without owner each reports "Layout mgr has no owner"; conversions then
    // answer their input.
    Window* window() const;
    View* viewForWPContainers() const;
    Object* canvasForWPContainers() const;
    View* dragView() const;
    KRWPContainer* findClosestContainerForEvent(Event* event);
    Point convertPointToContainer(Point point, KRWPContainer* container) const;
    Point convertPointFromContainer(Point point, KRWPContainer* container) const;
    Rect convertRectToContainer(const Rect& rect, KRWPContainer* container) const;
    Rect convertRectFromContainer(const Rect& rect, KRWPContainer* container) const;

    /// Cleans every container up, drops the override styles, forgets controller and owner.
    void cleanup();

    // Caret and selection geometry: the controller's line-wise caret commands. Vertical moves
    // go by visual lines and keep the caret's desired x (`desiredCaretPos`, relative to the
    // container's left edge) while `caretState` is 3; state 1 keeps to line starts, 2 to line
    // ends, 0 takes the caret's x on the next move.
    enum CaretState : int {
        CaretNoDesiredPos = 0,
        CaretAtLineStart = 1,
        CaretAtLineEnd = 2,
        CaretDesiredPosValid = 3,
    };
    void moveUp(Object* sender);
    void moveDown(Object* sender);
    void moveUpAndModifySelection(Object* sender);
    void moveDownAndModifySelection(Object* sender);
    void moveToBeginningOfLine(Object* sender);
    void moveToBeginningOfLineAndModifySelection(Object* sender);
    void moveToEndOfLine(Object* sender);
    void moveToEndOfLineAndModifySelection(Object* sender);
    /// Grows every selected range to whole visual lines; without selection selects the caret's
    /// line.
    void selectLine(Object* sender);
    /// Performs the named caret command ("moveUp:", "selectLine:" ...); false for a name the
    /// layout manager does not answer.
    bool doCommandBySelector(const QString& selector, Object* sender);
    /// Takes the desired position from where the caret stands now.
    void fixCaretState();
    /// Visual lines over all containers: fragments side by side on one row count once.
    std::uint32_t countLines() const;
    /// Has the window of the owner's view rebuild the cursor rectangles of the view.
    void invalidateContainerCursorRects();
    /// The caret's rectangle in the owner's view.
    Rect getBoundsOfNearestSelRange(const Rect& target, bool usingEndpoint);
    /// The rectangle (owner's view) of the selection's piece nearest the target, or of the caret
    /// when the selection is empty, `usingEndpoint` is set or there is none; the container it
    /// lies in comes back in `outContainer` when asked.
    Rect getBoundsOfNearestSelRange(const Rect& target, KRWPSelection* selection, bool usingEndpoint,
                                    KRWPContainer** outContainer);

    /// The caret index one visual line down (up): whether it lands past a line's end, whether
    /// the position is a piece of a table to select, whether it left the container.
    std::uint32_t calcNextLinePos(bool* pastEndOfLine, bool* selectPosition, bool* exitContainer);
    std::uint32_t calcPrevLinePos(bool* pastEndOfLine, bool* selectPosition, bool* exitContainer);
    /// Of the fragments on the same visual row as the line, the one whose nearer edge is closest
    /// to x (the earlier on a tie); a table piece answers itself with `isPartition` set.
    std::uint32_t posToNearestLineIndexOnSameLineAs(std::uint32_t lineIndex, float x, KRWPContainer* container,
                                                    bool* isPartition) const;
    /// The caret index on the line for the caret state; caretX is in the coordinates of the
    /// container's frame.
    std::uint32_t calcIndexAtLine(std::uint32_t lineIndex, KRWPContainer* container, float caretX,
                                  bool* pastEndOfLine);
    /// The line range of the selection's end (settled toward the left or right), or of the
    /// insertion point.
    Range findLineRangeFromSel(bool atLeft, bool requireHint);
    /// The range of the line that shows the caret at the index; not found without container.
    Range findLineRangeFromCharIndex(std::uint32_t index, bool allowEnd);
    std::uint32_t startOfLine();
    /// The end of the line, before its line-ending character.
    std::uint32_t endOfLine(bool atLeft, bool requireHint);

protected:
    KRWPLayoutManager();
    ~KRWPLayoutManager() override;

private:
    /// Ends a run begun with `beginLayout` when the scope is left: a fault reported in the middle
    /// of the run (an exception where the assertion handler raises one) must not leave the manager
    /// believing a run is still under way.
    struct RunGuard {
        KRWPLayoutManager& manager;
        ~RunGuard()
        {
            if (manager.mDoingLayout)
                manager.endLayout();
        }
    };

    void renumberContainersFrom(std::uint32_t index);
    void askDelegateForContainers(Range range);
    void setUpListIndents();
    float pCalculateSpaceBefore(std::uint32_t visualLineCount) const;
    bool pMakePostAdjustmentsToLineFragment(KRWPLineFragment* line, char16_t lastChar);
    void pAdjustTrailingSpaceAfter(KRWPContainer* container, float* contentBottomReached);
    void pSkipHiddenLabelsForParagraphRange(Range paragraphIndexes);
    float lineHeightGuess() const;
    /// What the notes of one line ask: their height, whether they pass the room for notes on
    /// the page, and how many footnote indexes they took.
    struct FootnotesOfLine {
        float height = 0;
        bool overflow = false;
        std::uint32_t count = 0;
    };
    /// The footnote step of a line laid out in the loop; on the container's first line the
    /// kept lines may be cut before an anchor whose note does not fit.
    FootnotesOfLine pLayOutFootnotesOfLine(const KRWPLayoutState& lineStartState, Range lineRange, bool firstLine,
                                           float bottomLimit, float lineTop, float lineHeight,
                                           std::vector<Ref<KRWPLineFragment>>* kept, char16_t* breakChar);
    /// Cuts the container's lines before the anchor and moves the state back to it, so that the
    /// note goes on with the rest of the line.
    void cutLineBeforeFootnoteAnchor(std::uint32_t anchor);
    /// Takes the notes of text that leaves the container off the page's footnote bookkeeping.
    void pTakeBackFootnotesForTextRange(Range range);
    /// Hands the lines at the bottom of a full container to the next one where keep lines
    /// together, widow control or keep with next ask for it; whether lines moved.
    bool pApplyKeepRulesToFullContainer(KRWPContainer* container, bool endedByCharacter, char16_t* breakChar);
    /// Whether the container's first visual line is a widow that the previous container may
    /// give lines to.
    bool pMayPullDownWidows(const KRWPLayoutState& startState, const KRWPLayoutState& lineStartState) const;
    /// Whether moving the container's lines would change them (text following a shape or
    /// wrapping around objects), so vertical alignment must lay the text out again.
    bool pTextWrapsInContainer(const KRWPContainer* container) const;
    /// Searches the space above the first line that aligns wrapped text vertically, laying the
    /// container out again for each try.
    void pAlignWrappedTextVertically(KRWPContainer* container, int alignment, std::uint32_t layoutFlags,
                                     Size maxContainerSize, Size maxAttachmentSize,
                                     const KRWPLayoutState& savedState, const KRWPTopicNumbers* savedNumbers,
                                     std::uint32_t charIndexReached);
    bool reportNoOwner() const;
    // Floating graphics and split attachments (KRWPLayoutManagerFloats.cpp).
    std::uint32_t pSetupAnchoredGraphics(std::vector<Ref<Object>>& placed, Range lineRange, float lineTop,
                                         float lineHeightWithoutSpaceAfter, KRWPLayoutState* lineState,
                                         Size maxContainerSize, float* anchoredBottom, float* erasableContentBottom);
    void pPositionCenteredAnchoredAttachments(std::vector<KRWPAttachment*>& group, float leftEdge, float rightEdge,
                                              float centerPosition);
    Ref<KRWPLineFragment> pLayoutTableLineFragment(float lineTop, std::uint32_t layoutFlags, Size maxTableSize,
                                                   std::uint32_t logicalLineCount, bool* endContainer);
    Ref<KRWPLineFragment> pMakeAttachmentPartitionLineFragment(float lineTop, Size maxTableSize,
                                                               std::uint32_t logicalLineCount, bool* hasDataLeft);
    void pPostProcessAttachments();
    /// The split attachment at the current character laid out as the next line of the container;
    /// the wrap controller and its context are the container's (none when text does not wrap).
    enum class SplitLine { None, EndContainer, Retry, Kept };
    SplitLine pLayoutSplitAttachmentLine(std::uint32_t layoutFlags, Size maxAttachmentSize, float bottomLimit,
                                         bool canvasObstructs, const KRWPLayoutState& lineStartState,
                                         const std::vector<Ref<Object>>& placed, KRUTextWrapController* wrapper,
                                         Object* wrapContext,
                                         std::uint32_t visualLines, float* lineTop, float* nextTop,
                                         bool* endContainer);
    KRUTextWrapController* pTextWrapController(bool growsWidth) const;
    /// Places the floating graphics anchored in the line just laid out (its kept spans); whether
    /// any was placed, so that the line is laid out again around them. Graphics ending below the
    /// bottom limit after the container's first line make the line overflow instead.
    bool pPlaceAnchoredGraphicsOfLine(std::vector<Ref<Object>>& placed, Range lineRange,
                                      const std::vector<Ref<KRWPLineFragment>>& kept, float lineTop, float lineHeight,
                                      KRWPLayoutState& lineStartState, Size maxContainerSize, float bottomLimit,
                                      std::uint32_t visualLines, bool placedOnLastAttempt, float* anchoredBottom,
                                      float* erasableBottom, bool* overflows);

    KRWPController* mController = nullptr;
    KRWPStorage* mStorage = nullptr;
    std::vector<Ref<KRWPContainer>> mContainerArray;
    bool mHasBackgroundLayoutTask = false;
    Ref<KRWPLayoutManager> mFootnoteLayoutManager;
    KRWPLayoutManagerDelegate* mDelegate = nullptr;
    KRWPLayoutManagerOwner* mOwner = nullptr;
    std::uint32_t mLayoutConfigFlags = 0;
    Ref<KRWPParagraphStyle> mOverrideParagraphStyle;
    Ref<KRWPLayoutStyle> mOverrideLayoutStyle;
    unsigned mAlignmentForNaturalAlignment = 0;
    Range mDragRange = Range::notFound();
    std::uint32_t mDropParagraphIndex = Range::NotFound;
    float mDropHoleHeight = 0;
    float mDesiredCaretPos = 0;
    int mCaretState = 0;
    bool mDoingLayout = false;
    bool mLazyLayout = false;
    bool mInSetUpWithContainerHints = false;
    Ref<KRWPTypesetter> mTypesetter;
    Range mDirtyRange = Range::notFound();
    std::int32_t mDelta = 0;
    KRWPLayoutState mState;
    int mScaleTextPercent = 100;
    Ref<KRWPTopicNumbers> mTopicNumbers;
    Ref<KRWPBackgroundLayoutTask> mBackgroundLayoutTask;
    Ref<KRWPBackgroundContainerValidationTask> mBackgroundValidationTask;
    // Link anchors (`pPDFAnchor`) by character, shared with print clones; none until computed.
    Ref<MutableArray> mPDFAnchors;
    bool mValidating = false;
    // Set while a container is laid out again after widow control pulled lines into it, so that
    // the pull-down is tried once per container.
    bool mInWidowRelayout = false;
    // Set while the controller lists the manager among those its edits lay out.
    bool mListedByController = false;
    friend class KRWPController;
    // The paged manager runs its own outer loop over the run's state.
    friend class KRWPPagedLayoutManager;
};

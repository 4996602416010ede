#pragma once

#include "KRWPLayoutManager.h"
#include "KRWPPage.h"

#include "Geometry.h"
#include "Object.h"
#include "Range.h"

#include <cstdint>
#include <vector>

class KRWPContainerHint;
class KRWPController;
class KRWPMargins;
class KRWPPageController;
class KRWPSection;
class KRWPTopicNumbers;

/// Lays the body text of a word-processing document out page after page, into the body
/// containers of pages that the application's page controller makes. One layout piece is one
/// page: a page's body holds one or more layout regions of columns (one body container per
/// column), under the header and above the footer its section's masters give it, with the
/// footnotes anchored on it at its foot. A section may start on the next, an odd or an even
/// page (a blank page is put in between when needed). A run after an edit starts at the first
/// container of the page holding the change, lays out the pages the user sees at once and the
/// rest in the background, and stops as soon as a page starts where the old layout, shifted by
/// the edit, says it does.
///
/// Main thread only.
class KRWPPagedLayoutManager : public KRWPLayoutManager {
    TV_OBJECT(KRWPPagedLayoutManager)
public:
    /// Layout flags of a paged run, besides the plain manager's (`LayoutFlag`).
    enum PagedLayoutFlag : std::uint32_t {
        /// Place footnotes and endnotes even when nothing about them changed.
        PlaceNotesAlways = 0x0002,
        /// Invalidate headers and footers even when their frames are unchanged.
        InvalidateHeadersAndFooters = 0x0008,
        /// Start at the dirty container's page without stepping back.
        StartAtDirtyPage = 0x0040,
        /// After the text ends, lay out every remaining page before removing it.
        LayOutRemainingPages = 0x0800,
        /// Only the page's headers and footers, not its body regions or footnote area (pages
        /// after the end of the text).
        HeadersAndFootersOnly = 0x1000,
        /// The document has no body text: layout does not stop at the last visible page.
        NoBodyText = 0x4000,
        /// Passed to the layout of headers and footers.
        HeaderFooterLayout = 0x8000,
    };
    /// Configuration bit set on every paged manager.
    static constexpr std::uint32_t PagedConfigFlag = 0x04;
    /// Section start kinds.
    enum StartKind : int { StartNormal = 0, StartOdd = 1, StartEven = 2 };

    /// A manager of the controller's body text for the page controller, which it retains and
    /// tells itself as body layout manager. Reads the document's outline mode and page setup
    /// properties from the controller's services.
    static Ref<KRWPPagedLayoutManager> create(KRWPController* controller, KRWPPageController* pageController);

    /// Version of the container hints this class writes and reads.
    static std::uint32_t containerHintsVersion() { return 7; }

    KRWPPageController* pageController() const { return mPageController.get(); }
    bool bodyCanHaveContainers() const { return mBodyCanHaveContainers; }
    bool pagesHaveHeaders() const { return mPagesHaveHeaders; }
    bool pagesHaveFooters() const { return mPagesHaveFooters; }
    /// The page being laid out while layout runs; otherwise reported, and all ones.
    std::uint32_t pageBeingLayedOut() const;
    /// Layout is running and a piece is in progress.
    bool inLayoutPiece() const;
    std::uint32_t curSectionIndex() const { return mCurSectionIndex; }
    KRWPSection* curSection() const { return mCurSection; }
    Range curSectionRange() const { return mCurSectionRange; }
    std::uint32_t curSectionStartPageIndex() const { return mCurSectionStartPageIndex; }
    std::uint32_t curPageIndex() const { return mCurPageIndex; }
    KRWPPage* curPage() const { return mCurPage; }
    Size curPageSize() const { return mCurPageSize; }
    KRWPMargins* curPageMargins() const { return mCurPageMargins.get(); }

    /// Reads whether pages have headers, footers and a body from the document's properties.
    void setUpForDocumentProperties();

    // Layout runs.
    /// The entry of a run after an edit (range in new coordinates, delta the change of the
    /// character count).
    void layoutRange(Range range, std::int32_t delta, std::uint32_t layoutFlags) override;
    /// Lays out one page and its bookkeeping; whether the run is done.
    bool layoutPieceWithFlags(std::uint32_t layoutFlags) override;
    /// Lays out the current page's headers, footers, body regions and footnotes; answers the
    /// break character that ended the page (4 section break, 5 page break, 7 layout break), or 0.
    char16_t layoutPageWithFlags(std::uint32_t layoutFlags);
    /// The base set-up, then the section, page and footnote state of the container's page.
    void setUpLayoutStateForContainerIndex(std::uint32_t containerIndex, std::uint32_t charIndex,
                                           bool forEndnotes) override;
    /// Loads the section at `curSectionIndex`: its range, page size and margins.
    void setUpStateForSectionIndex();

    // Validation.
    void validateUpToCharIndex(std::uint32_t index) override;
    void validateContainer(KRWPContainer* container) override;
    void validateAll() override;
    /// While layout goes on in the background, lays out pages until the page count reaches the
    /// index.
    void validateUpToPageIndex(std::uint32_t pageIndex);
    /// Makes sure the page is laid out; with `unlessLayoutPending` and background layout under
    /// way, answers only whether it already is.
    bool validatePage(KRWPPage* page, bool unlessLayoutPending);

    // Redisplay.
    using KRWPLayoutManager::setNeedsDisplayWithRange;
    /// Only the containers on visible pages draw again.
    void setNeedsDisplayWithRange(Range range, bool fullContainerWidth, bool verticalSlop) override;

    // Keep rules.
    void widowingBackedUpToState(KRWPLayoutState* state, bool backUpTopicNumber) override;
    void widowingRemovedTextFromContainer(KRWPContainer* container, Range range) override;

    /// A manager of the same class for the same editing controller and the page controller,
    /// with this manager's attachments copied for layout.
    Ref<KRWPPagedLayoutManager> cloneForPrintingWithPageController(KRWPPageController* pageController) const;

    // Container hints.
    /// Rebuilds the containers and pages of a reopened document from the hints it kept, without
    /// laying out; whether the hints were trusted. Other versions than `containerHintsVersion`
    /// are refused and nothing changes.
    bool setUpContainersWithContainerHints(const std::vector<Ref<KRWPContainerHint>>& hints,
                                           std::uint32_t containerHintsVersion);

    // Page body: regions and columns.
    /// Horizontal insets of the current layout region and the width left between them.
    struct InsetData {
        float left = 0;
        float right = 0;
        float width = 0;
    };
    InsetData calculateLayoutInsetData() const;
    /// Places the body containers `start` ..< `end` of a region as its columns.
    void pSetupColumns(std::uint32_t startContainerIndex, std::uint32_t endContainerIndex, float top, float height,
                       float spaceAfter, float spaceBefore);
    /// The largest minimum layout height of the containers of the range (indexes), and whether
    /// any of them holds lines.
    float pMinimumLayoutHeightForContainerRange(Range containerRange, bool* hasLines) const;
    /// Lays out the body regions of the current page one under the other, balancing the columns
    /// of a region that ends at a continuous layout break; the break character that ended the
    /// page.
    char16_t pLayoutBodyRegions(std::uint32_t layoutFlags);

    // Headers, footers, footnotes and endnotes on pages.
    /// Lays out the current page's header and footer and sets the body rectangle.
    void pLayoutHeadersWithFlags(std::uint32_t layoutFlags);
    /// The section whose masters the current section uses.
    KRWPSection* pHeaderSectionForCurrentSection() const;
    Ref<KRWPContainer> pMakeHeaderContainerWithController(KRWPController* controller, const Rect& frame);
    void pRemoveHeaderContainer(KRWPContainer* container, KRWPPageContainerType type);
    void pPlaceFootnotes(Range footnoteRange, const Rect& footnoteAreaRect);
    /// Sets the current page's footnote area at the foot of the body and places its notes there.
    void pPlaceFootnoteArea(std::uint32_t layoutFlags);
    /// Lines that carry note anchors moved on: their notes leave the page they came from.
    void removeFootnotesFromPreviousContainer(KRWPContainer* container, Range range, KRWPLayoutState* state) override;
    /// The footnote area of the container's page.
    Rect footnoteAreaRectForContainer(KRWPContainer* container) override;
    void pRelayoutFootnotes(Range footnoteRange, std::uint32_t startCharIndex);
    void pFixFootnotesOnEarlyExit();
    /// Gives the page the footnotes of the text range with empty frames; the count.
    std::uint32_t fixFootnoteRangeForPage(KRWPPage* page, Range textRange, std::uint32_t startFootnoteNumber,
                                          std::uint32_t autoNumber);
    void placeEndnotesForTextRange(Range textRange, Range footnoteRange, std::uint32_t layoutFlags);
    void pSetUpPageForEndnotes();

    // Steps of a run, open to the page body code and the tests.
    /// Blank page at the current page index before a section start; then the next page.
    void pMakeEmptyPage();
    void pMoveStateToNextPage();
    /// The body container for the column at the index: made and appended at the count, else the
    /// one there reused at the frame.
    KRWPContainer* pPreValidateContainer(std::uint32_t containerIndex, const Rect& frameRect);
    /// The first container that lies on the same page as the one at the index.
    std::uint32_t pFindFirstContainerOnPage(std::uint32_t pageIndex, std::uint32_t startContainerIndex) const;
    /// Moves the body text range of every page from the index on by the amount.
    void pIncrementPageStarts(std::uint32_t pageIndex, std::int32_t amount);
    /// Page indexes count from 0 and page numbers from 1: an even index is an odd page.
    static bool pIsOddPage(std::uint32_t pageIndex) { return pageIndex % 2 == 0; }

protected:
    KRWPPagedLayoutManager() = default;
    ~KRWPPagedLayoutManager() override;

private:
    /// The current page: the existing one, else made for the current section. Needs the page
    /// controller.
    KRWPPage* pExistingOrNewCurrentPage() const;
    /// Whether the page just laid out took no text from where it started.
    bool pageConsumedNothing(const KRWPLayoutState& start) const;
    /// Back to the page start, the typesetter's positions kept.
    void pRestorePageStart(const KRWPLayoutState& start);
    /// Stops the background run under way, if any, and forgets it.
    void pEndBackgroundLayoutTask();
    /// Whether the next page starts where the old layout, shifted by the edit, says; then the
    /// rest is shifted instead of laid out.
    bool pMeetsOldLayout();
    /// Whether footnotes were added or removed since the last run finished.
    bool footnotesChangedSinceLayout() const;
    /// Whether saved hints walk through the text in order and name only pages, sections and
    /// layouts it can have.
    bool pContainerHintsAreConsistent(const std::vector<Ref<KRWPContainerHint>>& hints) const;
    /// Lays the pieces of split attachments out again over the rebuilt containers; whether each
    /// piece ends where the next container's hint says.
    bool pPartitionsMatchHints();
    /// Gives every rebuilt container the list numbering state at its start.
    void pRebuildListNumbersFromHints();

    Ref<KRWPPageController> mPageController;
    bool mBodyCanHaveContainers = true;
    bool mPagesHaveHeaders = false;
    bool mPagesHaveFooters = false;
    std::uint32_t mCurSectionIndex = 0;
    KRWPSection* mCurSection = nullptr;
    Range mCurSectionRange{0, 0};
    std::uint32_t mCurSectionStartPageIndex = 0;
    std::uint32_t mCurPageIndex = 0;
    KRWPPage* mCurPage = nullptr;
    Size mCurPageSize;
    Ref<KRWPMargins> mCurPageMargins;
    std::uint32_t mStartingPageCount = 0;
    bool mInLayoutPiece = false;
    /// The state at the start of the current column set; set only inside a page step.
    KRWPLayoutState* mStartColumnBalanceState = nullptr;
    /// The state at the start of the current page; set only inside a page step.
    KRWPLayoutState* mStartPageState = nullptr;
    Ref<KRWPTopicNumbers> mStartTopicNumbers;
    /// The footnote count when the last run finished; all ones before the first.
    std::uint32_t mLastLayoutFootnoteCount = 0xFFFFFFFF;
};

// Floating graphics and split attachments in layout: where the graphics anchored in a line stand
// (text then wraps around them through the wrap controller), the pieces of a split attachment
// (a table) laid out as lines of their own, possibly over several containers, and the final
// places of a container's attachments once its lines are settled.

#include "KRWPLayoutManager.h"

#include "KRWPAttachment.h"
#include "KRWPContainer.h"
#include "KRWPController.h"
#include "KRWPDrawableAttachment.h"
#include "KRWPExternalTextWrap.h"
#include "KRWPFontResolution.h"
#include "KRWPHeightInfo.h"
#include "KRWPLayoutSupport.h"
#include "KRWPLineFragment.h"
#include "KRWPParagraphStyle.h"
#include "KRWPStorage.h"
#include "KRWPTextStyleProperties.h"
#include "KRWPTypesetter.h"
#include "KRWPTypesetterFunctions.h"

#include "KRUAssert.h"
#include "KRULog.h"
#include "KRUTextServices.h"
#include "KRUTextWrapController.h"

#include "Font.h"

#include <algorithm>
#include <cmath>

namespace {

using KRWPLayoutSupport::kAttachmentCharacter;

/// Wrap directions of a floating graphic: the side of the container it stands against.
constexpr int kFloatAtRightEdge = 0;
constexpr int kFloatAtLeftEdge = 1;
constexpr int kFloatCentred = 2;

/// Relayouts of a page that placed attachments may ask for before their asking is ignored.
constexpr std::uint32_t kMaxAttachmentForcedLayouts = 30;

Rect floatsUnion(const Rect& a, const Rect& b)
{
    if (b.size.width <= 0 && b.size.height <= 0)
        return a;
    if (a.size.width <= 0 && a.size.height <= 0)
        return b;
    return unionRect(a, b);
}

} // namespace

KRUTextWrapController* KRWPLayoutManager::pTextWrapController(bool growsWidth) const
{
    if (growsWidth || mState.mOutlineMode)
        return nullptr;
    KRWPStorage* text = storage();
    KRWPController* editor = controller() ? controller() : (text ? text->controller() : nullptr);
    KRUTextServices* services = editor ? editor->services() : nullptr;
    return services ? services->textWrapController() : nullptr;
}

// Floating graphics.

std::uint32_t KRWPLayoutManager::pSetupAnchoredGraphics(std::vector<Ref<Object>>& placed, Range lineRange,
                                                        float lineTop, float lineHeightWithoutSpaceAfter,
                                                        KRWPLayoutState* lineState, Size maxContainerSize,
                                                        float* anchoredBottom, float* erasableContentBottom)
{
    KRWPStorage* text = storage();
    KRWPContainer* container = mState.mContainer;
    if (anchoredBottom)
        *anchoredBottom = lineTop;
    if (erasableContentBottom)
        *erasableContentBottom = 0;
    if (!text || !container || !lineState)
        return 0;

    const Rect frame = container->frameBounds();
    const float width = frame.size.width;
    const float homeLeft = lineState->mTextIndent;
    const float homeRight = width - lineState->mRightIndent;
    float leftEdge = homeLeft;
    float rightEdge = homeRight;
    const float rowRoom = width - (lineState->mTextIndent + lineState->mRightIndent);
    const float centre = (width - lineState->mRightIndent - lineState->mTextIndent) * 0.5f;
    float leftBottom = lineTop;
    float centreBottom = lineTop;
    float rightBottom = lineTop;
    float rowWidth = 0;
    float rowHeight = 0;
    float erasableBottom = 0;
    std::vector<KRWPAttachment*> centred;
    bool pushedBelow = false;
    bool didNotFit = false;
    std::uint32_t nextAnchored = mState.mAnchoredCharIndex;
    std::uint32_t placedCount = 0;
    const bool quiver = mState.mApplicationKind == KRWPTypesetter::quiverApplicationKind();
    const KRWPLineFragment* lastLine =
        container->lineFragmentArray().empty() ? nullptr : container->lineFragmentArray().back().get();

    const std::uint32_t attachments = text->attachmentCount();
    for (std::uint32_t i = text->attachmentIndexForCharIndex(mState.mAnchoredCharIndex); i < attachments; ++i) {
        std::uint32_t a = 0;
        Object* object = text->attachmentAtAttachmentIndex(i, &a);
        if (a >= lineRange.max())
            break;
        auto* attachment = dynamic_cast<KRWPAttachment*>(object);
        auto* drawable = dynamic_cast<KRWPDrawableAttachment*>(object);
        if (!attachment || !drawable || !attachment->isAnchored() || a < mState.mAnchoredCharIndex)
            continue;
        Object* rep = drawable->drawableRepForContainer(container);
        if (!rep)
            rep = attachment;
        attachment->setIsHidden(mState.mOutlineMode);
        if (mState.mOutlineMode) {
            // The outline shows no graphics: out of sight, and nothing wraps around them.
            attachment->setPosition(Point::make(frame.origin.x + width + 100, frame.origin.y + frame.size.height + 100),
                                    container, 0);
            continue;
        }
        const bool alreadyPlaced = std::any_of(placed.begin(), placed.end(),
                                               [rep](const Ref<Object>& known) { return known.get() == rep; });
        if (alreadyPlaced || text->hiddenTextAtCharIndex(a))
            continue;

        const Size size = drawable->attachmentSize();
        const KRWPExternalTextWrap* wrap = drawable->textWrap();
        const int direction = wrap ? wrap->wrapDirection() : kFloatAtRightEdge;
        const float margin = std::min(wrap ? wrap->margin() : 0.0f, 0.5f * maxContainerSize.height);

        // A graphic that does not fit beside the others of its row starts a row below them.
        if (rowWidth != 0 && rowWidth + size.width > rowRoom) {
            if (!centred.empty())
                pPositionCenteredAnchoredAttachments(centred, leftEdge, rightEdge, centre);
            mState.mAnchoredLeftMinHeight = std::max(mState.mAnchoredLeftMinHeight, lineTop + rowHeight);
            mState.mAnchoredCenterMinHeight = std::max(mState.mAnchoredCenterMinHeight, lineTop + rowHeight);
            mState.mAnchoredRightMinHeight = std::max(mState.mAnchoredRightMinHeight, lineTop + rowHeight);
            leftEdge = homeLeft;
            rightEdge = homeRight;
            lineTop = std::max({lineTop, mState.mAnchoredLeftMinHeight, mState.mAnchoredCenterMinHeight,
                                mState.mAnchoredRightMinHeight});
            rowHeight = 0;
            rowWidth = size.width;
        } else {
            rowWidth += size.width;
        }

        float x = 0;
        float rowTop = lineTop;
        switch (direction) {
        case kFloatAtLeftEdge:
            x = leftEdge;
            leftEdge += size.width;
            rowTop = std::max(lineTop, mState.mAnchoredLeftMinHeight);
            break;
        case kFloatAtRightEdge:
            x = rightEdge - size.width;
            rightEdge = x;
            rowTop = std::max(lineTop, mState.mAnchoredRightMinHeight);
            break;
        case kFloatCentred:
            rowTop = std::max(lineTop, mState.mAnchoredCenterMinHeight);
            break;
        default:
            KRULog(1, "Illegal wrapDirection: %d", direction);
            break;
        }

        // In this program a graphic anchored after text that leaves it no room beside the
        // line goes below the line.
        if (quiver && lastLine && lastLine->startCharIndex() < a && a < lastLine->startCharIndex() + lastLine->length()) {
            const float textWidth =
                lastLine->pixelsForCharIndex(a, container) - lastLine->pixelsForCharIndex(lastLine->startCharIndex(), container);
            if (textWidth > width - (lineState->mLeftIndent + lineState->mRightIndent) - (size.width + margin))
                pushedBelow = true;
        }

        // The gap to the text above: none at the top of the body or frame, the margin within a
        // paragraph, and at a paragraph's start what its spacing leaves of the margin.
        float offset = 0;
        if (quiver) {
            offset = margin;
        } else {
            const float limit = mState.mWPKind == KRWPStorageKindBody ? mState.mBodyRect.origin.y : frame.origin.y;
            if (limit >= lineTop) {
                offset = 0;
            } else if (lineRange.location != lineState->mParagraphRange.location) {
                offset = margin;
            } else {
                const float before = lineState->mParSpaceBefore;
                if (lineState->mParagraphIndex == 0) {
                    offset = before + std::max(margin - before, 0.0f);
                } else {
                    const float after = KRWPLayoutSupport::runFloatProperty(
                        getParagraphStyleAtParIndex(lineState->mParagraphIndex - 1, nullptr), KRWPSpaceAfterProperty(), 0);
                    const float larger = std::max(before, after);
                    offset = (larger - after) + std::max(margin - larger, 0.0f);
                }
            }
        }
        float top = rowTop + offset;
        if (pushedBelow)
            top += lineHeightWithoutSpaceAfter;
        const float bottom = top + size.height;

        const bool fits = bottom <= maxContainerSize.height + frame.origin.y;
        if (fits && (a < mState.mMaxAnchoredCharIndex || lineRange.max() == mState.mCharacterCount)) {
            if (direction == kFloatCentred) {
                attachment->setTempPosition(Point::make(x + frame.origin.x, top));
                centred.push_back(attachment);
            } else {
                attachment->setPosition(Point::make(x + frame.origin.x, top), container, 0);
            }
            placed.push_back(Ref<Object>::retain(rep));
            ++placedCount;
            nextAnchored = a + 1;
        } else {
            didNotFit = true;
        }

        rowHeight = std::max(rowHeight, margin + offset + size.height);
        erasableBottom = std::max(erasableBottom, attachment->erasableBoundsInContainer(container, 0).maxY());
        if (direction == kFloatAtLeftEdge)
            leftBottom = std::max(leftBottom, bottom);
        else if (direction == kFloatCentred)
            centreBottom = std::max(centreBottom, bottom);
        else if (direction == kFloatAtRightEdge)
            rightBottom = std::max(rightBottom, bottom);
    }

    if (!centred.empty())
        pPositionCenteredAnchoredAttachments(centred, leftEdge, rightEdge, centre);
    mState.mAnchoredCharIndex = didNotFit ? nextAnchored : mState.mCharIndex;
    lineState->mAnchoredLeftMinHeight = leftBottom;
    lineState->mAnchoredCenterMinHeight = centreBottom;
    lineState->mAnchoredRightMinHeight = rightBottom;
    if (anchoredBottom)
        *anchoredBottom = std::max({leftBottom, centreBottom, rightBottom});
    if (erasableContentBottom)
        *erasableContentBottom = erasableBottom;
    return placedCount;
}

bool KRWPLayoutManager::pPlaceAnchoredGraphicsOfLine(std::vector<Ref<Object>>& placed, Range lineRange,
                                                     const std::vector<Ref<KRWPLineFragment>>& kept, float lineTop,
                                                     float lineHeight, KRWPLayoutState& lineStartState,
                                                     Size maxContainerSize, float bottomLimit, std::uint32_t visualLines,
                                                     bool placedOnLastAttempt, float* anchoredBottom,
                                                     float* erasableBottom, bool* overflows)
{
    KRWPContainer* container = mState.mContainer;
    const bool look = (lineStartState.mParHasAttachments && lineRange.max() > mState.mAnchoredCharIndex)
        || mState.mAnchoredCharIndex < lineRange.location;
    if (!look) {
        mState.mAnchoredCharIndex = std::max(mState.mAnchoredCharIndex, mState.mCharIndex);
        return false;
    }
    // The attempt after one that placed graphics is the line laid out around them.
    if (placedOnLastAttempt || !container)
        return false;

    // The graphics look at the line just laid out as the container's last one.
    std::vector<Ref<KRWPLineFragment>>& lines = container->lineFragmentArray();
    const std::size_t before = lines.size();
    lines.insert(lines.end(), kept.begin(), kept.end());
    const float spaceAfter = kept.empty() ? 0 : kept.back()->heightInfo().mSpaceAfter;
    float bottom = 0;
    float erasable = 0;
    const std::uint32_t count =
        pSetupAnchoredGraphics(placed, lineRange, lineTop, lineHeight + spaceAfter - lineStartState.mParSpaceAfter,
                               &lineStartState, maxContainerSize, &bottom, &erasable);
    lines.resize(before);

    const float footnotes = mState.mFootnotesSubtractFromContainer ? mState.mPageTotalFootnoteHeight : 0;
    if (bottom > bottomLimit - footnotes && visualLines > 0) {
        *overflows = true;
        mState.mNoSyncOnNextUnit = true;
        lineStartState.mNoSyncOnNextUnit = true;
        return false;
    }
    if (count == 0)
        return false;
    *anchoredBottom = std::max(*anchoredBottom, bottom);
    *erasableBottom = std::max(*erasableBottom, erasable);
    return true;
}

void KRWPLayoutManager::pPositionCenteredAnchoredAttachments(std::vector<KRWPAttachment*>& group, float leftEdge,
                                                             float rightEdge, float centerPosition)
{
    (void)rightEdge;
    KRWPContainer* container = mState.mContainer;
    float total = 0;
    for (KRWPAttachment* attachment : group) {
        if (const auto* drawable = dynamic_cast<const KRWPDrawableAttachment*>(attachment))
            total += drawable->attachmentSize().width;
    }
    const float frameX = container ? container->frameBounds().origin.x : 0;
    float x = leftEdge + std::max(centerPosition - total * 0.5f, 0.0f) + frameX;
    for (KRWPAttachment* attachment : group) {
        attachment->setPosition(Point::make(x, attachment->tempPosition().y), container, 0);
        if (const auto* drawable = dynamic_cast<const KRWPDrawableAttachment*>(attachment))
            x += drawable->attachmentSize().width;
    }
    group.clear();
}

bool KRWPLayoutManager::pAnchoredGraphicInLineRange(std::uint32_t first, std::uint32_t count,
                                                    const std::vector<Ref<KRWPLineFragment>>& lines) const
{
    for (std::size_t i = first; i < std::size_t(first) + count && i < lines.size(); ++i) {
        if (lines[i]->flags() & KRWPLineFragment::AnchoredAttachments)
            return true;
    }
    return false;
}

std::uint32_t KRWPLayoutManager::pFindCharIndexOfRunThatMadeUsGrowToLineHeightGuess(float guess, float descent,
                                                                                   std::uint32_t afterCharIndex) const
{
    KRWPStorage* text = storage();
    const std::uint32_t end = mState.mParagraphRange.max();
    if (!text || afterCharIndex >= end)
        return end;
    const Range indexes = text->attachmentRangeForTextRange({afterCharIndex, end - afterCharIndex});
    for (std::uint32_t i = indexes.location; i < indexes.max(); ++i) {
        std::uint32_t c = 0;
        Object* object = text->attachmentAtAttachmentIndex(i, &c);
        const auto* attachment = dynamic_cast<const KRWPAttachment*>(object);
        const auto* drawable = dynamic_cast<const KRWPDrawableAttachment*>(object);
        if (!attachment || !drawable || attachment->attachmentType() != 0 || attachment->isAnchored())
            continue;
        if (std::fabs(drawable->attachmentSize().height + descent - guess) <= 1)
            return c;
    }
    return end;
}

// Split attachments.

KRWPLayoutManager::SplitLine KRWPLayoutManager::pLayoutSplitAttachmentLine(
    std::uint32_t layoutFlags, Size maxAttachmentSize, float bottomLimit, bool canvasObstructs,
    const KRWPLayoutState& lineStartState, const std::vector<Ref<Object>>& placed, KRUTextWrapController* wrapper,
    Object* wrapContext, std::uint32_t visualLines, float* lineTop, float* nextTop, bool* endContainer)
{
    KRWPStorage* text = storage();
    KRWPContainer* container = mState.mContainer;
    const std::uint32_t count = mState.mCharacterCount;
    if (!text || !container || !mState.mParHasAttachments || mState.mCharIndex >= count
        || text->characterAtIndex(mState.mCharIndex) != kAttachmentCharacter)
        return SplitLine::None;
    const auto* attachment = dynamic_cast<const KRWPAttachment*>(text->attachmentAtCharIndex(mState.mCharIndex));
    if (!attachment || !attachment->isPartitioned())
        return SplitLine::None;

    if (text->hiddenTextAtCharIndex(mState.mCharIndex)) {
        // A hidden table takes no line; the marks that follow it go with it.
        ++mState.mCharIndex;
        if (mState.mCharIndex < count) {
            const char16_t after = text->characterAtIndex(mState.mCharIndex);
            if (after == 15 || after == 16 || after == 17)
                ++mState.mCharIndex;
        }
        ++mState.mTypesetterCharIndex;
        if (mState.mCharIndex > mState.mParagraphRange.max())
            mState.mCharIndex = mState.mParagraphRange.max();
        return pLayoutSplitAttachmentLine(layoutFlags, maxAttachmentSize, bottomLimit, canvasObstructs, lineStartState,
                                          placed, wrapper, wrapContext, visualLines, lineTop, nextTop, endContainer);
    }

    if (mState.mCharIndex == mState.mMaxCharIndex
        && std::rint(mState.mAttachmentPosition) >= std::rint(mState.mMaxAttachmentPosition))
        return SplitLine::EndContainer;

    const std::uint32_t autoSize = container->autoSizeFlags();
    const Size maxTableSize{(autoSize & KRWPContainer::GrowsInWidth) ? 4000.0f : maxAttachmentSize.width,
                            (autoSize & KRWPContainer::GrowsInHeight) ? 16000.0f : maxAttachmentSize.height};
    const float top = std::ceil(*lineTop);
    bool end = false;
    Ref<KRWPLineFragment> line = pLayoutTableLineFragment(top, layoutFlags, maxTableSize, visualLines, &end);
    if (!line)
        return SplitLine::None;
    const KRWPHeightInfo heights = line->heightInfo();
    if (top + heights.mSpaceBefore + heights.mAttachmentHeight > bottomLimit && (visualLines > 0 || canvasObstructs)) {
        // The piece moves on to the next container as a whole.
        restoreStateFromOldState(&lineStartState);
        mState.mNoSyncOnNextUnit = true;
        return SplitLine::EndContainer;
    }
    if (wrapper && wrapContext) {
        const Rect& bounds = line->boundsRect();
        const float free = wrapper->nextUnobstructedSpanStartingAt(
            Rect::makeXYWH(bounds.origin.x, bounds.origin.y, bounds.size.width,
                           heights.mSpaceBefore + heights.mAttachmentHeight),
            placed, wrapContext);
        if (free > top) {
            // Something stands in the way: the piece is tried again below it.
            restoreStateFromOldState(&lineStartState);
            *lineTop = std::ceil(free);
            if (*lineTop >= bottomLimit - 1)
                return SplitLine::EndContainer;
            *endContainer = false;
            return SplitLine::Retry;
        }
    }

    mState.mMaxAutoGrowWidth = std::max(mState.mMaxAutoGrowWidth, line->boundsRect().size.width);
    // The next line's place counts the height of the text's font as the piece's ascent.
    line->heightInfo().mAscent = lineHeightGuess();
    *nextTop = top + line->calculateOffsetForNextLine(lineStartState.mLineSpacingMode, lineStartState.mLineSpacingAmount);
    line->heightInfo().mAscent = 0;
    container->lineFragmentArray().push_back(line);
    *endContainer = end;
    return SplitLine::Kept;
}

Ref<KRWPLineFragment> KRWPLayoutManager::pLayoutTableLineFragment(float lineTop, std::uint32_t layoutFlags,
                                                                  Size maxTableSize, std::uint32_t logicalLineCount,
                                                                  bool* endContainer)
{
    (void)layoutFlags;
    KRWPStorage* text = storage();
    if (endContainer)
        *endContainer = false;
    if (!text || !mState.mContainer)
        return nullptr;
    if (!mState.mAttachmentBeingPaginated) {
        auto* attachment = mState.mCharIndex < mState.mCharacterCount
            ? dynamic_cast<KRWPAttachment*>(text->attachmentAtCharIndex(mState.mCharIndex))
            : nullptr;
        if (!attachment || !attachment->isPartitioned())
            return nullptr;
        const float tableWidth =
            std::max(maxTableSize.width - (mState.mLeftIndent - mState.mOutlineIndent) - mState.mRightIndent, 18.0f);
        attachment->scaleToMaximumSize(Size{tableWidth, maxTableSize.height}, mState.mContainer);
        mState.mAttachmentBeingPaginated = attachment;
        mState.mAttachmentPosition = 0;
        mState.mAttachmentPartitionIndex = 0;
    } else if (mState.mAttachmentPosition == 0) {
        KRU_FAIL("Bad table layout code");
    }
    bool hasDataLeft = false;
    Ref<KRWPLineFragment> line = pMakeAttachmentPartitionLineFragment(lineTop, maxTableSize, logicalLineCount, &hasDataLeft);
    if (endContainer)
        *endContainer = hasDataLeft;
    return line;
}

Ref<KRWPLineFragment> KRWPLayoutManager::pMakeAttachmentPartitionLineFragment(float lineTop, Size maxTableSize,
                                                                              std::uint32_t logicalLineCount,
                                                                              bool* hasDataLeft)
{
    KRWPAttachment* attachment = mState.mAttachmentBeingPaginated;
    KRWPContainer* container = mState.mContainer;
    KRWPStorage* text = storage();
    if (hasDataLeft)
        *hasDataLeft = false;
    if (!attachment || !container || !text) {
        KRU_FAIL("Bad mState.mAttachmentBeingPaginated");
        return nullptr;
    }
    const Rect frame = container->frameBounds();
    const std::uint32_t start = mState.mCharIndex;
    const float spaceBefore = pCalculateSpaceBefore(logicalLineCount) + (logicalLineCount > 0 ? 1 : 0);
    const float x0 = mState.mLeftIndent - mState.mOutlineIndent;
    const Point location = Point::make(std::rint(x0 + frame.origin.x), lineTop + spaceBefore);
    const float footnotes = mState.mFootnotesSubtractFromContainer
        ? std::max(mState.mPageTotalFootnoteHeight, mState.mSpaceReservedForFootnotes)
        : 0;
    // However large the indents, a table keeps some width.
    const Size maxSize{std::max(maxTableSize.width - (x0 + mState.mRightIndent), 18.0f),
                       std::max(0.0f, maxTableSize.height - (location.y - frame.origin.y) - footnotes)};

    float position = mState.mAttachmentPosition;
    Size size{};
    bool left = false;
    const Size tableSize = attachment->layoutPartitionAtIndex(mState.mAttachmentPartitionIndex, &position, &size,
                                                              container, location, maxSize, &left, !mLazyLayout);
    if (!(tableSize.height > 0))
        KRU_FAIL("Bad tableSize returned by table framework");
    if (!(position > 0) || position < mState.mAttachmentPosition || !std::isfinite(position)) {
        KRU_FAIL("Bad attachmentPosition returned by table framework");
        // A piece that does not move the table on would be asked for again in every container.
        left = false;
        if (!std::isfinite(position) || position < mState.mAttachmentPosition)
            position = mState.mAttachmentPosition;
    }
    if (left && position == mState.mAttachmentPosition)
        left = false;
    mState.mAttachmentPosition = position;
    // The piece is as wide as the table laid it out; a table narrower than its room is placed in
    // it by the paragraph's alignment. One that gives no width fills the room.
    const float tableWidth = tableSize.width > 0 ? tableSize.width : maxSize.width;

    Ref<KRWPLineFragment> line = KRWPLineFragment::create();
    line->setPartitionedAttachment(attachment, mState.mAttachmentPartitionIndex);
    KRWPHeightInfo& heights = line->heightInfo();
    heights.mAttachmentHeight = tableSize.height;
    heights.mSpaceBefore = spaceBefore;
    line->setBaseline(lineTop + tableSize.height + spaceBefore);
    ++mState.mAttachmentPartitionIndex;

    if (left) {
        mState.mNoSyncOnNextUnit = true;
    } else {
        ++mState.mTypesetterCharIndex;
        mState.mAttachmentBeingPaginated = nullptr;
        mState.mAttachmentPosition = 0;
        ++mState.mCharIndex;
        if (mTypesetter && mTypesetter->paragraphSetUp())
            mTypesetter->addLineForTable(mState.mCharIndex);
    }
    const char16_t c = mState.mCharIndex < mState.mCharacterCount ? text->characterAtIndex(mState.mCharIndex) : 0;
    if (KRWPLayoutSupport::runEndsParagraph(c))
        ++mState.mCharIndex;
    line->setRange({start, mState.mCharIndex - start});
    const bool ended = pMakePostAdjustmentsToLineFragment(line.get(), c);
    line->heightInfo().mSpaceAfter += 1;

    float height = heights.mAttachmentHeight + heights.mSpaceBefore + heights.mLeadingBelow + heights.mSpaceAfter;
    if (mState.mLineSpacingMode == 0 && mState.mLineSpacingAmount > 1) {
        const KRSStyle* characterStyle = start < mState.mCharacterCount
            ? dynamic_cast<const KRSStyle*>(text->characterStyleAtCharIndex(start))
            : nullptr;
        const Ref<Font> font = KRWPFastFindFontForStyle(characterStyle, mState.mParagraphStyle, mScaleTextPercent);
        const KRWPHeightInfo fontHeights = KRWPFontHeightInfoForFont(font.get());
        height += (mState.mLineSpacingAmount - 1) * (fontHeights.mAscent + fontHeights.mDescent + fontHeights.mLeadingAbove);
    }

    float x = x0;
    // A container growing in width offers a room far wider than it will be; its lines, the
    // piece among them, are aligned once it has taken its width.
    const float room = (container->autoSizeFlags() & KRWPContainer::GrowsInWidth) ? 0 : maxSize.width - tableWidth;
    if (room > 0) {
        if (mState.mAlignment == 2)
            x = x0 + room * 0.5f;
        else if (mState.mAlignment == 1)
            x = x0 + room;
    }
    line->createGlyphVectorForPartionedAttachmentAtPosition(x, tableWidth);
    line->setContainsPartitionedAttachment(true);

    float y = std::rint(lineTop);
    const std::vector<Ref<KRWPLineFragment>>& lines = container->lineFragmentArray();
    if (!lines.empty())
        y = std::max(y, lines.back()->boundsRect().maxY());
    const Rect bounds = Rect::makeXYWH(frame.origin.x, y, std::max(frame.size.width, x0 + tableWidth + mState.mRightIndent),
                                       height);
    line->setBoundsRect(bounds);
    line->setErasableBounds(
        Rect::makeXYWH(bounds.origin.x - 4, bounds.origin.y - 4, bounds.size.width + 8, bounds.size.height + 8));
    if (ended)
        setUpNextParagraph();
    return line;
}

// After the container.

void KRWPLayoutManager::pPostProcessAttachments()
{
    KRWPStorage* text = storage();
    KRWPContainer* container = mState.mContainer;
    if (!text || !container)
        return;
    const Rect frame = container->frameBounds();
    bool pageLookedUp = false;
    std::uint32_t pageIndex = Range::NotFound;
    const auto page = [&]() {
        if (!pageLookedUp) {
            pageLookedUp = true;
            KRWPController* editor = controller() ? controller() : text->controller();
            if (mState.mWPKind != KRWPStorageKindHeader || (editor && editor->firstLayoutManager() == this))
                pageIndex = container->findPageIndex();
        }
        return pageIndex;
    };
    const auto placePage = [&](KRWPAttachment* attachment, std::uint32_t partition, bool setPage) {
        const std::uint32_t index = page();
        if (index == Range::NotFound)
            return;
        if (setPage)
            attachment->setPageIndex(index);
        attachment->updateSmartFieldsAndChangesForPartitionAtIndex(partition, index);
    };

    std::vector<Ref<KRWPLineFragment>>& lines = container->lineFragmentArray();
    for (const Ref<KRWPLineFragment>& line : lines) {
        if (mState.mHitAttachmentThatNeedsPageRelayout)
            break;
        if (line->flags() & (KRWPLineFragment::InlineAttachments | KRWPLineFragment::AnchoredAttachments)) {
            const std::uint32_t end = std::min(line->startCharIndex() + line->length(), mState.mCharacterCount);
            for (std::uint32_t c = line->startCharIndex(); c < end && !mState.mHitAttachmentThatNeedsPageRelayout; ++c) {
                if (text->characterAtIndex(c) != kAttachmentCharacter)
                    continue;
                Object* object = text->attachmentAtCharIndex(c);
                auto* attachment = dynamic_cast<KRWPAttachment*>(object);
                const auto* drawable = dynamic_cast<const KRWPDrawableAttachment*>(object);
                if (!attachment || !drawable || attachment->isPartitioned())
                    continue;
                if (!attachment->isAnchored()) {
                    // An inline graphic stands where the typesetter found its character, on the
                    // character's baseline.
                    attachment->setPosition(
                        Point::make(attachment->tempPosition().x + frame.origin.x,
                                    line->baselineAtCharIndex(c, container, false) - drawable->attachmentSize().height),
                        container, 0);
                }
                line->setErasableBounds(floatsUnion(line->erasableBounds(), attachment->erasableBoundsInContainer(container, 0)));
                if (!attachment->isAnchored() && attachment->needsRelayoutOfPage()
                    && mState.mAttachmentForceLayoutCount < kMaxAttachmentForcedLayouts) {
                    ++mState.mAttachmentForceLayoutCount;
                    mState.mHitAttachmentThatNeedsPageRelayout = true;
                    break;
                }
                placePage(attachment, 0, true);
            }
        }
        if (mState.mHitAttachmentThatNeedsPageRelayout)
            break;
        if (line->containsPartitionedAttachment() && line->partitionedAttachment()) {
            KRWPAttachment* attachment = line->partitionedAttachment();
            line->setErasableBounds(floatsUnion(line->erasableBounds(),
                                                attachment->erasableBoundsInContainer(container, line->partitionIndex())));
            placePage(attachment, line->partitionIndex(), line->partitionIndex() == 0);
        }
    }

    // Graphics anchored after the container's text still belong to it.
    const Range anchored = container->anchoredRange();
    std::uint32_t anchoredEnd = anchored.max();
    const std::uint32_t total = text->totalLength();
    if (anchoredEnd > total) {
        KRU_FAIL("About to index beyond the end of an array!");
        anchoredEnd = total;
    }
    const std::uint32_t textEnd = container->startCharIndex() + container->charCount();
    if (anchoredEnd > textEnd && !lines.empty()) {
        KRWPLineFragment& last = *lines.back();
        for (std::uint32_t c = std::max(textEnd, anchored.location); c < anchoredEnd && c < mState.mCharacterCount; ++c) {
            if (text->characterAtIndex(c) != kAttachmentCharacter)
                continue;
            auto* attachment = dynamic_cast<KRWPAttachment*>(text->attachmentAtCharIndex(c));
            if (!attachment || !attachment->isAnchored())
                continue;
            last.setErasableBounds(floatsUnion(last.erasableBounds(), attachment->erasableBoundsInContainer(container, 0)));
            placePage(attachment, 0, true);
        }
    }
}

void KRWPLayoutManager::rescaleAttachmentsAfterEarlyExit()
{
    KRWPStorage* text = storage();
    if (!text || !mState.mParHasAttachments || mState.mParagraphRange.location >= mState.mCharIndex
        || mState.mContainerIndex == 0 || mState.mContainerIndex >= mContainerArray.size())
        return;
    const Size reference = mContainerArray[mState.mContainerIndex - 1]->frameBounds().size;
    const std::uint32_t end = mState.mParagraphRange.max();
    if (mState.mCharIndex >= end)
        return;
    const Range indexes = text->attachmentRangeForTextRange({mState.mCharIndex, end - mState.mCharIndex});
    for (std::uint32_t i = indexes.location; i < indexes.max(); ++i) {
        std::uint32_t c = 0;
        Object* object = text->attachmentAtAttachmentIndex(i, &c);
        const auto* attachment = dynamic_cast<const KRWPAttachment*>(object);
        auto* drawable = dynamic_cast<KRWPDrawableAttachment*>(object);
        if (!attachment || !drawable || attachment->attachmentType() != 0)
            continue;
        KRWPContainer* holder = containerForCharIndexWithNoValidation(c);
        if (!holder || holder->frameBounds().size == reference)
            continue;
        const Ref<Font> font = text->fontAtCharIndex(c, holder->scaleTextPercent(), nullptr);
        drawable->scaleToAlmostMaximumSize(holder->frameBounds().size, holder, font.get());
    }
}

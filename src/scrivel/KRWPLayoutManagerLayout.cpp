// The layout run of a layout manager: where a run starts after an edit, the layout state set up
// for containers, paragraphs and layout styles, and the line loop that fills one container with
// lines that the typesetter breaks and measures.

#include "KRWPLayoutManager.h"

#include "KRWPAttachment.h"
#include "KRWPContainer.h"
#include "KRWPController.h"
#include "KRWPFontResolution.h"
#include "KRWPFrame.h"
#include "KRWPLayoutStyle.h"
#include "KRWPLayoutSupport.h"
#include "KRWPLineFragment.h"
#include "KRWPLineParamBlock.h"
#include "KRWPLineSpacing.h"
#include "KRWPListLabel.h"
#include "KRWPListStyle.h"
#include "KRWPPadding.h"
#include "KRWPParagraphStyle.h"
#include "KRWPStorage.h"
#include "KRWPTab.h"
#include "KRWPTabs.h"
#include "KRWPTextStyleProperties.h"
#include "KRWPTopicNumbers.h"
#include "KRWPTypesetter.h"
#include "KRWPTypesetterFunctions.h"

#include "KRRStroke.h"
#include "KRRUtility.h"

#include "KRUAssert.h"
#include "KRUTextServices.h"
#include "KRUTextWrapController.h"

#include "Font.h"
#include "Number.h"
#include "String.h"
#include "Value.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace {

using KRWPLayoutSupport::kContainerBreak;
using KRWPLayoutSupport::kFootnoteBreak;
using KRWPLayoutSupport::kIntraTopicSeparator;
using KRWPLayoutSupport::kLayoutBreak;
using KRWPLayoutSupport::kLineSeparator;
using KRWPLayoutSupport::kPageBreak;
using KRWPLayoutSupport::kSectionBreak;
using KRWPLayoutSupport::runBoolProperty;
using KRWPLayoutSupport::runEndsParagraph;
using KRWPLayoutSupport::runFloatProperty;
using KRWPLayoutSupport::runIntProperty;
using KRWPLayoutSupport::runIntServiceProperty;
using KRWPLayoutSupport::runProperty;

/// Largest number of times one line is laid out again before it is taken as it is.
constexpr int kMaxRedos = 5;

std::uint32_t runContainerEnd(const KRWPContainer& container)
{
    return container.startCharIndex() + container.charCount();
}

bool runSameStroke(const KRSStyle* a, const KRSStyle* b)
{
    const Ref<Object> first = runProperty(a, KRWPStrokeProperty());
    const Ref<Object> second = runProperty(b, KRWPStrokeProperty());
    if (!first || !second)
        return !first && !second;
    return first.get() == second.get() || first->isEqual(second.get());
}

} // namespace

// The run.

bool KRWPLayoutManager::pIsContainerBreakingCharacter(char16_t character) const
{
    if (mState.mOutlineMode)
        return false;
    return character == kSectionBreak || character == kPageBreak || character == kFootnoteBreak
        || character == kLayoutBreak || character == kContainerBreak;
}

bool KRWPLayoutManager::isLayingOutBody() const
{
    const KRWPStorage* text = storage();
    return text && text->wpKind() == KRWPStorageKindBody;
}

void KRWPLayoutManager::askDelegateForContainers(Range range)
{
    if (!mDelegate || !mDelegate->respondsToNeedsContainerForRange())
        return;
    mState.mDelegateIsAddingContainers = true;
    mDelegate->needsContainerForRange(this, range);
    mState.mDelegateIsAddingContainers = false;
}

void KRWPLayoutManager::beginLayout()
{
    if (mDoingLayout)
        KRU_FAIL("Re-entrant call to layout engine");
    mDoingLayout = true;
    mLazyLayout = false;
    mTopicNumbers = KRWPTopicNumbers::create(this);
    mScaleTextPercent = 100;
    KRWPStorage* text = storage();
    KRWPController* editor = controller() ? controller() : (text ? text->controller() : nullptr);
    mTypesetter = KRWPTypesetter::makeTypesetter(text, editor ? editor->services() : nullptr, this,
                                                 int(mLayoutConfigFlags));
    mTypesetter->beginLayout(mOverrideParagraphStyle != nullptr);
    if (mDelegate) {
        mState.mDelegateIsAddingContainers = true;
        mDelegate->willLayoutText(this);
        mState.mDelegateIsAddingContainers = false;
    }
}

void KRWPLayoutManager::endLayout()
{
    if (mTypesetter)
        mTypesetter->endLayout();
    mTypesetter = nullptr;
    mTopicNumbers = nullptr;
    mDoingLayout = false;
    if (mDelegate)
        mDelegate->didLayoutText(this);
}

void KRWPLayoutManager::layoutAll(std::uint32_t layoutFlags)
{
    const KRWPStorage* text = storage();
    layoutRange({0, text ? text->length() : 0}, 0, layoutFlags);
}

void KRWPLayoutManager::layoutRange(Range range, std::int32_t delta, std::uint32_t layoutFlags)
{
    if (mDoingLayout) {
        KRU_FAIL("Re-entrant call to layout engine");
        return;
    }
    KRWPStorage* text = storage();
    if (!text)
        return;
    if (mContainerArray.empty())
        askDelegateForContainers({0, text->length()});
    if (mContainerArray.empty())
        return;

    beginLayout();
    RunGuard guard{*this};
    mDirtyRange = range;
    mDelta = delta;

    std::uint32_t startContainer = containerIndexForCharIndex(range.location);
    if (startContainer >= mContainerArray.size())
        startContainer = 0;
    if (!(layoutFlags & NeverStartInPreviousContainer) && startContainer > 0
        && shouldStartLayoutInPreviousContainerForContainerIndex(startContainer, range.location))
        --startContainer;
    std::uint32_t startChar = startContainer == 0 ? 0 : mContainerArray[startContainer]->startCharIndex();
    mTopicNumbers->setCurContainerIndex(startContainer);

    int high = 100;
    int low = 40;
    bool foundOverfull = false;
    bool earlyExit = false;
    for (;;) {
        setUpLayoutStateForContainerIndex(startContainer, startChar, false);
        if (mState.mShrinkTextToFit) {
            // Every scale tried lays out the whole text.
            mDirtyRange = {0, text->length()};
            startContainer = 0;
            startChar = 0;
            setUpLayoutStateForContainerIndex(0, 0, false);
        }
        earlyExit = false;
        const std::uint32_t count = mState.mCharacterCount;
        for (;;) {
            KRWPContainer* container = mState.mContainer;
            char16_t breakCharacter = 0;
            const Size maxSize = container->maxSize();
            Size maxAttachmentSize = maxSize;
            if (mState.mWPKind == KRWPStorageKindHeader || mState.mWPKind == KRWPStorageKindFootnote)
                maxAttachmentSize.height *= 0.8f;
            mState.mColumnIndex = container->columnIndex();
            layoutContainerWithFlags(layoutFlags, maxSize, maxAttachmentSize, &breakCharacter);
            ++mState.mContainerIndex;

            if (!isLayingOutBody() && !(layoutFlags & NoSmartFieldUpdate)
                && (text->hasSmartFields() || text->changeTrackingHasChanges()))
                updateSmartFieldsAndChangesForContainer(container, container->pageIndex(), layoutFlags);

            if (mState.mContainerIndex >= mContainerArray.size()) {
                const std::uint32_t end = runContainerEnd(*container);
                const std::uint32_t remaining = count > end ? count - end : 0;
                if (remaining != 0 || breakCharacter != 0)
                    askDelegateForContainers({end, remaining});
                if (mState.mContainerIndex >= mContainerArray.size())
                    break;
            }
            KRWPContainer* next = mContainerArray[mState.mContainerIndex].get();
            mState.mContainer = next;
            mState.mTextFrame = next->wpFrame();
            setUpStateForLayoutIndex();

            // The rest lies as before when the next container starts where the old layout,
            // shifted by the edit, says it does.
            const std::int64_t shiftedStart = std::int64_t(mState.mCharIndex) - delta;
            const std::int64_t shiftedAnchor = std::int64_t(mState.mAnchoredCharIndex) - delta;
            if (mState.mCharIndex > mDirtyRange.max() && mState.mCharIndex < count
                && std::int64_t(next->startCharIndex()) == shiftedStart
                && next->attachmentPosition() == mState.mAttachmentPosition
                && std::int64_t(next->anchoredRange().location) == shiftedAnchor && !mState.mNoSyncOnNextUnit
                && labelsInSyncAtContainerIndex(mState.mContainerIndex)) {
                incrementContainerStarts(mState.mContainerIndex, delta);
                rescaleAttachmentsAfterEarlyExit();
                earlyExit = true;
                break;
            }
            if (!(mState.mCharIndex < count || breakCharacter != 0))
                break;
        }

        if (!mState.mShrinkTextToFit)
            break;
        KRWPContainer* last = mState.mContainerIndex > 0 ? containerAtIndex(mState.mContainerIndex - 1) : nullptr;
        bool overfull = false;
        if (last && last->wpFrame())
            overfull = last->wpFrame()->isOverfull();
        else if (last)
            overfull = last->layoutResultFlags() & (KRWPContainer::Overfull | KRWPContainer::TextRemains);
        if (overfull)
            foundOverfull = true;
        else if (!foundOverfull)
            break;
        if (high - low < 2)
            break;
        if (overfull)
            high = mScaleTextPercent;
        else
            low = mScaleTextPercent;
        mScaleTextPercent = (high + low) / 2;
        mTypesetter->endParagraphLayout();
        mTopicNumbers = KRWPTopicNumbers::create(this);
        mTopicNumbers->setCurContainerIndex(0);
    }

    if (!earlyExit) {
        for (std::uint32_t i = mState.mContainerIndex; i < mContainerArray.size(); ++i)
            mContainerArray[i]->makeEmpty(mState.mCharacterCount, 0);
    }
    endLayout();
}

bool KRWPLayoutManager::shouldStartLayoutInPreviousContainerForContainerIndex(std::uint32_t containerIndex,
                                                                              std::uint32_t charIndex)
{
    KRWPStorage* text = storage();
    if (!text || containerIndex == 0 || containerIndex >= mContainerArray.size())
        return false;
    const KRWPContainer& current = *mContainerArray[containerIndex];
    const KRWPContainer& previous = *mContainerArray[containerIndex - 1];
    const std::uint32_t start = current.startCharIndex();
    if (start == 0 || pIsContainerBreakingCharacter(text->characterAtIndex(start - 1))
        || (previous.layoutResultFlags() & KRWPContainer::NeverReopened))
        return false;
    if (previous.anchoredRange().contains(charIndex))
        return true;

    const std::uint32_t length = text->length();
    const std::uint32_t parIndex = text->parIndexAtCharIndex(std::min(charIndex, length));
    const Range parRange = text->paragraphRangeAtParIndex(parIndex);
    const KRWPParagraphStyle* style = getParagraphStyleAtParIndex(parIndex, nullptr);
    if (start >= parRange.location) {
        // A change within the first lines of the next container may let them move back, as
        // widows of the paragraph above.
        std::uint32_t back = std::uint32_t(std::max(runIntProperty(style, KRWPWidowControlProperty()), 0));
        const KRWPLineFragment* first = current.countLines() > 0 ? current.lineFragmentAtIndex(0) : nullptr;
        const KRWPAttachment* attachment =
            charIndex < length ? dynamic_cast<const KRWPAttachment*>(text->attachmentAtCharIndex(charIndex)) : nullptr;
        if (first && attachment && attachment->isAnchored())
            back += current.lineFragmentCountForBaseline(first->baseline());
        if (back >= current.countLines())
            return true;
        const KRWPLineFragment* line = current.lineFragmentAtIndex(back);
        if (line && charIndex <= line->startCharIndex() + line->length())
            return true;
    }
    // A paragraph that keeps with the next moves with it.
    for (std::uint32_t index = parIndex;;) {
        const KRWPParagraphStyle* chained = getParagraphStyleAtParIndex(index, nullptr);
        if (!runBoolProperty(chained, KRWPKeepWithNextProperty()))
            break;
        const std::uint32_t chainedStart = text->paragraphRangeAtParIndex(index).location;
        if (chainedStart == start)
            return true;
        if (chainedStart > start || chainedStart == 0 || index == 0)
            break;
        --index;
    }
    if (parIndex > 0) {
        const Range before = text->paragraphRangeAtParIndex(parIndex - 1);
        if (before.location == start && runBoolProperty(getParagraphStyleAtParIndex(parIndex - 1, nullptr),
                                                     KRWPKeepWithNextProperty()))
            return true;
    }
    return false;
}

bool KRWPLayoutManager::labelsInSyncAtContainerIndex(std::uint32_t containerIndex)
{
    if (mState.mLabelsOutOfSync) {
        if (mState.mLabelsOutOfSyncContainerIndex >= containerIndex)
            return false;
        mState.mLabelsOutOfSync = false;
    }
    for (std::uint32_t i = containerIndex; i < mContainerArray.size(); ++i) {
        if (mContainerArray[i]->layoutResultFlags() & KRWPContainer::ShowsNumberedLabel) {
            mState.mLabelsOutOfSync = true;
            mState.mLabelsOutOfSyncContainerIndex = i;
            return false;
        }
    }
    return true;
}

void KRWPLayoutManager::incrementContainerStarts(std::uint32_t containerIndex, std::int32_t amount)
{
    const auto shift = [amount](std::uint32_t index) { return std::uint32_t(std::int64_t(index) + amount); };
    for (std::uint32_t i = containerIndex; i < mContainerArray.size(); ++i) {
        KRWPContainer& container = *mContainerArray[i];
        container.setStartCharIndex(shift(container.startCharIndex()));
        const Range anchored = container.anchoredRange();
        container.setAnchoredRange({shift(anchored.location), anchored.length});
        for (const Ref<KRWPLineFragment>& line : container.lineFragmentArray())
            line->setStartCharIndex(shift(line->startCharIndex()));
    }
}

// The layout state.

void KRWPLayoutManager::setUpLayoutStateForContainerIndex(std::uint32_t containerIndex, std::uint32_t charIndex,
                                                          bool forEndnotes)
{
    KRWPStorage* text = storage();
    KRWPController* editor = controller() ? controller() : (text ? text->controller() : nullptr);
    KRUTextServices* services = editor ? editor->services() : nullptr;
    mState = KRWPLayoutState{};
    mState.mRawOutlineLevel = 0;
    mState.mOutlineLineTruncationCount = 0;
    mState.mWordForHyphenation = Range{0, 0};
    mState.mTruncatedRange = Range{0, 0};
    mState.mApplicationKind = services ? services->applicationKind() : 0;
    mState.mStorage = text;
    mState.mWPKind = text ? text->wpKind() : 0;
    mState.mCharacterCount = text ? text->length() : 0;
    mState.mParagraphCount = text ? text->paragraphCount() : 0;
    mState.mAttachmentCount = text ? text->attachmentCount() : 0;
    if (mState.mApplicationKind == KRWPTypesetter::wordProcessorApplicationKind()) {
        mState.mFootnoteCount = text ? text->footnoteCount() : 0;
        mState.mFootnoteKind = runIntServiceProperty(services, kKRWPFootnoteKindProperty());
        mState.mFootnoteNumbering = runIntServiceProperty(services, kKRWPFootnoteNumberingProperty());
        mState.mChangeBarsVisible = editor && editor->isTrackingChanges()
            && runIntServiceProperty(services, kKRWPChangeBarsVisibleProperty()) != 0;
        mState.mOutlineMode = mLayoutConfigFlags & OutlineMode;
        if (mState.mOutlineMode) {
            mState.mOutlineLineTruncationCount =
                runIntServiceProperty(services, kKRWPNLinesOutlinerProperty()) == 1 ? 1 : 0x7fffffff;
            mState.mMostRecentHeadingOutlineLevel = -1;
        }
    }
    mState.mMaxCharIndex = 0xFFFFFFFF;
    mState.mMaxAnchoredCharIndex = 0xFFFFFFFF;
    mState.mMaxAttachmentPosition = std::numeric_limits<float>::max();
    KRWPContainer* container = containerAtIndex(containerIndex);
    if (container) {
        mState.mContainerIndex = containerIndex;
        mState.mCharIndex = charIndex;
        mState.mContainer = container;
        mState.mTextFrame = container->wpFrame();
        mState.mAnchoredCharIndex = container->anchoredRange().location;
        mState.mLayoutIndex = container->layoutIndex();
        mState.mParagraphIndex = text ? text->parIndexAtCharIndex(charIndex) : 0;
        if (mState.mParagraphIndex == Range::NotFound) {
            KRU_FAIL("Illegal paragraph index");
            mState.mParagraphIndex = 0;
        }
    }
    if (forEndnotes) {
        mState.mParagraphIndex = text ? text->parIndexAtCharIndex(charIndex) : 0;
        mState.mAnchoredCharIndex = charIndex;
    }
    if ((mLayoutConfigFlags & InstructionalTextAsEmpty) && text && text->isPopulatedWithInstructionalText()) {
        // Placeholder text is laid out as the empty text it stands for.
        const std::uint32_t count = mState.mCharacterCount;
        mState.mCharIndex = count;
        mState.mAnchoredCharIndex = count;
        mState.mParagraphIndex = text->parIndexAtCharIndex(count);
        mState.mLayoutIndex = mState.mTextFrame ? 0 : text->layoutStyleIndexAtCharIndex(count);
    }
    setUpStateForParagraphIndex();
    if ((mLayoutConfigFlags & InstructionalTextAsEmpty) && text && text->isPopulatedWithInstructionalText())
        mState.mParagraphRange = {mState.mCharacterCount, 0};
    setUpStateForLayoutIndex();
    if (container) {
        mState.mAttachmentPosition = container->attachmentPosition();
        if (mState.mAttachmentPosition != 0 && text) {
            mState.mAttachmentBeingPaginated = dynamic_cast<KRWPAttachment*>(text->attachmentAtCharIndex(charIndex));
            if (mState.mAttachmentBeingPaginated)
                mState.mAttachmentPartitionIndex =
                    mState.mAttachmentBeingPaginated->findPartitionIndexForPosition(mState.mAttachmentPosition, container);
        }
        mState.mColumnIndex = container->columnIndex();
    }
}

void KRWPLayoutManager::setUpListIndents()
{
    KRWPListStyle* list = mState.mListStyle;
    const unsigned level = std::min<unsigned>(mState.mListLevel, KRWPListStyle::kLevelCount - 1);
    mState.mListLabelIndent =
        (mState.mOutlineMode && mState.mRawOutlineLevel != -1) || !list ? 0 : list->labelIndentForLevel(level);
    mState.mListLevelIndent = (list ? list->textIndentFromLabelForLevel(level) : 0) + mState.mListLabelIndent;
    mState.mTextIndent = mState.mListLevelIndent + mState.mLeftIndent;
}

void KRWPLayoutManager::setUpStateForParagraphIndex()
{
    KRWPStorage* text = storage();
    if (!text)
        return;
    if (mState.mParagraphIndex >= std::max<std::uint32_t>(mState.mParagraphCount, 1)) {
        KRU_FAIL("Bad paragraphIndex");
        mState.mParagraphIndex = mState.mParagraphCount ? mState.mParagraphCount - 1 : 0;
    }
    mState.mTypesetterCharIndex = 0;
    mState.mHiddenRangeIndex = 0;
    mState.mInitialTypesetterCharIndex = 0;
    mState.mInitialHiddenRangeIndex = 0;
    KRWPParagraphStyle* previous = mState.mParagraphStyle;
    const std::uint32_t previousLevel = mState.mListLevel;
    Range parRange;
    KRWPParagraphStyle* style = getParagraphStyleAtParIndex(mState.mParagraphIndex, &parRange);
    if (parRange.location == Range::NotFound)
        parRange = {mState.mCharIndex, 0};
    // The last paragraph holds the storage's terminator, which is never laid out.
    const std::uint32_t length = mState.mCharacterCount;
    if (parRange.max() > length) {
        if (parRange.location > length)
            KRU_FAIL("Bad mState.mParagraphRange.length");
        parRange.location = std::min(parRange.location, length);
        parRange.length = length - parRange.location;
    }
    mState.mParagraphStyle = style;
    mState.mParagraphRange = parRange;
    mState.mListLevel = text->visibleParagraphLevelAtParIndex(mState.mParagraphIndex);
    mState.mParCollapseChildren = false;
    mState.mAttachmentBeingPaginated = nullptr;
    mState.mAttachmentPosition = 0;
    mState.mFirstLineOfParagraph = mState.mCharIndex == parRange.location;

    if (style != previous || !style) {
        mState.mListStyle = dynamic_cast<KRWPListStyle*>(runProperty(style, KRWPListStyleProperty()).get());
        mState.mParSpaceBefore = runFloatProperty(style, KRWPSpaceBeforeProperty(), 0);
        mState.mParSpaceAfter = runFloatProperty(style, KRWPSpaceAfterProperty(), 0);
        const Ref<Object> spacingValue = runProperty(style, KRWPLineSpacingProperty());
        const KRWPLineSpacing* spacing = objectCast<const KRWPLineSpacing>(spacingValue.get());
        mState.mLineSpacingMode = spacing ? spacing->mode() : 0;
        mState.mLineSpacingAmount = spacing ? spacing->amount() : 1.0f;
        if (mState.mOutlineMode) {
            mState.mParagraphIsTOCForOutline = style && style->className() == QStringLiteral("MWTOCParagraphStyle");
            int raw = style ? style->outlineLevel() : -1;
            if (raw < -1 || raw > 8) {
                KRU_FAIL("Invalid outline level");
                raw = -1;
            }
            mState.mRawOutlineLevel = raw;
            if (raw == -1) {
                int heading = -1;
                for (std::uint32_t i = mState.mParagraphIndex; i-- > 0;) {
                    const KRWPParagraphStyle* before = getParagraphStyleAtParIndex(i, nullptr);
                    const int level = before ? before->outlineLevel() : -1;
                    if (level != -1) {
                        heading = level;
                        break;
                    }
                }
                mState.mMostRecentHeadingOutlineLevel = heading;
                mState.mOutlineLevel = heading + 1;
            } else {
                mState.mMostRecentHeadingOutlineLevel = raw;
                mState.mOutlineLevel = raw;
            }
            // The document's outline indents are not known to the controller yet: topics start
            // at the left edge.
            const float indent = 0;
            mState.mLeftIndent = indent;
            mState.mFirstLineIndent = indent;
            mState.mOutlineIndent = indent;
            mState.mRightIndent = 0;
            mState.mPageBreakBefore = false;
            mState.mParSpaceBefore = std::min(mState.mParSpaceBefore, 0.0f);
            mState.mParSpaceAfter = std::min(mState.mParSpaceAfter, 0.0f);
            mState.mLineSpacingAmount =
                std::min(mState.mLineSpacingAmount, mState.mLineSpacingMode == 0 ? 1.5f : 24.0f);
        } else {
            mState.mRawOutlineLevel = -1;
            mState.mOutlineLevel = 0;
            mState.mMostRecentHeadingOutlineLevel = 0;
            mState.mOutlineIndent = 0;
            mState.mLeftIndent = runFloatProperty(style, KRWPLeftIndentProperty(), 0);
            mState.mRightIndent = runFloatProperty(style, KRWPRightIndentProperty(), 0);
            mState.mFirstLineIndent = runFloatProperty(style, KRWPFirstLineIndentProperty(), 0);
            mState.mParagraphIsTOCForOutline = false;
            mState.mPageBreakBefore = runBoolProperty(style, KRWPPageBreakBeforeProperty());
        }
        setUpListIndents();
        if (mScaleTextPercent != 100) {
            const float scale = float(mScaleTextPercent) / 100;
            mState.mParSpaceBefore *= scale;
            mState.mParSpaceAfter *= scale;
            if (mState.mLineSpacingMode != 0)
                mState.mLineSpacingAmount *= scale;
        }
        mState.mPreventWidows = runIntProperty(style, KRWPWidowControlProperty()) != 0;
        mState.mKeepLinesTogether = runBoolProperty(style, KRWPKeepLinesTogetherProperty());
        mState.mKeepWithNext = runBoolProperty(style, KRWPKeepWithNextProperty());
        mState.mParFillProperty = runProperty(style, KRWPFillProperty()).get();
        mState.mParBorderType = runIntProperty(style, KRWPParagraphBordersProperty());
        mState.mParStrokeProperty =
            mState.mParBorderType ? dynamic_cast<KRRStroke*>(runProperty(style, KRWPStrokeProperty()).get()) : nullptr;
        mState.mParStrokeWidth = mState.mParStrokeProperty ? mState.mParStrokeProperty->width() : 0;
        mState.mParRuleWidth = 0;
        mState.mParRuleOffset = 0;
        if (mState.mParStrokeProperty) {
            const Ref<Object> offset = runProperty(style, KRWPParagraphRuleOffsetProperty());
            if (const Value* size = objectCast<const Value>(offset.get()))
                mState.mParRuleOffset = size->sizeValue().height;
        }
        mState.mAlignment = getAlignmentForParagraphStyle(style);
        mState.mHyphenateParagraph = runBoolProperty(style, KRWPHyphenateProperty());
        mState.mTabs = dynamic_cast<KRWPTabs*>(runProperty(style, KRWPTabsProperty()).get());
        const float tabStop = runFloatProperty(style, KRWPDefaultTabStopsProperty(), 0);
        mState.mDefaultTabStop = tabStop == 0 ? 36 : tabStop;
        mState.mDecimalTabString.clear();
        bool decimal = false;
        for (std::size_t i = 0; mState.mTabs && i < mState.mTabs->count(); ++i)
            decimal = decimal || (mState.mTabs->tabAtIndex(i) && mState.mTabs->tabAtIndex(i)->alignment() == 3);
        if (decimal) {
            const Ref<Object> value = runProperty(style, KRWPDecimalTabProperty());
            if (const String* string = objectCast<const String>(value.get()))
                mState.mDecimalTabString = string->string();
        }
    } else if (mState.mListLevel != previousLevel) {
        setUpListIndents();
    }
    const std::uint32_t level = std::min<std::uint32_t>(mState.mListLevel, KRWPListStyle::kLevelCount - 1);
    mState.mHasLabel = mState.mListStyle && mState.mListStyle->levelsNeedsLabel()[level]
        && !(parRange.location > 0 && text->characterAtIndex(parRange.location - 1) == kIntraTopicSeparator);
    mState.mParHasAttachments = false;
    mState.mParHasFootnotes = false;
    mState.mWordForHyphenation = Range::notFound();
    if (mTypesetter && mTypesetter->paragraphSetUp() && mTypesetter->paragraphRange() != mState.mParagraphRange)
        mTypesetter->endParagraphLayout();
}

void KRWPLayoutManager::setUpStateForLayoutIndex()
{
    Range layoutRange;
    KRWPLayoutStyle* style = getLayoutStyleAtLayoutIndex(mState.mLayoutIndex, &layoutRange);
    if (style != mState.mLayoutStyle || !style) {
        mState.mLayoutStyle = style;
        if (!style || mState.mOutlineMode) {
            mState.mLayoutRange = {0, mState.mCharacterCount};
            mState.mColumnCount = 1;
            mState.mLayoutMargins = nullptr;
            mState.mLayoutPadding = nullptr;
            mState.mShrinkTextToFit = false;
        } else {
            mState.mLayoutRange = layoutRange;
            mState.mColumnCount = std::max<std::uint32_t>(style->columnCount(), 1);
            mState.mLayoutMargins = dynamic_cast<KRWPPadding*>(runProperty(style, KRWPLayoutMarginsProperty()).get());
            mState.mLayoutPadding = dynamic_cast<KRWPPadding*>(runProperty(style, KRWPPaddingProperty()).get());
            mState.mShrinkTextToFit = runBoolProperty(style, KRWPShrinkTextToFitProperty());
        }
    }
    mState.mVerticalText = false;
    mState.mColumnIndex = 0;
}

bool KRWPLayoutManager::setUpNextParagraph()
{
    KRWPStorage* text = storage();
    const std::uint32_t count = mState.mParagraphCount;
    if (!text || mState.mParagraphIndex + 1 >= count)
        return false;
    const bool keepWithNext = mState.mKeepWithNext;
    std::uint32_t index = mState.mParagraphIndex + 1;
    if (mState.mOutlineMode) {
        // Topics hidden under a collapsed heading take no lines, but their numbers still count.
        const std::uint32_t first = index;
        while (index + 1 < count && text->paragraphHiddenAtParIndex(index)) {
            mState.mParagraphRange = text->paragraphRangeAtParIndex(index);
            mState.mCharIndex = mState.mParagraphRange.max();
            ++index;
        }
        pSkipHiddenLabelsForParagraphRange({first, index - first});
    }
    mState.mParagraphIndex = index;
    mState.mCharIndex = text->paragraphRangeAtParIndex(index).location;
    mState.mPrevParKeepWithNext = keepWithNext;
    setUpStateForParagraphIndex();
    return true;
}

void KRWPLayoutManager::skipHiddenParagraphs()
{
    KRWPStorage* text = storage();
    if (!mState.mOutlineMode || !text)
        return;
    const std::uint32_t first = mState.mParagraphIndex;
    std::uint32_t index = first;
    while (index + 1 < mState.mParagraphCount && text->paragraphHiddenAtParIndex(index))
        ++index;
    if (index == first)
        return;
    pSkipHiddenLabelsForParagraphRange({first, index - first});
    mState.mParagraphIndex = index;
    mState.mCharIndex = text->paragraphRangeAtParIndex(index).location;
    setUpStateForParagraphIndex();
}

void KRWPLayoutManager::pSkipHiddenLabelsForParagraphRange(Range paragraphIndexes)
{
    KRWPStorage* text = storage();
    if (!text || !mTopicNumbers)
        return;
    for (std::uint32_t i = paragraphIndexes.location; i < paragraphIndexes.max(); ++i) {
        KRWPParagraphStyle* style = getParagraphStyleAtParIndex(i, nullptr);
        KRWPListStyle* list = dynamic_cast<KRWPListStyle*>(runProperty(style, KRWPListStyleProperty()).get());
        if (list)
            mTopicNumbers->skipTopicNumberForList(list, int(text->visibleParagraphLevelAtParIndex(i)),
                                                  std::uint32_t(runIntProperty(style, KRWPListFirstTopicNumberProperty())));
    }
}

void KRWPLayoutManager::restoreStateFromOldState(const KRWPLayoutState* oldState)
{
    if (!oldState)
        return;
    const KRWPLayoutState current = mState;
    mState = *oldState;
    if (oldState->mParagraphRange == current.mParagraphRange) {
        mState.mParHasAttachments = current.mParHasAttachments;
        mState.mParHasFootnotes = current.mParHasFootnotes;
        if (mState.mTypesetterCharIndex == 0) {
            mState.mTypesetterCharIndex = current.mInitialTypesetterCharIndex;
            mState.mHiddenRangeIndex = current.mInitialHiddenRangeIndex;
        }
    }
    mState.mNoSyncOnNextUnit = current.mNoSyncOnNextUnit;
    if (mState.mTypesetterCharIndex > mState.mParagraphRange.length)
        KRU_FAIL("Bad mTypesetterCharIndex");
}

// Laying out one container.

void KRWPLayoutManager::alignContainerVertically(KRWPContainer* container)
{
    const int alignment = verticalAlignmentOfState();
    const std::vector<Ref<KRWPLineFragment>>& lines = container->lineFragmentArray();
    if ((alignment != 1 && alignment != 2) || lines.empty())
        return;
    float slack = container->frameBounds().maxY() - lines.back()->unadjustedContentBottom();
    if (!(slack > 0))
        return;
    // A border below the last paragraph keeps its room at the bottom.
    const KRWPParagraphStyle* lastStyle = getParagraphStyleAtCharIndex(lines.back()->startCharIndex());
    if (runIntProperty(lastStyle, KRWPParagraphBordersProperty()) >= 2) {
        const auto* stroke = dynamic_cast<const KRRStroke*>(runProperty(lastStyle, KRWPStrokeProperty()).get());
        float ruleOffset = 0;
        if (const Value* size = objectCast<const Value>(runProperty(lastStyle, KRWPParagraphRuleOffsetProperty()).get()))
            ruleOffset = size->sizeValue().height;
        if (stroke)
            slack = std::max(slack - (stroke->width() + ruleOffset + 6), 0.0f);
    }
    if (alignment == 1)
        slack /= 2;
    // Table cells move by the exact amount, other containers by whole points.
    if (mState.mWPKind != KRWPStorageKindCell)
        slack = KRRRound(slack);
    if (slack != 0)
        container->offsetLineFragmentsBy(slack);
}

bool KRWPLayoutManager::layoutContainerWithFlags(std::uint32_t layoutFlags, Size maxContainerSize,
                                                 Size maxAttachmentSize, char16_t* breakCharacter)
{
    KRWPContainer* container = mState.mContainer;
    if (!container)
        return layoutContainerWithFlags(layoutFlags, 0, maxContainerSize, maxAttachmentSize, breakCharacter);
    KRWPContainerDelegate* delegate = container->delegate();
    if (delegate)
        delegate->willLayoutContainer(container);
    if (mState.mWPKind == KRWPStorageKindTextBox || mState.mWPKind == KRWPStorageKindCell) {
        maxAttachmentSize = container->maxSizeForAttachments();
        if (container->autoSizeFlags() & KRWPContainer::GrowsInHeight)
            maxAttachmentSize.height = 16000;
        if (container->autoSizeFlags() & KRWPContainer::GrowsInWidth)
            maxAttachmentSize.width = 4000;
    }
    if (mTopicNumbers)
        mTopicNumbers->setCurContainerIndex(mState.mContainerIndex);
    // Only wrapped text in a text box is laid out again to align it vertically, each time from
    // the state and numbers the container started with; other containers need no copy of them.
    std::optional<KRWPLayoutState> savedState;
    Ref<Object> savedNumbers;
    if (mState.mWPKind == KRWPStorageKindTextBox) {
        savedState = mState;
        if (mTopicNumbers)
            savedNumbers = mTopicNumbers->copy();
    }
    // The lines before are kept to redraw only what changed.
    std::vector<Ref<KRWPLineFragment>> oldLines;
    const float oldContentBottom = container->contentBottom();
    if (layoutFlags & CompareLines)
        oldLines.swap(container->lineFragmentArray());
    container->lineFragmentArray().clear();
    container->setLayoutResultFlags(0);
    const bool pageBreak = layoutContainerWithFlags(layoutFlags, 0, maxContainerSize, maxAttachmentSize, breakCharacter);
    const int alignment = verticalAlignmentOfState();
    if (alignment == 1 || alignment == 2) {
        if (savedState && pTextWrapsInContainer(container))
            pAlignWrappedTextVertically(container, alignment, layoutFlags, maxContainerSize, maxAttachmentSize,
                                        *savedState, objectCast<const KRWPTopicNumbers>(savedNumbers.get()),
                                        mState.mCharIndex);
        else
            alignContainerVertically(container);
    }
    if (layoutFlags & CompareLines)
        compareLineFragments(oldLines, container->lineFragmentArray(), container, oldContentBottom, layoutFlags);
    if (delegate)
        delegate->didLayoutContainer(container);
    return pageBreak;
}

float KRWPLayoutManager::lineHeightGuess() const
{
    KRWPStorage* text = storage();
    const KRSStyle* characterStyle = nullptr;
    if (text && !mOverrideParagraphStyle && mState.mCharIndex < text->length())
        characterStyle = dynamic_cast<const KRSStyle*>(text->characterStyleAtCharIndex(mState.mCharIndex));
    const Ref<Font> font = KRWPFastFindFontForStyle(characterStyle, mState.mParagraphStyle, mScaleTextPercent);
    const KRWPHeightInfo heights = KRWPFontHeightInfoForFont(font.get());
    return heights.mAscent + heights.mLeadingAbove + heights.mDescent;
}

float KRWPLayoutManager::pCalculateSpaceBefore(std::uint32_t visualLineCount) const
{
    KRWPStorage* text = storage();
    float space = 0;
    if ((mState.mFirstLineOfParagraph && visualLineCount > 0) || (mLayoutConfigFlags & SpaceBeforeOnEveryLine)) {
        space = mState.mParSpaceBefore;
        if (mState.mParagraphIndex > 0) {
            const KRWPParagraphStyle* before = getParagraphStyleAtParIndex(mState.mParagraphIndex - 1, nullptr);
            float after = runFloatProperty(before, KRWPSpaceAfterProperty(), 0);
            if (mScaleTextPercent != 100)
                after *= float(mScaleTextPercent) / 100;
            space = std::max(space - after, 0.0f);
        }
    }
    const bool isCell = mState.mWPKind == KRWPStorageKindCell;
    if (mState.mParStrokeWidth != 0 && (mState.mFirstLineOfParagraph || visualLineCount == 0)
        && (mState.mParBorderType == 1 || mState.mParBorderType == 3 || mState.mParBorderType == 4)) {
        const float border = mState.mParStrokeWidth + (isCell ? 0 : 6) + mState.mParRuleOffset;
        bool joinsBoxAbove = false;
        if (mState.mParBorderType == 4 && visualLineCount > 0 && mState.mParagraphIndex > 0 && text) {
            const KRWPParagraphStyle* before = getParagraphStyleAtParIndex(mState.mParagraphIndex - 1, nullptr);
            joinsBoxAbove = runIntProperty(before, KRWPParagraphBordersProperty()) == 4
                && runSameStroke(before, mState.mParagraphStyle);
        }
        if (border > 0 && !joinsBoxAbove)
            space += border;
    }
    if (mState.mFirstLineOfParagraph && mState.mParagraphIndex == dropParagraphIndex())
        space += mDropHoleHeight;
    return space;
}

bool KRWPLayoutManager::pMakePostAdjustmentsToLineFragment(KRWPLineFragment* line, char16_t lastChar)
{
    KRWPStorage* text = storage();
    const bool isCell = mState.mWPKind == KRWPStorageKindCell;
    const float inset = std::max(mState.mParStrokeWidth + (isCell ? 0 : 6) + mState.mParRuleOffset, 0.0f);
    const bool lastLineOfParagraph = mState.mCharIndex >= mState.mParagraphRange.max();
    const auto addBelow = [line](float amount) {
        line->heightInfo().mSpaceAfter += amount;
        Rect bounds = line->boundsRect();
        bounds.size.height += amount;
        line->setBoundsRect(bounds);
        Rect erasable = line->erasableBounds();
        erasable.size.height += amount;
        line->setErasableBounds(erasable);
    };
    if (mState.mParBorderType == 4 && mState.mParStrokeWidth != 0) {
        Rect erasable = line->erasableBounds();
        erasable.origin.x -= inset;
        erasable.size.width += 2 * inset;
        line->setErasableBounds(erasable);
    }
    if (lastLineOfParagraph && mState.mParStrokeWidth != 0 && text) {
        const KRWPParagraphStyle* next = nullptr;
        if (mState.mParagraphIndex + 1 < mState.mParagraphCount && !pIsContainerBreakingCharacter(lastChar)) {
            const KRWPParagraphStyle* candidate = getParagraphStyleAtParIndex(mState.mParagraphIndex + 1, nullptr);
            if (runIntProperty(candidate, KRWPParagraphBordersProperty()) == 4)
                next = candidate;
        }
        const bool nextContinuesBox = mState.mParBorderType == 4 && next && runSameStroke(next, mState.mParagraphStyle);
        if (mState.mParBorderType == 4 && mState.mContainer) {
            // The box of consecutive boxed paragraphs is drawn as one: their lines share one
            // erasable rectangle.
            std::vector<Ref<KRWPLineFragment>>& lines = mState.mContainer->lineFragmentArray();
            Rect united = line->erasableBounds();
            std::size_t first = lines.size();
            while (first > 0) {
                const KRWPLineFragment& above = *lines[first - 1];
                const std::uint32_t parIndex = text->parIndexAtCharIndex(above.startCharIndex());
                const KRWPParagraphStyle* style = getParagraphStyleAtParIndex(parIndex, nullptr);
                if (runIntProperty(style, KRWPParagraphBordersProperty()) != 4 || !runSameStroke(style, mState.mParagraphStyle))
                    break;
                united = unionRect(united, above.erasableBounds());
                --first;
            }
            for (std::size_t i = first; i < lines.size(); ++i)
                lines[i]->setErasableBounds(united);
            line->setErasableBounds(united);
        }
        if (mState.mParBorderType == 2 || mState.mParBorderType == 3 || (mState.mParBorderType == 4 && !nextContinuesBox))
            addBelow(inset);
    }
    const bool textEndsHere = mState.mCharIndex >= mState.mCharacterCount && lastChar != kLineSeparator;
    mState.mLineBoundsRectHeightAdj = 0;
    if (lastLineOfParagraph && (runEndsParagraph(lastChar) || textEndsHere)) {
        if (mState.mParSpaceAfter != 0 && lastChar != kSectionBreak && lastChar != kLayoutBreak) {
            addBelow(mState.mParSpaceAfter);
            const KRWPHeightInfo& h = line->heightInfo();
            const float full = h.mSpaceBefore + h.mLeadingAbove + h.mAscent + h.mDescent + h.mLeadingBelow + h.mSpaceAfter;
            const float offset = line->calculateOffsetForNextLine(mState.mLineSpacingMode, mState.mLineSpacingAmount);
            if (full > offset) {
                const float cut = std::min(full - offset, mState.mParSpaceAfter);
                Rect bounds = line->boundsRect();
                bounds.size.height -= cut;
                line->setBoundsRect(bounds);
                mState.mLineBoundsRectHeightAdj = -cut;
            }
        }
    }
    mState.mFirstLineOfParagraph = false;
    return lastLineOfParagraph && runEndsParagraph(lastChar);
}

float KRWPLayoutManager::calculateBaselineOffsetWithHeightInfo(const KRWPHeightInfo& info,
                                                               const KRWPLayoutState& state, float lineHeight) const
{
    if (state.mLineSpacingMode == 2)
        return info.mSpaceBefore + 0.8f * state.mLineSpacingAmount;
    float offset = info.mSpaceBefore + info.mLeadingAbove + std::max(info.mAscent, info.mAttachmentHeight);
    if (state.mApplicationKind == KRWPTypesetter::quiverApplicationKind()) {
        // Text sits in the middle of lines taller than itself.
        const float natural = offset + info.mDescent + info.mLeadingBelow + info.mSpaceAfter;
        if (lineHeight > natural)
            offset += (lineHeight - natural) / 2;
    }
    return offset;
}

void KRWPLayoutManager::pAdjustTrailingSpaceAfter(KRWPContainer* container, float* contentBottomReached)
{
    std::vector<Ref<KRWPLineFragment>>& lines = container->lineFragmentArray();
    if (lines.empty())
        return;
    KRWPLineFragment& last = *lines.back();
    if (mLayoutConfigFlags & KeepLastSpaceAfter) {
        *contentBottomReached += last.heightInfo().mSpaceAfter;
        return;
    }
    KRWPStorage* text = storage();
    float spaceAfter = mState.mParSpaceAfter;
    if (!mState.mParagraphRange.contains(last.startCharIndex()) && text) {
        const KRWPParagraphStyle* style = getParagraphStyleAtCharIndex(last.startCharIndex());
        spaceAfter = runFloatProperty(style, KRWPSpaceAfterProperty(), 0) * float(mScaleTextPercent) / 100;
    }
    spaceAfter = std::min(spaceAfter, last.heightInfo().mSpaceAfter);
    const float cut = spaceAfter + mState.mLineBoundsRectHeightAdj;
    if (spaceAfter <= 0)
        return;
    const float baseline = last.baseline();
    for (const Ref<KRWPLineFragment>& line : lines) {
        if (line->baseline() != baseline)
            continue;
        Rect bounds = line->boundsRect();
        bounds.size.height -= cut;
        line->setBoundsRect(bounds);
        Rect erasable = line->erasableBounds();
        erasable.size.height -= cut;
        line->setErasableBounds(erasable);
        line->heightInfo().mSpaceAfter -= spaceAfter;
    }
}

bool KRWPLayoutManager::layoutContainerWithFlags(std::uint32_t layoutFlags, float spaceAbove, Size maxContainerSize,
                                                 Size maxAttachmentSize, char16_t* breakCharacter)
{
    if (breakCharacter)
        *breakCharacter = 0;
    KRWPContainer* container = mState.mContainer;
    KRWPStorage* text = storage();
    if (!container || !text) {
        KRU_FAIL("Bad mState.mContainer in layoutContainer");
        return false;
    }
    if (!mDoingLayout || !mTypesetter) {
        KRU_FAIL("layoutContainer called when not performing layout");
        return false;
    }
    Rect frame = container->frameBounds();
    if (frame.size.width < 0 || frame.size.height < 0)
        KRU_FAIL("Bad container size");

    const std::uint32_t count = mState.mCharacterCount;
    const int kind = mState.mWPKind;
    const bool isCell = kind == KRWPStorageKindCell;
    const bool isLastContainer = mState.mContainerIndex + 1 >= mContainerArray.size();
    const bool moreSpaceFollows = mState.mShrinkTextToFit || (mLayoutConfigFlags & MoreContainersFollow)
        || mState.mColumnCount > 1 || !isLastContainer;
    const std::uint32_t autoSize = container->autoSizeFlags();
    const bool growsHeight = autoSize & KRWPContainer::GrowsInHeight;
    const bool growsWidth = autoSize & KRWPContainer::GrowsInWidth;
    const bool quiver = mState.mApplicationKind == KRWPTypesetter::quiverApplicationKind();
    float maxHeight = maxContainerSize.height;
    if (isCell)
        maxHeight = std::min(maxHeight, 1224.0f);
    float bottomLimit = (growsHeight ? maxHeight : frame.size.height) + frame.origin.y;
    float lineTop = frame.origin.y + spaceAbove;

    container->setStartCharIndex(mState.mCharIndex);
    container->setLayoutIndex(mState.mLayoutIndex);
    container->setColumnIndex(mState.mColumnIndex);
    container->setAttachmentPosition(mState.mAttachmentPosition);
    container->setTopicNumbersHint(nullptr);
    if (kind != KRWPStorageKindBody)
        mState.mNoSyncOnNextUnit = false;
    mState.mIgnoreFirstLineIndent = false;
    mState.mMaxAutoGrowWidth = 0;
    mState.mAnchoredLeftMinHeight = 0;
    mState.mAnchoredCenterMinHeight = 0;
    mState.mAnchoredRightMinHeight = 0;
    skipHiddenParagraphs();

    float guess = lineHeightGuess();
    if (!(guess > 0))
        KRU_FAIL("Bad lineHeightGuess");
    float styleGuess = guess;
    const void* guessCharacterStyle = mState.mCharIndex < count ? text->characterStyleAtCharIndex(mState.mCharIndex) : nullptr;
    const void* guessParagraphStyle = mState.mParagraphStyle;

    const KRWPLayoutState startState = mState;
    const std::uint32_t savedMaxCharIndex = mState.mMaxCharIndex;
    const bool delegateAddsContainers = mDelegate && mDelegate->respondsToNeedsContainerForRange();
    const KRWPLayoutStyle* layoutStyleAtStart = mState.mLayoutStyle;

    std::vector<Ref<KRWPLineFragment>>& lines = container->lineFragmentArray();
    std::uint32_t resultFlags = 0;
    std::uint32_t visualLines = 0;
    float reached = frame.origin.y;
    float anchoredBottom = 0;
    float erasableAnchoredBottom = 0;
    char16_t breakChar = 0;
    bool trailingLineNeeded = false;
    bool endedByCharacter = false;
    bool pageBreak = false;
    bool widowPullDownTried = mInWidowRelayout;
    // Text wraps around canvas objects and the floating graphics placed in this container, as
    // the wrap controller says; lines beside them are laid out again when their height changes.
    std::uint32_t lineFlags = layoutFlags;
    std::vector<Ref<Object>> placed;
    KRUTextWrapController* wrapper = pTextWrapController(growsWidth);
    Ref<Object> wrapContext;
    bool canvasObstructs = false;
    if (wrapper)
        wrapContext = wrapper->beginWrappingToContainer(container, &canvasObstructs, !mState.mDisableMastersWrap);
    const bool ignoreCanvas = kind == KRWPStorageKindHeader || isCell;
    int redos = 0;
    bool guessLowered = false;
    bool placedOnLastAttempt = false;
    // Whether the line just kept, text or a table piece, ends the container by what follows it:
    // a page break before the next paragraph or a breaking character in texts that go on in
    // another container, the footnote break in a note.
    const auto checkContainerEndingCharacter = [&]() {
        if (kind == KRWPStorageKindBody
            || (kind == KRWPStorageKindTextBox && (!isLastContainer || delegateAddsContainers))) {
            if (mState.mFirstLineOfParagraph && mState.mPageBreakBefore && mState.mCharIndex < count
                && mState.mCharIndex > 0) {
                endedByCharacter = true;
                pageBreak = true;
            } else if (breakChar && pIsContainerBreakingCharacter(breakChar)) {
                endedByCharacter = true;
            } else if ((mLayoutConfigFlags & ParagraphEndsContainer) && breakChar && runEndsParagraph(breakChar)
                       && breakChar != kIntraTopicSeparator) {
                endedByCharacter = true;
            }
        } else if (kind == KRWPStorageKindFootnote && breakChar == kFootnoteBreak) {
            endedByCharacter = true;
        }
    };

    for (;;) {
        if (std::rint(lineTop) > std::rint(bottomLimit))
            KRU_FAIL("bad curLineTop");
        if (mState.mCharIndex < mState.mParagraphRange.location || mState.mCharIndex > mState.mParagraphRange.max())
            KRU_FAIL("Bad mState.mCharIndex");
        if (!mTypesetter->paragraphSetUp() || mTypesetter->paragraphRange() != mState.mParagraphRange)
            mTypesetter->beginParagraphLayout(&mState, maxAttachmentSize, mTopicNumbers.get(), int(lineFlags));

        const bool obstacles = canvasObstructs || !placed.empty();
        const bool wrapLine = obstacles && !(lineFlags & NoMoreWrapping) && !(mLayoutConfigFlags & NoWrapAroundGraphics);
        KRWPLayoutState lineStartState = mState;

        // A piece of a split attachment is a line of its own.
        float splitNextTop = 0;
        bool splitEndsContainer = false;
        const SplitLine split =
            pLayoutSplitAttachmentLine(lineFlags, maxAttachmentSize, bottomLimit, canvasObstructs, lineStartState, placed,
                                       wrapper, wrapContext.get(), visualLines, &lineTop, &splitNextTop,
                                       &splitEndsContainer);
        if (split == SplitLine::EndContainer)
            break;
        if (split == SplitLine::Retry)
            continue;
        if (split == SplitLine::Kept) {
            const KRWPLineFragment& piece = *lines.back();
            ++visualLines;
            breakChar = 0;
            if (!mState.mAttachmentBeingPaginated && piece.length() > 0)
                breakChar = text->characterAtIndex(piece.startCharIndex() + piece.length() - 1);
            mState.mFirstLineOfParagraph = breakChar && runEndsParagraph(breakChar);
            reached = splitNextTop;
            checkContainerEndingCharacter();
            // A table at the end of the text is followed by the empty line after it.
            if (mState.mCharIndex >= count && count > 0 && !endedByCharacter)
                trailingLineNeeded = true;
            if (splitEndsContainer || splitNextTop >= bottomLimit - 1) {
                if (trailingLineNeeded && kind != KRWPStorageKindBody && isLastContainer)
                    resultFlags |= KRWPContainer::TextRemains;
                break;
            }
            lineTop = splitNextTop;
            if (!(trailingLineNeeded || (!endedByCharacter && mState.mCharIndex < count)))
                break;
            continue;
        }

        if (mState.mCharIndex >= mState.mMaxCharIndex && mState.mCharIndex < count)
            break;
        const float spaceBefore = pCalculateSpaceBefore(visualLines);
        const Rect lineRect = Rect::makeXYWH(frame.origin.x, lineTop + spaceBefore, frame.size.width, guess);
        std::vector<Rect> spans;
        bool canvasCausedWrap = false;
        float skipHint = 0;
        if (wrapper && wrapLine && frame.size.width > 0) {
            wrapper->splitLine(lineRect, &spans, container, placed, ignoreCanvas, &canvasCausedWrap, &skipHint,
                               wrapContext.get());
            if (canvasCausedWrap || !placed.empty())
                resultFlags |= KRWPContainer::LinesShortenedAroundGraphics;
        } else {
            spans.push_back(lineRect);
        }

        std::vector<Ref<KRWPLineFragment>> kept;
        KRWPHeightInfo lineHeights;
        float keptBoundsHeight = 0;
        const char16_t savedBreakChar = breakChar;
        const std::uint32_t lineStart = mState.mCharIndex;
        bool fullWidth = false;
        for (std::size_t spanIndex = 0; spanIndex < spans.size(); ++spanIndex) {
            const Rect& span = spans[spanIndex];
            mState.mLineFragmentRect =
                Rect::makeXYWH(span.origin.x, lineTop, std::max(span.size.width, 0.0f), guess + spaceBefore);
            fullWidth = quiver ? span.size.width >= frame.size.width - 1
                               : span.size.width >= 0.8f * frame.size.width && spans.size() == 1 && !canvasCausedWrap;
            Ref<KRWPLineFragment> line = KRWPLineFragment::create();
            KRWPLineParamBlock block;
            block.mContainerBounds = frame;
            block.mAutoSizeFlags = int(autoSize);
            block.mLayoutFlags = int(lineFlags);
            block.mTopicNumbers = mTopicNumbers.get();
            block.mMaxAttachmentSize = maxAttachmentSize;
            if (kept.empty()) {
                block.mHeightInfo.mSpaceBefore = spaceBefore;
                block.mHeightInfo.mLeadingAbove = -std::numeric_limits<float>::max();
            } else {
                block.mHeightInfo = lineHeights;
            }
            block.mOverrideStyle = mOverrideParagraphStyle != nullptr;
            block.mFullWidth = fullWidth;
            block.mMayStayEmpty = !fullWidth;
            block.mLineFragment = line.get();
            const bool firstLineBefore = mState.mFirstLineOfParagraph;
            const std::uint32_t parEnd = mState.mParagraphRange.max();
            std::uint32_t next = mTypesetter->layoutLine(&mState, &block);
            if (next > parEnd) {
                KRU_FAIL("Bad mState.mCharIndex");
                next = parEnd;
            }
            if (line->startCharIndex() + line->length() > parEnd)
                KRU_FAIL("Bad line end");
            if (line->glyphCount() == 0)
                KRU_FAIL("Bad glyphCount");
            mState.mCharIndex = next;
            mState.mAttachmentPosition = 0;
            const char16_t lastChar = block.mLastCharacter;
            bool nextParagraph = false;
            if (pMakePostAdjustmentsToLineFragment(line.get(), lastChar))
                nextParagraph = setUpNextParagraph();
            breakChar = nextParagraph && line->length() > 0 ? lastChar : 0;
            const bool keep = line->length() > 0 || line->containsPartitionedAttachment()
                || line->startCharIndex() == count || (line->listLabel() && (span.size.width >= 20 || fullWidth));
            if (keep) {
                lineHeights = line->heightInfo();
                keptBoundsHeight = line->boundsRect().size.height;
                kept.push_back(line);
            } else {
                if (spanIndex == 0) {
                    lineHeights = line->heightInfo();
                    keptBoundsHeight = line->boundsRect().size.height;
                }
                mState.mFirstLineOfParagraph = firstLineBefore;
            }
            if (nextParagraph || lastChar == kLineSeparator || mState.mCharIndex >= count)
                break;
        }

        const float lineHeight = lineHeights.mSpaceBefore + lineHeights.mLeadingAbove
            + std::max(lineHeights.mAscent, lineHeights.mAttachmentHeight) + lineHeights.mDescent;
        // The notes anchored in the line need room at the foot of the page.
        const FootnotesOfLine footnotes =
            pLayOutFootnotesOfLine(lineStartState, {lineStart, mState.mCharIndex - lineStart}, lines.empty(),
                                   bottomLimit, lineTop, lineHeight, &kept, &breakChar);
        const float footnoteRoom = mState.mFootnotesSubtractFromContainer ? footnotes.height : 0;

        // Does it fit?
        const float available = bottomLimit - lineTop;
        const float fitHeight = std::min(lineHeight - (moreSpaceFollows ? 0 : lineHeights.mDescent), keptBoundsHeight);
        bool overflows = footnotes.overflow || footnoteRoom + fitHeight > available
            || anchoredBottom > bottomLimit - footnotes.height;
        const bool mayBreak = (!lines.empty() || obstacles) && !isCell && !(mLayoutConfigFlags & LinesNeverMoveOn);
        if (overflows && !mayBreak)
            resultFlags |= KRWPContainer::Overfull;
        else if (overflows && trailingLineNeeded && kind != KRWPStorageKindBody && isLastContainer)
            resultFlags |= KRWPContainer::TextRemains;

        // Beside obstacles the spans depend on the height guessed for the line.
        bool redo = false;
        const bool movesOn = overflows && mayBreak;
        if (obstacles && !movesOn && redos < kMaxRedos) {
            if (std::min(lineHeight, available) > guess + spaceBefore) {
                redo = true;
            } else if (!kept.empty() && guess > lineHeight + 1 && !guessLowered) {
                guessLowered = true;
                redo = true;
                if (redos > 0) {
                    const std::uint32_t tall =
                        pFindCharIndexOfRunThatMadeUsGrowToLineHeightGuess(guess, lineHeights.mDescent, lineStart);
                    if (tall > lineStart && tall < mState.mParagraphRange.max())
                        lineStartState.mMaxCharIndex = std::min(lineStartState.mMaxCharIndex, tall);
                }
                guess = lineHeight - spaceBefore;
            }
        }
        if (!redo && !movesOn) {
            const bool placedOne = pPlaceAnchoredGraphicsOfLine(placed, {lineStart, mState.mCharIndex - lineStart}, kept,
                                                                lineTop, lineHeight, lineStartState, maxContainerSize,
                                                                bottomLimit, visualLines, placedOnLastAttempt,
                                                                &anchoredBottom, &erasableAnchoredBottom, &overflows);
            placedOnLastAttempt = placedOne;
            redo = placedOne && !(overflows && mayBreak);
        } else {
            placedOnLastAttempt = false;
        }

        mState.mIgnoreFirstLineIndent = kept.empty() && !spans.empty();
        if (overflows && mayBreak) {
            if (pAnchoredGraphicInLineRange(0, std::uint32_t(kept.size()), kept))
                mState.mNoSyncOnNextUnit = true;
            breakChar = savedBreakChar;
            restoreStateFromOldState(&lineStartState);
            mState.mMaxCharIndex = savedMaxCharIndex;
            break;
        }
        if (redo) {
            const std::uint32_t anchoredIndex = mState.mAnchoredCharIndex;
            breakChar = savedBreakChar;
            restoreStateFromOldState(&lineStartState);
            mState.mAnchoredCharIndex = anchoredIndex;
            ++redos;
            if (!guessLowered || redos > 1)
                guess = std::max(guess, lineHeight - spaceBefore);
            if (!(guess > 0)) {
                KRU_FAIL("Bad lineHeightGuess");
                guess = lineHeightGuess();
            }
            continue;
        }
        if (redos > kMaxRedos)
            KRU_FAIL("Bad redoLineFragmentsCount count");
        redos = 0;
        guessLowered = false;

        mState.mMaxCharIndex = savedMaxCharIndex;
        float nextTop = 0;
        if (kept.empty()) {
            if (mState.mCharIndex == lineStart && fullWidth && !obstacles) {
                // A line as wide as the container that takes nothing would come back the same
                // forever.
                KRU_FAIL("Bad mState.mCharIndex");
                break;
            }
            nextTop = reached = std::floor(lineTop + (skipHint > 0 ? skipHint : 1));
        } else {
            KRWPLineFragment* first = kept.front().get();
            if (first->listLabel() && mTopicNumbers && lineStartState.mListStyle)
                mTopicNumbers->setListLabelForList(lineStartState.mListStyle, int(lineStartState.mListLevel),
                                                   first->listLabel());
            const float baselineOffset =
                calculateBaselineOffsetWithHeightInfo(lineHeights, lineStartState, keptBoundsHeight);
            for (const Ref<KRWPLineFragment>& keptLine : kept) {
                keptLine->setHeightInfo(lineHeights);
                Rect bounds = keptLine->boundsRect();
                bounds.size.height = keptBoundsHeight;
                keptLine->setBoundsRect(bounds);
                keptLine->setBaseline(baselineOffset + bounds.origin.y);
                if (keptLine->listLabel() && keptLine->listLabel()->isNumeric())
                    resultFlags |= KRWPContainer::ShowsNumberedLabel;
                lines.push_back(keptLine);
                if (keptLine->startCharIndex() == count)
                    trailingLineNeeded = false;
            }
            ++visualLines;
            const KRWPLineFragment& last = *kept.back();
            reached = last.baseline() + lineHeights.mDescent;
            nextTop = lineTop
                + last.calculateOffsetForNextLine(lineStartState.mLineSpacingMode, lineStartState.mLineSpacingAmount);
        }

        bottomLimit -= footnoteRoom;
        mState.mPageTotalFootnoteHeight += footnotes.height;
        mState.mPageFootnoteRange.length += footnotes.count;

        // The guess changes only with the styles.
        const void* characterStyle = mState.mCharIndex < count ? text->characterStyleAtCharIndex(mState.mCharIndex) : nullptr;
        if (characterStyle != guessCharacterStyle || mState.mParagraphStyle != guessParagraphStyle) {
            guess = styleGuess = lineHeightGuess();
            if (!(guess > 0))
                KRU_FAIL("Bad lineHeightGuess");
            guessCharacterStyle = characterStyle;
            guessParagraphStyle = mState.mParagraphStyle;
        } else {
            // A guess raised or lowered for a line beside obstacles holds for that line only.
            guess = styleGuess;
        }

        // A paragraph's last line alone at the top takes lines from the container before.
        if (!widowPullDownTried && visualLines == 1 && !kept.empty()) {
            widowPullDownTried = true;
            if (pMayPullDownWidows(startState, lineStartState)) {
                KRWPLayoutState restart = startState;
                if (pPullDownWidowsFromePreviousContainer(startState.mContainerIndex - 1, &restart)) {
                    if (wrapper)
                        wrapper->endWrappingToContainer(container, wrapContext.get());
                    lines.clear();
                    mState = restart;
                    const bool outer = mInWidowRelayout;
                    mInWidowRelayout = true;
                    const bool result = layoutContainerWithFlags(layoutFlags, spaceAbove, maxContainerSize,
                                                                 maxAttachmentSize, breakCharacter);
                    mInWidowRelayout = outer;
                    return result;
                }
            }
        }

        checkContainerEndingCharacter();

        // Text that ends in a break shows the empty line after it.
        if (mState.mCharIndex >= count && !endedByCharacter && count > 0 && !kept.empty()
            && kept.back()->startCharIndex() != count) {
            const char16_t final = text->characterAtIndex(count - 1);
            const bool endsInBreak = runEndsParagraph(final) || final == kLineSeparator;
            if (endsInBreak || (kept.back()->containsPartitionedAttachment() && !endsInBreak))
                trailingLineNeeded = true;
        }

        if (nextTop >= bottomLimit - 1) {
            if (lines.empty() && !canvasObstructs && !placed.empty() && !(lineFlags & NoMoreWrapping)) {
                // The graphics leave no room for a line: the text goes on below them unwrapped.
                lineFlags |= NoMoreWrapping;
                lineTop = bottomLimit - 1;
                continue;
            }
            if (trailingLineNeeded && kind != KRWPStorageKindBody && isLastContainer)
                resultFlags |= KRWPContainer::TextRemains;
            break;
        }
        lineTop = nextTop;
        if (!(lines.empty() || trailingLineNeeded || (!endedByCharacter && mState.mCharIndex < count)))
            break;
    }

    // End of the container.
    if (wrapper)
        wrapper->endWrappingToContainer(container, wrapContext.get());
    if (pApplyKeepRulesToFullContainer(container, endedByCharacter, &breakChar) && !lines.empty()) {
        const KRWPLineFragment& last = *lines.back();
        reached = last.baseline() + last.heightInfo().mDescent;
    }
    container->setCharCount(mState.mCharIndex - container->startCharIndex());
    pAdjustTrailingSpaceAfter(container, &reached);
    if (mState.mMaxAnchoredCharIndex != 0xFFFFFFFF && mState.mCharIndex == mState.mMaxCharIndex
        && mState.mColumnIndex + 1 >= mState.mColumnCount)
        mState.mAnchoredCharIndex = std::max(mState.mAnchoredCharIndex, mState.mMaxAnchoredCharIndex);
    const std::uint32_t anchoredStart = startState.mAnchoredCharIndex;
    container->setAnchoredRange(
        {anchoredStart, mState.mAnchoredCharIndex > anchoredStart ? mState.mAnchoredCharIndex - anchoredStart : 0});
    pPostProcessAttachments();
    container->fixSpaceAfterForParagraphBorder(&mState);

    float contentBottom = anchoredBottom;
    if (!lines.empty()) {
        const KRWPLineFragment& last = *lines.back();
        contentBottom = std::max(isCell ? last.unadjustedContentBottom() : last.contentBottom(), anchoredBottom);
        const float erasableBottom = std::max(contentBottom, erasableAnchoredBottom);
        for (const Ref<KRWPLineFragment>& line : lines) {
            if (line->baseline() != last.baseline())
                continue;
            Rect erasable = line->erasableBounds();
            if (erasable.origin.y + erasable.size.height < erasableBottom) {
                erasable.size.height = erasableBottom - erasable.origin.y;
                line->setErasableBounds(erasable);
            }
        }
    }
    container->setContentBottom(contentBottom);
    container->setLayoutResultFlags(resultFlags);

    // Auto-sizing containers follow their text.
    Size newSize = frame.size;
    const float newHeight = std::ceil(std::min(std::max(reached, anchoredBottom) - frame.origin.y, maxHeight));
    if ((growsHeight && newHeight > frame.size.height)
        || ((autoSize & KRWPContainer::ShrinksInHeight) && newHeight < frame.size.height))
        newSize.height = newHeight;
    if (growsWidth) {
        const float newWidth = std::min(1 + mState.mMaxAutoGrowWidth, maxContainerSize.width);
        if (newWidth > frame.size.width || ((autoSize & KRWPContainer::ShrinksInWidth) && newWidth < frame.size.width))
            newSize.width = newWidth;
    }
    bool widthChanged = false;
    if (newSize != frame.size) {
        KRWPContainerDelegate* delegate = container->delegate();
        const KRWPParagraphStyle* firstStyle = getParagraphStyleAtCharIndex(container->startCharIndex());
        const unsigned alignment = getAlignmentForParagraphStyle(firstStyle);
        Size accepted = delegate ? delegate->willResizeContainer(container, newSize, alignment) : newSize;
        const bool relayout = std::fabs(accepted.width - newSize.width) > 0.01f
            || mState.mLayoutStyle != layoutStyleAtStart;
        widthChanged = accepted.width != frame.size.width;
        container->setFrameBounds(Rect::make(frame.origin, accepted));
        if (delegate)
            delegate->didResizeContainer(container, accepted, alignment);
        if (KRWPController* editor = controller())
            editor->setFlags(editor->flags() | KRWPController::ContainerResized);
        const std::uint32_t flagsNow = container->autoSizeFlags();
        if (relayout && !(flagsNow & KRWPContainer::WidthRelayoutRunning)) {
            // The delegate gave another width: the lines must be broken again, once.
            lines.clear();
            container->setAutoSizeFlags(flagsNow | KRWPContainer::WidthRelayoutRunning);
            mState = startState;
            mTopicNumbers = KRWPTopicNumbers::create(this);
            mTopicNumbers->setCurContainerIndex(mState.mContainerIndex);
            if (mTypesetter)
                mTypesetter->endParagraphLayout();
            const bool result =
                layoutContainerWithFlags(layoutFlags, spaceAbove, maxContainerSize, maxAttachmentSize, breakCharacter);
            container->setAutoSizeFlags(flagsNow);
            return result;
        }
        frame = container->frameBounds();
    }
    if (growsWidth || widthChanged) {
        for (const Ref<KRWPLineFragment>& line : lines)
            line->adjustGlyphsForAlignment(getAlignmentForParagraphStyle(getParagraphStyleAtCharIndex(line->startCharIndex())),
                                           frame.size.width);
    }
    container->setNeedsLayout(false);
    if (breakCharacter)
        *breakCharacter = runEndsParagraph(breakChar) || breakChar == kLineSeparator ? breakChar : 0;
    return pageBreak;
}

// The layout run of a layout manager: containers filled with lines that the typesetter breaks
// and measures, one paragraph at a time.

#include "KRWPLayoutManager.h"

#include "KRWPContainer.h"
#include "KRWPController.h"
#include "KRWPFontResolution.h"
#include "KRWPLineFragment.h"
#include "KRWPLineParamBlock.h"
#include "KRWPLineSpacing.h"
#include "KRWPParagraphStyle.h"
#include "KRWPStorage.h"
#include "KRWPTabs.h"
#include "KRWPTextStyleProperties.h"
#include "KRWPTypesetter.h"
#include "KRWPTypesetterFunctions.h"

#include "KRUAssert.h"
#include "KRUTextServices.h"

#include "Font.h"
#include "Number.h"
#include "String.h"

#include <algorithm>
#include <limits>

namespace {

float floatProperty(const KRWPParagraphStyle* style, const QString& key, float fallback)
{
    const Ref<Object> value = style ? style->valueForProperty(key) : Ref<Object>();
    const auto* number = dynamic_cast<const Number*>(value.get());
    return number ? number->floatValue() : fallback;
}

/// Line ends of a paragraph, which make the text need a line after them at its end.
bool endsParagraph(char16_t c)
{
    return c == u'\n' || c == u'\r' || c == 0x2029 || c == 0x0B || c == 0x04 || c == 0x07 || c == 0x05
        || c == 0x0C || c == 0x06;
}

} // namespace

void KRWPLayoutManager::layoutRange(Range range, std::int32_t delta, std::uint32_t layoutFlags)
{
    (void)range;
    (void)delta;
    KRWPStorage* text = storage();
    if (!text || mContainerArray.empty())
        return;
    KRWPController* editor = controller() ? controller() : text->controller();
    KRUTextServices* services = editor ? editor->services() : nullptr;
    Ref<KRWPTypesetter> typesetter = KRWPTypesetter::makeTypesetter(text, services, this, int(mLayoutConfigFlags));
    // The run gives its typesetter back and ends however it ends, a reported fault included.
    struct RunScope {
        KRWPLayoutManager& manager;
        KRWPTypesetter& typesetter;
        bool wasDoingLayout;
        ~RunScope()
        {
            typesetter.endLayout();
            manager.setTypesetter(nullptr);
            manager.mState.mContainer = nullptr;
            manager.mState.mTextFrame = nullptr;
            manager.mDoingLayout = wasDoingLayout;
        }
    } scope{*this, *typesetter, mDoingLayout};
    mDoingLayout = true;
    setTypesetter(typesetter.get());
    typesetter->beginLayout(mOverrideParagraphStyle != nullptr);

    mState = KRWPLayoutState{};
    mState.mApplicationKind = services ? services->applicationKind() : 0;
    mState.mStorage = text;
    mState.mWPKind = text->wpKind();
    mState.mCharacterCount = text->length();
    mState.mParagraphCount = text->paragraphCount();
    mState.mCharIndex = 0;
    mState.mParagraphIndex = Range::NotFound;
    bool reachedEnd = false;
    for (std::uint32_t i = 0; i < mContainerArray.size(); ++i) {
        KRWPContainer* container = mContainerArray[i].get();
        if (reachedEnd) {
            container->makeEmpty(text->length(), 0);
            continue;
        }
        mState.mContainerIndex = i;
        mState.mContainer = container;
        mState.mTextFrame = container->wpFrame();
        const Size size = container->frameBounds().size;
        char16_t breakCharacter = 0;
        layoutContainerWithFlags(layoutFlags, 0, size, size, &breakCharacter);
        reachedEnd = mState.mCharIndex >= text->length();
    }
}

bool KRWPLayoutManager::layoutContainerWithFlags(std::uint32_t layoutFlags, float spaceAbove, Size maxContainerSize,
                                                 Size maxAttachmentSize, char16_t* breakCharacter)
{
    if (breakCharacter)
        *breakCharacter = 0;
    KRWPContainer* container = mState.mContainer;
    KRWPStorage* text = storage();
    if (!container || !text || !mTypesetter) {
        KRU_FAIL("Bad mState.mContainer in layoutContainer");
        return false;
    }
    const Rect frame = container->frameBounds();
    const std::uint32_t length = text->length();
    const bool growsHeight = container->autoSizeFlags() & KRWPContainer::GrowsInHeight;
    const bool isCell = mState.mWPKind == 5;
    const float bottomLimit = (growsHeight ? maxContainerSize.height : frame.size.height) + frame.origin.y;
    const bool quiver = mState.mApplicationKind == KRWPTypesetter::quiverApplicationKind();

    std::vector<Ref<KRWPLineFragment>>& lines = container->lineFragmentArray();
    lines.clear();
    container->setStartCharIndex(mState.mCharIndex);
    container->setLayoutResultFlags(0);
    std::uint32_t resultFlags = 0;
    float top = frame.origin.y + spaceAbove;
    float contentBottom = frame.origin.y;
    float previousSpaceAfter = 0;
    bool laidOutAtEnd = false;

    for (;;) {
        // Set the paragraph at the character index up.
        const std::uint32_t parIndex = text->parIndexAtCharIndex(mState.mCharIndex);
        Range parRange;
        KRWPParagraphStyle* style = getParagraphStyleAtParIndex(parIndex, &parRange);
        // Text without a paragraph style, or whose style finds no font, has nothing to be set in.
        if (!style || !KRWPFastFindFontForStyle(nullptr, style, mScaleTextPercent))
            break;
        if (parRange.location == Range::NotFound)
            parRange = Range{mState.mCharIndex, 0};
        // The last paragraph holds the text's terminator, which is not laid out.
        parRange.length = std::uint32_t(std::min<std::uint64_t>(parRange.end(), length)) - std::min(parRange.location, length);
        mState.mParagraphIndex = parIndex;
        mState.mParagraphRange = parRange;
        mState.mParagraphStyle = style;
        mState.mAlignment = getAlignmentForParagraphStyle(style);
        mState.mLeftIndent = floatProperty(style, KRWPLeftIndentProperty(), 0);
        mState.mRightIndent = floatProperty(style, KRWPRightIndentProperty(), 0);
        mState.mFirstLineIndent = floatProperty(style, KRWPFirstLineIndentProperty(), mState.mLeftIndent);
        mState.mParSpaceBefore = floatProperty(style, KRWPSpaceBeforeProperty(), 0);
        mState.mParSpaceAfter = floatProperty(style, KRWPSpaceAfterProperty(), 0);
        mState.mDefaultTabStop = floatProperty(style, KRWPDefaultTabStopsProperty(), 36);
        const Ref<Object> spacingValue = style ? style->valueForProperty(KRWPLineSpacingProperty()) : Ref<Object>();
        const auto* spacing = dynamic_cast<const KRWPLineSpacing*>(spacingValue.get());
        mState.mLineSpacingMode = spacing ? spacing->mode() : KRWPLineSpacing::Relative;
        mState.mLineSpacingAmount = spacing ? spacing->amount() : 1;
        const Ref<Object> tabsValue = style ? style->valueForProperty(KRWPTabsProperty()) : Ref<Object>();
        mState.mTabs = dynamic_cast<KRWPTabs*>(tabsValue.get());
        const Ref<Object> decimal = style ? style->valueForProperty(KRWPDecimalTabProperty()) : Ref<Object>();
        mState.mDecimalTabString = dynamic_cast<const String*>(decimal.get())
            ? static_cast<const String*>(decimal.get())->string()
            : QString();
        mState.mFirstLineOfParagraph = true;
        mState.mParLineCount = 0;
        mTypesetter->beginParagraphLayout(&mState, maxAttachmentSize, nullptr, int(layoutFlags));

        bool containerFull = false;
        while (true) {
            const std::uint32_t lineStart = mState.mCharIndex;
            // The paragraph's space before counts below the container's first line only, less the
            // space after the paragraph before.
            float spaceBefore = 0;
            if (mState.mFirstLineOfParagraph && !lines.empty())
                spaceBefore = std::max(mState.mParSpaceBefore - previousSpaceAfter, 0.0f);
            const Ref<Font> guessFont = KRWPFastFindFontForStyle(
                mOverrideParagraphStyle ? nullptr : dynamic_cast<const KRSStyle*>(text->characterStyleAtCharIndex(lineStart)),
                style, mScaleTextPercent);
            const KRWPHeightInfo guessHeights = KRWPFontHeightInfoForFont(guessFont.get());
            float guess = guessHeights.mAscent + guessHeights.mLeadingAbove + guessHeights.mDescent;
            if (!(guess > 0))
                guess = 1;

            Ref<KRWPLineFragment> line = KRWPLineFragment::create();
            KRWPLineParamBlock block;
            block.mContainerBounds = frame;
            block.mAutoSizeFlags = int(container->autoSizeFlags());
            block.mLayoutFlags = int(layoutFlags);
            block.mMaxAttachmentSize = maxAttachmentSize;
            block.mHeightInfo.mSpaceBefore = spaceBefore;
            block.mHeightInfo.mLeadingAbove = -std::numeric_limits<float>::max();
            block.mOverrideStyle = mOverrideParagraphStyle != nullptr;
            // One span as wide as the container: the line must take something.
            block.mFullWidth = true;
            block.mMayStayEmpty = false;
            block.mLineFragment = line.get();
            mState.mLineFragmentRect = Rect::makeXYWH(frame.origin.x, top, frame.size.width, guess + spaceBefore);
            const std::uint32_t next = mTypesetter->layoutLine(&mState, &block);
            mState.mCharIndex = std::uint32_t(std::min<std::uint64_t>(next, parRange.end()));
            const bool endsPar = mState.mCharIndex >= parRange.end();
            mState.mFirstLineOfParagraph = false;

            KRWPHeightInfo heights = line->heightInfo();
            Rect bounds = line->boundsRect();
            if (endsPar && mState.mParSpaceAfter > 0) {
                heights.mSpaceAfter += mState.mParSpaceAfter;
                bounds.size.height += mState.mParSpaceAfter;
                line->setHeightInfo(heights);
                line->setBoundsRect(bounds);
            }
            const float above = heights.mSpaceBefore + heights.mLeadingAbove + std::max(heights.mAscent, heights.mAttachmentHeight);
            float baselineOffset = mState.mLineSpacingMode == KRWPLineSpacing::Absolute
                ? heights.mSpaceBefore + 0.8f * mState.mLineSpacingAmount
                : above;
            if (quiver && mState.mLineSpacingMode != KRWPLineSpacing::Absolute) {
                // Text sits in the middle of lines taller than itself.
                const float natural = above + heights.mDescent + heights.mLeadingBelow + heights.mSpaceAfter;
                if (bounds.size.height > natural)
                    baselineOffset += (bounds.size.height - natural) / 2;
            }
            line->setBaseline(bounds.origin.y + baselineOffset);

            // Whether it fits: cells keep every line, other containers end before a line that
            // does not fit once they hold one.
            const float fitHeight = std::min(above + heights.mDescent, bounds.size.height);
            const bool overflows = fitHeight > bottomLimit - top;
            if (overflows && !lines.empty() && !isCell) {
                mState.mCharIndex = lineStart;
                resultFlags |= KRWPContainer::TextRemains;
                containerFull = true;
                break;
            }
            if (overflows)
                resultFlags |= KRWPContainer::Overfull;
            lines.push_back(line);
            ++mState.mParLineCount;
            if (lineStart == length)
                laidOutAtEnd = true;
            contentBottom = line->baseline() + heights.mDescent;
            top += line->calculateOffsetForNextLine(mState.mLineSpacingMode, mState.mLineSpacingAmount);
            if (endsPar || mState.mCharIndex == lineStart)
                break;
        }
        mTypesetter->endParagraphLayout();
        if (containerFull)
            break;
        previousSpaceAfter = mState.mParSpaceAfter;
        if (mState.mCharIndex < parRange.end()) {
            // A line that took nothing: the paragraph cannot go on.
            KRU_FAIL("Bad mState.mCharIndex");
            break;
        }
        if (mState.mCharIndex < length)
            continue;
        // Text ending in a paragraph break gets the empty line after it.
        if (length > 0 && !laidOutAtEnd && endsParagraph(text->characterAtIndex(length - 1)))
            continue;
        break;
    }
    container->setCharCount(mState.mCharIndex - container->startCharIndex());
    container->setContentBottom(contentBottom);
    container->setLayoutResultFlags(resultFlags);
    container->setNeedsLayout(false);
    return false;
}

#include "KRWPLineFragment.h"

#include "KRWPContainer.h"
#include "KRWPFontResolution.h"
#include "KRWPLayoutManager.h"
#include "KRWPLineSpacing.h"
#include "KRWPListLabel.h"
#include "KRWPParagraphStyle.h"
#include "KRWPPropertyResolution.h"
#include "KRWPStorage.h"
#include "KRWPTextStyleProperties.h"
#include "KRWPTypesetterFunctions.h"

#include "KRSStyle.h"
#include "KRUAssert.h"

#include "GlyphDrawing.h"
#include "Number.h"

#include <algorithm>
#include <cmath>

TV_DEFINE_CLASS(KRWPLineFragment, Object)

namespace {

float frameX(const KRWPContainer* container)
{
    return container ? container->frameBounds().origin.x : 0;
}

KRWPStorage* storageOf(const KRWPContainer* container)
{
    KRWPLayoutManager* manager = container ? container->layoutManager() : nullptr;
    return manager ? manager->storage() : nullptr;
}

} // namespace

KRWPLineFragment::KRWPLineFragment()
{
    // The first line of the process fixes the misspelling marks' sizes from the user defaults,
    // so that a default changed later in the run cannot make lines drawn side by side differ.
    misspellingMarkSizes();
}
KRWPLineFragment::~KRWPLineFragment() = default;

Ref<KRWPLineFragment> KRWPLineFragment::create()
{
    return Ref<KRWPLineFragment>::adopt(new KRWPLineFragment);
}

Range KRWPLineFragment::rangeIncludingPartialPartitionedAttachment() const
{
    if (containsPartitionedAttachment() && mLength == 0)
        return {mStartCharIndex, 1};
    return range();
}

void KRWPLineFragment::setHyphenated(bool flag)
{
    mFlags = flag ? mFlags | Hyphenated : mFlags & ~std::uint32_t(Hyphenated);
}

void KRWPLineFragment::setContainsPartitionedAttachment(bool flag)
{
    mFlags = flag ? mFlags | PartitionedAttachment : mFlags & ~std::uint32_t(PartitionedAttachment);
}

void KRWPLineFragment::setPartitionedAttachment(KRWPAttachment* attachment, std::uint32_t partitionIndex)
{
    mPartitionedAttachment = attachment;
    mPartitionIndex = partitionIndex;
}

void KRWPLineFragment::setListLabel(KRWPListLabel* label)
{
    mListLabel = Ref<KRWPListLabel>::retain(label);
}

float KRWPLineFragment::baseline() const
{
    // rintf in the default rounding mode: halfway values go to the even number.
    return std::nearbyint(mBaseline);
}

float KRWPLineFragment::contentBottom() const
{
    return baseline() + mHeightInfo.mDescent;
}

float KRWPLineFragment::unadjustedContentBottom() const
{
    return mBaseline + mHeightInfo.mDescent;
}

bool KRWPLineFragment::endsInBreakChar() const
{
    return mGlyphVector.size() > 1 && (mGlyphVector[mGlyphVector.size() - 2].flags & KRWPGlyphRecord::Marker);
}

void KRWPLineFragment::createGlyphVectorForPartionedAttachmentAtPosition(float x, float width)
{
    mGlyphVector.assign(2, KRWPGlyphRecord{});
    mGlyphVector[0].x = x;
    mGlyphVector[1].x = x + width;
}

// Heights.

float KRWPLineFragment::heightForHeightInfo(const KRWPHeightInfo* info, int lineSpacingMode, float lineSpacingAmount,
                                            bool forLineHeightGuess, bool lineHasOnlyInlineDrawablesForQuiver)
{
    const KRWPHeightInfo h = info ? *info : KRWPHeightInfo{};
    const float natural = std::max(h.mAttachmentHeight, h.mAscent) + h.mLeadingAbove + h.mDescent + h.mLeadingBelow
                          + h.mSpaceBefore + h.mSpaceAfter;
    float height = natural;
    switch (lineSpacingMode) {
    case KRWPLineSpacing::Minimum:
        height = std::max(natural, lineSpacingAmount);
        break;
    case KRWPLineSpacing::Absolute:
        height = lineSpacingAmount + h.mSpaceBefore + h.mSpaceAfter;
        break;
    case KRWPLineSpacing::Relative:
        if (lineSpacingAmount > 1 && !forLineHeightGuess && !lineHasOnlyInlineDrawablesForQuiver)
            height = natural + (h.mAscent + h.mLeadingAbove + h.mDescent) * (lineSpacingAmount - 1);
        break;
    default:
        break;
    }
    KRU_CASSERT(height > 0, "bad lineheight");
    return height;
}

float KRWPLineFragment::calculateOffsetForNextLine(int lineSpacingMode, float lineSpacingAmount) const
{
    const KRWPHeightInfo& h = mHeightInfo;
    const float font = std::max(h.mAttachmentHeight, h.mAscent) + h.mLeadingAbove + h.mDescent;
    float offset = 0;
    switch (lineSpacingMode) {
    case KRWPLineSpacing::Relative:
        if (mFlags & OnlyInlineDrawables)
            offset = h.mDescent + h.mAttachmentHeight;
        else if (lineSpacingAmount > 1)
            offset = font + (lineSpacingAmount - 1) * (h.mLeadingAbove + h.mAscent + h.mDescent);
        else
            offset = std::max(font * lineSpacingAmount, h.mAttachmentHeight);
        offset += h.mLeadingBelow;
        break;
    case KRWPLineSpacing::Minimum:
        offset = std::max(font + h.mLeadingBelow, lineSpacingAmount);
        break;
    case KRWPLineSpacing::Absolute:
        offset = lineSpacingAmount;
        break;
    case KRWPLineSpacing::Maximum:
        offset = std::min(font + h.mLeadingBelow, lineSpacingAmount);
        break;
    case KRWPLineSpacing::Between:
        offset = std::max(font + h.mLeadingBelow + lineSpacingAmount, 0.0f);
        break;
    default:
        break;
    }
    return h.mSpaceBefore + h.mSpaceAfter + offset;
}

float KRWPLineFragment::calculateOffsetForNextLine(const KRWPParagraphStyle* style) const
{
    const Ref<Object> value = style ? style->valueForProperty(KRWPLineSpacingProperty()) : Ref<Object>();
    if (const auto* spacing = objectCast<const KRWPLineSpacing>(value.get()))
        return calculateOffsetForNextLine(spacing->mode(), spacing->amount());
    return calculateOffsetForNextLine(KRWPLineSpacing::Relative, 1);
}

// Layout bookkeeping.

void KRWPLineFragment::adjustGlyphsForAlignment(unsigned alignment, float lineWidth)
{
    const bool right = alignment == 1;
    if ((right || alignment == 2) && !mGlyphVector.empty()) {
        const float factor = right ? 1.0f : 0.5f;
        if (mGlyphVector.size() == 1) {
            mGlyphVector[0].x = lineWidth * factor;
        } else {
            // Trailing spaces and markers hang past the aligned edge; they do not count.
            const std::size_t last = mGlyphVector.size() - 1;
            std::size_t firstTrailing = last;
            while (firstTrailing > 0
                   && (mGlyphVector[firstTrailing - 1].flags & (KRWPGlyphRecord::Whitespace | KRWPGlyphRecord::Marker)))
                --firstTrailing;
            const float visibleEnd = mGlyphVector[firstTrailing].x;
            float shift = (lineWidth - visibleEnd) * factor;
            for (std::size_t i = 0; i < firstTrailing; ++i)
                mGlyphVector[i].x += shift;
            for (std::size_t i = firstTrailing; i <= last; ++i) {
                const float width = i < last ? mGlyphVector[i + 1].x - mGlyphVector[i].x : 0;
                mGlyphVector[i].x = std::min(visibleEnd + shift, lineWidth);
                shift += width;
            }
        }
    }
    const float shrink = mBoundsRect.size.width - lineWidth;
    mBoundsRect.size.width = lineWidth;
    mErasableBounds.size.width -= shrink;
}

bool KRWPLineFragment::isDifferentFromLineFragment(const KRWPLineFragment* other, std::int32_t delta) const
{
    if (!other)
        return true;
    if (mBoundsRect != other->mBoundsRect || mErasableBounds != other->mErasableBounds)
        return true;
    if (other->mStartCharIndex + std::uint32_t(delta) != mStartCharIndex)
        return true;
    if (mLength != other->mLength || mFlags != other->mFlags)
        return true;
    if (mGlyphVector.empty() != other->mGlyphVector.empty())
        return true;
    if (!mGlyphVector.empty() && mGlyphVector.front().x != other->mGlyphVector.front().x)
        return true;
    if (bool(mListLabel) != bool(other->mListLabel))
        return true;
    return mListLabel && !mListLabel->isEqual(other->mListLabel.get());
}

bool KRWPLineFragment::isPartialLine(const Rect& rect) const
{
    return std::nearbyint(mBoundsRect.minX()) != std::nearbyint(rect.minX())
           || std::nearbyint(mBoundsRect.maxX()) != std::nearbyint(rect.maxX());
}

// Positions and hit-testing.

float KRWPLineFragment::hyphenWidth(const KRWPContainer* container, std::uint32_t index) const
{
    KRWPStorage* storage = storageOf(container);
    const Ref<Font> font = storage ? storage->fontAtCharIndex(index, container->scaleTextPercent(), nullptr) : Ref<Font>();
    if (!font)
        return 0;
    const char16_t hyphen = u'-';
    std::uint16_t glyph = 0;
    glyphsForCharacters(*font, &hyphen, &glyph, 1);
    return advanceOfGlyph(*font, glyph);
}

float KRWPLineFragment::pixelsForCharIndex(std::uint32_t index, const KRWPContainer* container) const
{
    return pixelsForCharIndex(index, container, true, true);
}

float KRWPLineFragment::pixelsForCharIndex(std::uint32_t index, const KRWPContainer* container, bool bumpPastHyphen,
                                           bool allowPastLineBounds) const
{
    float x = frameX(container);
    if (!mGlyphVector.empty()) {
        // An index before the line stands at its start rather than wrapping past its end.
        const std::uint32_t local = index >= mStartCharIndex ? index - mStartCharIndex : 0;
        std::size_t i = 0;
        const std::size_t last = mGlyphVector.size() - 1;
        while (i < last && mGlyphVector[i].offset < local)
            ++i;
        x += mGlyphVector[i].x;
    }
    if (bumpPastHyphen && isHyphenated() && index == mStartCharIndex + mLength)
        x += hyphenWidth(container, index);
    if (!allowPastLineBounds)
        x = std::min(x, mBoundsRect.minX() + mBoundsRect.width() - 1);
    return x;
}

std::uint32_t KRWPLineFragment::charIndexForPixels(float x, bool pastCenterGoesToNextChar, bool allowNotFound,
                                                   const KRWPContainer* container) const
{
    if (containsPartitionedAttachment())
        return mStartCharIndex;
    const float d = x - frameX(container);
    if (mGlyphVector.empty())
        return allowNotFound ? Range::NotFound : mStartCharIndex;
    if (allowNotFound && (d < mGlyphVector.front().x || d > mGlyphVector.back().x))
        return Range::NotFound;
    std::uint32_t answer = mStartCharIndex + mLength;
    for (std::size_t i = 0; i + 1 < mGlyphVector.size(); ++i) {
        const float left = mGlyphVector[i].x;
        const float right = mGlyphVector[i + 1].x;
        const float limit = pastCenterGoesToNextChar ? (left + right) / 2 : right;
        if (d < limit) {
            answer = mStartCharIndex + mGlyphVector[i].offset;
            break;
        }
    }
    if (answer < mStartCharIndex || answer > mStartCharIndex + mLength)
        KRU_FAIL("KRWPLineFragment::charIndexForPixels: out-of-bounds result");
    return answer;
}

std::uint32_t KRWPLineFragment::glyphIndexForCharIndex(std::uint32_t index) const
{
    const std::uint32_t local = index - mStartCharIndex;
    if (index < mStartCharIndex || local > mLength)
        KRU_FAIL("Bad localCharIndex");
    if (mGlyphVector.empty())
        return 0;
    const std::size_t last = mGlyphVector.size() - 1;
    for (std::size_t i = 0; i < last; ++i) {
        if (mGlyphVector[i].offset >= local)
            return std::uint32_t(i);
    }
    return std::uint32_t(last);
}

std::uint32_t KRWPLineFragment::characterCountOfGlyphAtCharIndex(std::uint32_t index) const
{
    if (mGlyphVector.empty())
        return 0;
    const std::size_t glyph = glyphIndexForCharIndex(index);
    const std::size_t last = mGlyphVector.size() - 1;
    std::size_t next = std::min(glyph + 1, last);
    // Records without a glyph (the rest of a ligature) belong to the glyph before them.
    while (next < last && mGlyphVector[next].glyph == KRWPGlyphRecord::NoGlyph)
        ++next;
    return mGlyphVector[next].offset - mGlyphVector[glyph].offset;
}

// Rectangles.

Rect KRWPLineFragment::rectForLineRange(Range range, const KRWPContainer* container, bool includeSpaceAfter) const
{
    if (range.location < mStartCharIndex || range.end() > std::uint64_t(mStartCharIndex) + mLength)
        KRU_FAIL("Bad range");
    Rect rect = mBoundsRect;
    if (!includeSpaceAfter)
        rect.size.height -= mHeightInfo.mSpaceAfter;
    if (containsPartitionedAttachment())
        return rect;
    const float start = pixelsForCharIndex(range.location, container, true, true);
    const float end = pixelsForCharIndex(range.max(), container, true, true);
    rect.origin.x = start;
    rect.size.width = end - start;
    return rect;
}

Rect KRWPLineFragment::textRect(const KRWPContainer* container) const
{
    std::uint32_t textEnd = mLength;
    if (mGlyphVector.size() > 1 && (mGlyphVector[mGlyphVector.size() - 2].flags & KRWPGlyphRecord::Marker))
        textEnd = mGlyphVector[mGlyphVector.size() - 2].offset;
    else if (!mGlyphVector.empty())
        textEnd = mGlyphVector.back().offset;
    textEnd = std::min(textEnd, mLength);
    return rectForLineRange({mStartCharIndex, textEnd}, container, true);
}

Rect KRWPLineFragment::glyphRectForLineRange(Range range, const KRWPContainer* container) const
{
    KRWPStorage* storage = storageOf(container);
    if (!storage || mGlyphVector.empty())
        return Rect::zero();
    const Ref<Font> runFont = storage->fontAtCharIndex(range.location, container->scaleTextPercent(), nullptr);
    const std::uint32_t first = glyphIndexForCharIndex(range.location);
    const std::uint32_t last = glyphIndexForCharIndex(range.max());
    const float y = baselineAtCharIndex(range.location, container, false);
    Rect ink = Rect::zero();
    for (std::uint32_t i = first; i < last; ++i) {
        const KRWPGlyphRecord& record = mGlyphVector[i];
        if (!record.hasGlyph() || (record.flags & KRWPGlyphRecord::Placeholder))
            continue;
        const Font* font = record.font ? record.font.get() : runFont.get();
        Rect box = font ? boundingRectOfGlyph(*font, record.glyph) : Rect::zero();
        // A glyph without ink (a space) still marks where it stands.
        if (box.isEmpty())
            box.size = {1, 1};
        ink = unionRect(ink, Rect::make({record.x + box.minX(), y + box.minY()}, box.size));
    }
    if (ink.isEmpty())
        return Rect::zero();
    return Rect::makeXYWH(ink.minX() - 1 + frameX(container), ink.minY() - 1, ink.width() + 2, ink.height() + 2);
}

// Baselines.

namespace {

/// The baseline moved for the styles at one character: superscript and subscript by the ascender
/// or descender a font 1.5 times as large would have, then the baseline shift.
float shiftedBaseline(float y, const KRSStyle* characterStyle, const KRSStyle* paragraphStyle, int scalePercent)
{
    const Ref<Object> superscript = KRWPResolvePropertyForStyle(characterStyle, paragraphStyle, KRWPSuperscriptProperty());
    const Number* script = objectCast<const Number>(superscript.get());
    const int s = script ? script->intValue() : 0;
    if (s != 0) {
        const Ref<Font> font = KRWPFastFindFontForStyle(characterStyle, paragraphStyle, scalePercent);
        if (font) {
            const Ref<Font> big = Font::make(font->fontName(), font->pointSize() * 1.5f, font->featureSettings());
            const KRWPHeightInfo small = KRWPFontHeightInfoForFont(font.get());
            const KRWPHeightInfo large = KRWPFontHeightInfoForFont(big.get());
            if (s > 0)
                y = y - large.mAscent + small.mAscent;
            else
                y = y + std::fabs(large.mDescent) - std::fabs(small.mDescent);
        }
    }
    const Ref<Object> shift = KRWPResolvePropertyForStyle(characterStyle, paragraphStyle, KRWPBaselineShiftProperty());
    if (const Number* number = objectCast<const Number>(shift.get()))
        y -= number->floatValue();
    return y;
}

} // namespace

float KRWPLineFragment::baselineAtCharIndex(std::uint32_t index, const KRWPContainer* container,
                                            bool forInsertionPoint) const
{
    const float y = baseline();
    KRWPStorage* storage = storageOf(container);
    if (!storage)
        return y;
    Ref<Object> characterStyle = forInsertionPoint ? storage->insertionCharacterStyleAtCharIndex(index)
                                                   : Ref<Object>::retain(storage->characterStyleAtCharIndex(index));
    const KRSStyle* paragraphStyle = storage->visibleParagraphStyleAtCharIndex(index);
    return shiftedBaseline(y, dynamic_cast<const KRSStyle*>(characterStyle.get()), paragraphStyle,
                           container->scaleTextPercent());
}

float KRWPLineFragment::lowestBaselineInRange(Range range, const KRWPContainer* container) const
{
    float lowest = baseline();
    KRWPStorage* storage = storageOf(container);
    if (!storage)
        return lowest;
    std::uint32_t index = range.location;
    do {
        Range run{index, 0};
        storage->characterStyleAtCharIndex(index, &run);
        lowest = std::max(lowest, baselineAtCharIndex(index, container, false));
        const std::uint32_t next = run.max();
        // A run that does not get past the index (none, or the text's end) ends the walk.
        if (next <= index)
            break;
        index = next;
    } while (index < range.max());
    return lowest;
}

// List label.

Rect KRWPLineFragment::labelRect(const KRWPContainer* container) const
{
    if (!mListLabel)
        return Rect::zero();
    const float x = mBoundsRect.minX() + mListLabel->labelIndent() + mListLabel->alignmentAdjustment();
    switch (mListLabel->labelType()) {
    case KRWPListLabel::Text: {
        const float height = mListLabel->size().height;
        const float width = std::max(mListLabel->width(), mListLabel->adjustedTextIndent() - x);
        const KRWPHeightInfo& h = mHeightInfo;
        const float y = (h.mLeadingAbove + h.mAscent + h.mDescent - height) * 0.5f + baseline()
                        - (h.mLeadingAbove + h.mAscent + mListLabel->baselineOffset());
        return Rect::makeXYWH(x, y, width, height);
    }
    case KRWPListLabel::Image:
        return Rect::make({x, baseline() - mListLabel->vOffset()}, mListLabel->size());
    default:
        return Rect::zero();
    }
}

Rect KRWPLineFragment::labelGlyphRect(const KRWPContainer* container) const
{
    const Rect rect = labelRect(container);
    if (!mListLabel || mListLabel->labelType() != KRWPListLabel::Text)
        return rect;
    // Glyph boxes run from the baseline with y growing downwards.
    const Rect glyphs = mListLabel->glyphRect();
    // The label's baseline sits the font's descent above the bottom of its rectangle.
    const float labelBaseline = rect.minY() + mListLabel->size().height - mListLabel->fontHeightInfo().mDescent;
    return Rect::make({rect.minX() + glyphs.minX(), labelBaseline + glyphs.minY()}, glyphs.size);
}

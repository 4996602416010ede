#include "KRWPTypeweaveTypesetter.h"

#include "KRWPAttachment.h"
#include "KRWPChange.h"
#include "KRWPChangeRangeEnumerator.h"
#include "KRWPCharacterStyle.h"
#include "KRWPContainer.h"
#include "KRWPController.h"
#include "KRWPDrawableAttachment.h"
#include "KRWPFootnoteReferenceAttachment.h"
#include "KRWPGlyphSelector.h"
#include "KRWPHyphenationExceptions.h"
#include "KRWPHyphenationLanguage.h"
#include "KRWPLayoutManager.h"
#include "KRWPLayoutState.h"
#include "KRWPLineFragment.h"
#include "KRWPLineParamBlock.h"
#include "KRWPListLabel.h"
#include "KRWPListStyle.h"
#include "KRWPParagraphStyle.h"
#include "KRWPPropertyResolution.h"
#include "KRWPSelection.h"
#include "KRWPStorage.h"
#include "KRWPTab.h"
#include "KRWPTabs.h"
#include "KRWPTextBreaks.h"
#include "KRWPTextStyleProperties.h"
#include "KRWPTypesetterFunctions.h"

#include "KRHyphenator.h"

#include "KRRShadow.h"

#include "KRUAssert.h"
#include "KRULog.h"

#include "AttributedString.h"
#include "CharacterSet.h"
#include "Dictionary.h"
#include "Font.h"
#include "Number.h"
#include "String.h"
#include "TextBreakLocator.h"
#include "TextLayout.h"
#include "TextLayoutStyle.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <limits>

TV_DEFINE_CLASS(KRWPTypeweaveTypesetter, KRWPTypesetter)

namespace {

constexpr std::uint32_t kNotFound = Range::NotFound;
constexpr char16_t kAttachmentCharacter = 0xFFFC;
constexpr char16_t kFootnoteCharacter = 0x0E;
constexpr char16_t kNoBreakSpace = 0x00A0;
constexpr char16_t kLineSeparator = 0x2028;
constexpr char16_t kTab = u'\t';
/// 0.01 point: hidden text keeps a place in the line without taking room.
constexpr TextLayoutStyle::Fixed kHiddenTextWidth = 655;
/// How far past its text a line break or paragraph break marker reaches.
constexpr float kBreakMarkerWidth = 7.0f;

bool isBreakCharacter(char16_t c)
{
    return c == 0x0A || c == 0x0D || c == 0x2029 || c == 0x0B || c == 0x04 || c == 0x05 || c == 0x06 || c == 0x07
        || c == 0x0C;
}

bool isSpecialBreakCharacter(char16_t c)
{
    return c == 0x04 || c == 0x05 || c == 0x06 || c == 0x07 || c == 0x0C;
}

float floatFromFixed(TextLayoutStyle::Fixed value)
{
    return float(TextLayoutStyle::floatFromFixed(value));
}

TextLayoutStyle::Fixed fixedFromFloat(float value)
{
    return TextLayoutStyle::fixedFromFloat(double(value));
}

Ref<Object> resolvedProperty(const KRWPStyleRun* run, const KRWPParagraphStyle* paragraphStyle, const QString& key)
{
    return KRWPResolvePropertyForStyle(run ? run->mCharacterStyle : nullptr, paragraphStyle, key);
}

float floatOf(const Object* value)
{
    const auto* number = dynamic_cast<const Number*>(value);
    return number ? number->floatValue() : 0.0f;
}

int intOf(const Object* value)
{
    const auto* number = dynamic_cast<const Number*>(value);
    return number ? int(number->intValue()) : 0;
}

bool shadowEnabled(const Object* value)
{
    const auto* shadow = dynamic_cast<const KRRShadow*>(value);
    return shadow && shadow->enabled();
}

/// The advance of the font's glyph for the character, measured by the service.
float characterWidth(const Font* font, char16_t character)
{
    if (!font)
        return 0;
    Ref<TextLayoutStyle> style = TextLayoutStyle::make();
    style->setFontIdentifier(TextLayoutStyle::fontIdentifierForFont(*font));
    style->setSize(fixedFromFloat(font->pointSize()));
    const Ref<TextLayout> layout = TextLayout::create(&character, 1, {1}, {style});
    if (!layout)
        return 0;
    std::vector<TextLayout::GlyphRecord> records;
    if (layout->getGlyphRecords(0, &records) != TextLayout::NoError || records.empty())
        return 0;
    return floatFromFixed(records.back().x);
}

std::uint32_t hyphenatorQueries = 0;

} // namespace

// The layout managers make their typesetters through the base, which learns of this class here.
static const bool registeredTypesetter = [] {
    KRWPTypesetter::registerTypesetterClass(
        KRWPTypeweaveTypesetter::staticClass(),
        [](KRWPStorage* storage, KRUTextServices* services, KRWPLayoutManager* layoutManager, int flags) {
            return Ref<KRWPTypesetter>(KRWPTypeweaveTypesetter::create(storage, services, layoutManager, flags));
        });
    return true;
}();

KRWPTypeweaveTypesetter::KRWPTypeweaveTypesetter(KRWPStorage* storage, KRUTextServices* services,
                                                 KRWPLayoutManager* layoutManager, int layoutConfigFlags)
    : KRWPTypesetter(storage, services, layoutManager, layoutConfigFlags)
{
}

KRWPTypeweaveTypesetter::~KRWPTypeweaveTypesetter()
{
    endParagraphLayout();
}

Ref<KRWPTypeweaveTypesetter> KRWPTypeweaveTypesetter::create(KRWPStorage* storage, KRUTextServices* services,
                                                             KRWPLayoutManager* layoutManager, int layoutConfigFlags)
{
    return Ref<KRWPTypeweaveTypesetter>::adopt(
        new KRWPTypeweaveTypesetter(storage, services, layoutManager, layoutConfigFlags));
}

std::uint32_t KRWPTypeweaveTypesetter::hyphenatorQueryCountForTesting()
{
    return hyphenatorQueries;
}

// MARK: Paragraph set-up

void KRWPTypeweaveTypesetter::beginParagraphLayout(KRWPLayoutState* state, Size maxAttachmentSize,
                                                   KRWPTopicNumbers* topicNumbers, int layoutFlags)
{
    if (mParagraphSetUp)
        endParagraphLayout();
    if (!state || !mWPStorage)
        return;
    mParagraphSetUp = true;
    mParagraphRange = state->mParagraphRange;
    mHyphenate = mHyphenateDocument && state->mHyphenateParagraph;
    mMaxAttachmentSize = maxAttachmentSize;
    mTopicNumbers = topicNumbers;
    mParagraphStyle = state->mParagraphStyle;
    mScalePercent = mLayoutManager ? mLayoutManager->scaleTextPercent() : 100;
    state->mParLineCount = 0;

    const std::uint32_t start = mParagraphRange.location;
    const std::uint32_t length = std::min(mParagraphRange.length, mWPStorage->length() - std::min(start, mWPStorage->length()));
    mParagraphRange.length = length;
    mTextBuffer.clear();
    if (length)
        mTextBuffer.assign(mWPStorage->directBufferAtIndex(start), mWPStorage->directBufferAtIndex(start) + length);
    mTypeweaveTextBuffer.clear();
    mTypeweaveTextBuffer.reserve(length);

    const char16_t last = length ? mTextBuffer.back() : 0;
    mParEndsInBreakCharacter = length && isBreakCharacter(last);
    mParEndsInSpecialBreak = length && isSpecialBreakCharacter(last);
    const std::uint32_t covered = length - (mParEndsInBreakCharacter ? 1 : 0);
    mTabStart = mTabEnd = 0;

    mStyleRunArray.clear();
    mRunLengthArray.clear();
    mTweaveStyleArray.clear();
    mRunObjectArray.clear();
    mHiddenLocalRangeArray.clear();
    mStyleRunArray.reserve(100);
    mHiddenLocalRangeArray.reserve(20);
    state->mParHasAttachments = false;
    state->mParHasFootnotes = false;

    KRWPChangeRangeEnumerator changes(mWPStorage, Range{start, covered});
    std::uint32_t footnotesNumbered = 0;
    for (std::uint32_t i = start; i < start + covered;) {
        const std::uint32_t next = pAddRunAt(i, state, changes, layoutFlags, &footnotesNumbered);
        if (next <= i || next > start + covered) {
            KRU_FAIL("Bad curCharIndex");
            break;
        }
        i = next;
    }
    if (mStyleRunArray.empty()) {
        // An empty paragraph still has the heights of the style at its start.
        KRWPStyleRun run;
        Ref<Object> attributes;
        if (!mIgnoreCharacterStyles)
            run.mCharacterStyle = dynamic_cast<KRWPCharacterStyle*>(mWPStorage->characterStyleAtCharIndex(start));
        if (mParagraphStyle)
            attributes = mParagraphStyle->getTypesetterAttributes(run.mCharacterStyle, mScalePercent);
        auto* style = dynamic_cast<TextLayoutStyle*>(attributes.get());
        if (style) {
            run.mTweaveStyle = Ref<TextLayoutStyle>::retain(style);
            run.mFont = Ref<Font>::retain(dynamic_cast<Font*>(style->referenceValue()));
        }
        pAppendRun(std::move(run), 0, nullptr);
    }
    mRunCount = std::uint32_t(mStyleRunArray.size());
    mMaxRunCount = std::uint32_t(mStyleRunArray.capacity());
    mHiddenRangeCount = std::uint32_t(mHiddenLocalRangeArray.size());
    mMaxHiddenRangeCount = std::uint32_t(mHiddenLocalRangeArray.capacity());

    // Natural alignment follows the writing direction of the paragraph's language.
    if (state->mOutlineMode)
        state->mAlignment = 0;
    if (state->mAlignment == 4) {
        const Ref<Object> languageValue = mParagraphStyle ? mParagraphStyle->valueForProperty(KRWPLanguageProperty()) : nullptr;
        const auto* language = dynamic_cast<const String*>(languageValue.get());
        const QString code = language ? language->string() : QString();
        if (code == QLatin1String("en_US") || code == QLatin1String("__multilingual"))
            state->mAlignment = 0;
        else
            state->mAlignment = QLocale(code).textDirection() == Qt::RightToLeft ? 1 : 0;
    }
    if (state->mOutlineMode || state->mAlignment == 1 || state->mAlignment == 2)
        std::replace(mTypeweaveTextBuffer.begin(), mTypeweaveTextBuffer.end(), kTab, u' ');

    mTypeweaveCharCount = std::uint32_t(mTypeweaveTextBuffer.size());
    std::vector<std::uint32_t> serviceLengths;
    std::vector<Ref<TextLayoutStyle>> serviceStyles;
    for (std::size_t r = 0; r < mRunLengthArray.size(); ++r) {
        if (mRunLengthArray[r] == 0)
            continue;
        serviceLengths.push_back(mRunLengthArray[r]);
        serviceStyles.push_back(mTweaveStyleArray[r] ? mTweaveStyleArray[r] : TextLayoutStyle::make());
    }
    TextLayout::Status status = TextLayout::NoError;
    mTextLayout = TextLayout::create(mTypeweaveTextBuffer.data(), mTypeweaveCharCount, serviceLengths, serviceStyles,
                                     &status);
    if (!mTextLayout)
        KRU_FAIL("Error from TweaveCreateTextLayout: %d", int(status));
    if (mTextLayout) {
        mTextLayout->setAutomaticFontSubstitution(true);
        std::uint32_t options = TextLayout::NoDevicePixelAdjustment;
        if (!mHangingPunctuation)
            options |= TextLayout::NoHangingPunctuation;
        if (mNoKerning)
            options |= TextLayout::NoKerning;
        if (mHyphenate || (state->mOutlineMode && state->mOutlineLineTruncationCount != 0xFFFFFFFF))
            options |= TextLayout::BreakToNearestCharacter;
        const TextLayout::Fixed zero = 0;
        const char16_t decimal = state->mDecimalTabString.isEmpty() ? u'.' : char16_t(state->mDecimalTabString.at(0).unicode());
        std::vector<TextLayout::LayoutControl> tags{TextLayout::LayoutControl::LineOptions,
                                                    TextLayout::LayoutControl::JustificationFactor,
                                                    TextLayout::LayoutControl::FlushFactor};
        std::vector<std::size_t> sizes{sizeof(options), sizeof(zero), sizeof(zero)};
        std::vector<const void*> values{&options, &zero, &zero};
        if (!state->mDecimalTabString.isEmpty()) {
            tags.push_back(TextLayout::LayoutControl::DecimalTabCharacter);
            sizes.push_back(sizeof(decimal));
            values.push_back(&decimal);
        }
        if (mTextLayout->setLayoutControls(tags.size(), tags.data(), sizes.data(), values.data()) != TextLayout::NoError)
            KRU_FAIL("Error from TweaveSetLayoutControls");
    }

    state->mWordForHyphenation = Range::notFound();
    if (state->mCharIndex <= start || state->mCharIndex > start + length) {
        state->mTypesetterCharIndex = 0;
        state->mHiddenRangeIndex = 0;
    } else {
        // Layout resumes inside the paragraph: the line starts where the last one ended.
        const std::uint32_t local = state->mCharIndex - start;
        std::uint32_t hiddenIndex = 0;
        const std::uint32_t removed = pCalculateHiddenTextInLocalRange(Range{0, local}, &hiddenIndex);
        state->mTypesetterCharIndex = local - removed;
        state->mHiddenRangeIndex = hiddenIndex;
        pSetSoftBreak(state->mTypesetterCharIndex);
    }
    state->mInitialTypesetterCharIndex = state->mTypesetterCharIndex;
    state->mInitialHiddenRangeIndex = state->mHiddenRangeIndex;
}

void KRWPTypeweaveTypesetter::pAppendRun(KRWPStyleRun run, std::uint32_t typesetterLength, Ref<Object> object)
{
    mTweaveStyleArray.push_back(run.mTweaveStyle);
    mStyleRunArray.push_back(std::move(run));
    mRunLengthArray.push_back(typesetterLength);
    mRunObjectArray.push_back(std::move(object));
}

std::uint32_t KRWPTypeweaveTypesetter::pAddRunAt(std::uint32_t i, KRWPLayoutState* state,
                                                 KRWPChangeRangeEnumerator& changes, int layoutFlags,
                                                 std::uint32_t* footnotesNumbered)
{
    const std::uint32_t paragraphStart = mParagraphRange.location;
    const std::uint32_t coveredEnd = paragraphStart + std::uint32_t(mTextBuffer.size())
        - (mParEndsInBreakCharacter ? 1 : 0);

    KRWPStyleRun run;
    run.mLocalStart = i - paragraphStart;
    Range effective{paragraphStart, coveredEnd - paragraphStart};
    if (!mIgnoreCharacterStyles)
        run.mCharacterStyle = dynamic_cast<KRWPCharacterStyle*>(mWPStorage->characterStyleAtCharIndex(i, &effective));
    std::uint32_t end = std::uint32_t(std::min<std::uint64_t>(effective.end(), coveredEnd));
    if (effective.location > i || end <= i) {
        KRU_FAIL("Empty effectiveRange");
        end = coveredEnd;
    }

    Ref<Object> attributes = mParagraphStyle ? mParagraphStyle->getTypesetterAttributes(run.mCharacterStyle, mScalePercent)
                                             : Ref<Object>();
    Ref<TextLayoutStyle> style = Ref<TextLayoutStyle>::retain(dynamic_cast<TextLayoutStyle*>(attributes.get()));
    Font* font = style ? dynamic_cast<Font*>(style->referenceValue()) : nullptr;
    if (!font)
        KRU_FAIL("error from TweaveGetStyleRefCon");
    run.mFont = Ref<Font>::retain(font);

    // A run never crosses the start or the end of a change.
    while (!changes.atEnd() && i >= changes.changeRange().end())
        changes.next();
    const Range change = changes.changeRange();
    const bool inChange = !changes.atEnd() && i >= change.location;
    if (!changes.atEnd())
        end = std::uint32_t(std::min<std::uint64_t>(end, inChange ? change.end() : change.location));

    std::uint32_t typesetterLength = 0;
    Ref<Object> object;
    if (inChange && changes.changeVisualization() == KRWPChangeRangeEnumerator::kVisualizationHidden) {
        if (change.end() > coveredEnd)
            KRU_FAIL("Bad localChangeRange");
        end = std::uint32_t(std::min<std::uint64_t>(change.end(), coveredEnd));
        const Range hidden{i - paragraphStart, end - i};
        mHiddenLocalRangeArray.push_back(hidden);
        if (pFootnoteCountInLocalRange(hidden))
            state->mParHasFootnotes = true;
        if (style) {
            style = style->makeCopy();
            style->setImposedWidth(kHiddenTextWidth);
        }
        mTypeweaveTextBuffer.push_back(kNoBreakSpace);
        typesetterLength = 1;
        run.mFlags |= kKRWPRunHidden | kKRWPRunTrackedChange;
    } else {
        Range variantRange{i, 0};
        Object* variant = mWPStorage->glyphVariantDataAtCharIndex(i, &variantRange);
        if (auto* selector = dynamic_cast<KRWPGlyphSelector*>(variant)) {
            end = std::uint32_t(std::min<std::uint64_t>(end, variantRange.end()));
            if (font && style && selector->fontName() == font->fontName()) {
                style = style->makeCopy();
                const KRWPTweaveGlyphSelector glyph = selector->tweaveGlyphSelector();
                style->setGlyphVariant({glyph.collection, glyph.identifier});
                run.mFlags |= kKRWPRunGlyphVariant;
            }
        } else if (variantRange.end() > i && variantRange.end() < end) {
            // The next variant starts inside the run.
            end = std::uint32_t(variantRange.end());
        }

        const char16_t c = mTextBuffer[i - paragraphStart];
        if (c == kAttachmentCharacter || c == kFootnoteCharacter) {
            end = i + 1;
            const bool footnote = c == kFootnoteCharacter;
            object = Ref<Object>::retain(mWPStorage->attachmentOrFootnoteAtCharIndex(i));
            auto* attachment = dynamic_cast<KRWPAttachment*>(object.get());
            if (footnote)
                state->mParHasFootnotes = true;
            else
                state->mParHasAttachments = true;
            float width = 0;
            if (i >= state->mCharIndex && attachment) {
                if (footnote && state->mFootnoteAutoNumber != 0) {
                    if (auto* note = dynamic_cast<KRWPFootnoteReferenceAttachment*>(attachment))
                        note->setAutoNumber(state->mFootnoteAutoNumber + *footnotesNumbered);
                    ++*footnotesNumbered;
                } else if (!footnote && (layoutFlags & 0x04)) {
                    attachment->layOutOwnText();
                }
                auto* drawable = dynamic_cast<KRWPDrawableAttachment*>(attachment);
                if (footnote || attachment->attachmentType() == 1) {
                    width = attachment->sizeWithFont(font, state->mContainer, i).width;
                    // Marks side by side would run together.
                    const std::uint32_t after = i + 1 - paragraphStart;
                    if (footnote && after < mTextBuffer.size() - (mParEndsInBreakCharacter ? 1 : 0)
                        && (mTextBuffer[after] == kFootnoteCharacter || mTextBuffer[after] == kAttachmentCharacter))
                        width += 1;
                } else if (attachment->isPartitioned()) {
                    width = 16000;
                } else if (drawable) {
                    const float maxWidth = mMaxAttachmentSize.width;
                    const float w = std::min(std::max(maxWidth - state->mTextIndent - state->mRightIndent, 18.0f), maxWidth);
                    drawable->scaleToAlmostMaximumSize(Size{w, mMaxAttachmentSize.height}, state->mContainer, font);
                    width = attachment->isAnchored() ? 0 : drawable->attachmentSize().width;
                } else {
                    width = attachment->sizeWithFont(font, state->mContainer, i).width;
                }
            }
            if (style) {
                style = style->makeCopy();
                if (font) {
                    const Ref<Font> small = Font::make(font->fontName(), 1);
                    style->setFontIdentifier(TextLayoutStyle::fontIdentifierForFont(*small));
                }
                style->setSize(fixedFromFloat(1));
                const double fixedWidth = std::min(double(std::max(width, 0.0f)) * 65536.0, double(TextLayoutStyle::kFixedMax));
                style->setImposedWidth(TextLayoutStyle::Fixed(fixedWidth));
            }
            run.mFlags |= kKRWPRunPlaceholder;
            mTypeweaveTextBuffer.push_back(footnote ? u'a' : kAttachmentCharacter);
            typesetterLength = 1;
        } else {
            for (std::uint32_t k = i + 1; k < end; ++k) {
                const char16_t d = mTextBuffer[k - paragraphStart];
                if (d == kAttachmentCharacter || d == kFootnoteCharacter) {
                    end = k;
                    break;
                }
            }
            mTypeweaveTextBuffer.insert(mTypeweaveTextBuffer.end(), mTextBuffer.begin() + (i - paragraphStart),
                                        mTextBuffer.begin() + (end - paragraphStart));
            typesetterLength = end - i;
        }
        if (shadowEnabled(resolvedProperty(&run, mParagraphStyle, KRWPShadowProperty()).get()))
            run.mFlags |= kKRWPRunTextShadow;
        if (inChange)
            run.mFlags |= kKRWPRunTrackedChange;
    }
    run.mLength = end - i;
    run.mTweaveStyle = style;
    const bool placeholder = run.mFlags & kKRWPRunPlaceholder;
    const bool hidden = run.mFlags & kKRWPRunHidden;
    const int capitalization = hidden ? 0 : intOf(resolvedProperty(&run, mParagraphStyle, KRWPCapitalizationProperty()).get());
    const Range localRange{run.mLocalStart, run.mLength};
    const Range typesetterRange{std::uint32_t(mTypeweaveTextBuffer.size()) - typesetterLength, typesetterLength};
    pAppendRun(std::move(run), typesetterLength, std::move(object));
    if (capitalization == 1)
        pChangeTextToUppercaseForTypesetterRange(typesetterRange);
    else if (capitalization == 3)
        pChangeTextToTitledForTypesetterRange(typesetterRange, localRange);
    else if (capitalization == 2 && !placeholder && typesetterLength)
        pChangeToSmallCapsForTypesetterRange(typesetterRange, localRange, std::uint32_t(mStyleRunArray.size()));
    return end;
}

void KRWPTypeweaveTypesetter::pChangeTextToUppercaseForTypesetterRange(Range typesetterRange)
{
    for (std::uint64_t k = typesetterRange.location; k < typesetterRange.end() && k < mTypeweaveTextBuffer.size(); ++k) {
        const QString upper = QString(QChar(mTypeweaveTextBuffer[k])).toUpper();
        if (upper.size() == 1)
            mTypeweaveTextBuffer[k] = upper.at(0).unicode();
    }
}

void KRWPTypeweaveTypesetter::pChangeTextToTitledForTypesetterRange(Range typesetterRange, Range localRange)
{
    const CharacterSet& nonBreaking = KRWPTypesetterNonBreakingCharacterSet();
    const std::uint32_t length = std::uint32_t(mTextBuffer.size());
    for (std::uint32_t local = localRange.location; local < localRange.end();) {
        const Range word = KRWPFindWordBoundary(local, mTextBuffer.data(), 0, length, &nonBreaking, nullptr);
        if (word.length == 0 || word.end() <= local) {
            ++local;
            continue;
        }
        if (word.location == local) {
            const QString upper = QString(QChar(mTextBuffer[local])).toUpper();
            if (upper.size() == 1) {
                mTextBuffer[local] = upper.at(0).unicode();
                const std::uint32_t t = typesetterRange.location + (local - localRange.location);
                if (t < mTypeweaveTextBuffer.size())
                    mTypeweaveTextBuffer[t] = upper.at(0).unicode();
            }
        }
        local = std::uint32_t(word.end());
    }
}

void KRWPTypeweaveTypesetter::pChangeToSmallCapsForTypesetterRange(Range typesetterRange, Range localRange,
                                                                   std::uint32_t runIndex)
{
    if (runIndex < 1) {
        KRU_FAIL("runIndex should >= 1");
        return;
    }
    if (typesetterRange.length < 1) {
        KRU_FAIL("typesetterRange.length must be >= 1");
        return;
    }
    const std::size_t r = runIndex - 1;
    const KRWPStyleRun original = mStyleRunArray[r];
    const Ref<Object> object = mRunObjectArray[r];
    Ref<TextLayoutStyle> reducedStyle;
    Ref<Font> reducedFont;
    if (original.mFont) {
        reducedFont = Font::make(original.mFont->fontName(), original.mFont->pointSize() * 0.8f);
        if (original.mTweaveStyle) {
            reducedStyle = original.mTweaveStyle->makeCopy();
            reducedStyle->setSize(fixedFromFloat(reducedFont->pointSize()));
            reducedStyle->setReferenceValue(reducedFont);
        }
    }
    auto reduced = [this](std::uint32_t t) {
        const char16_t c = mTypeweaveTextBuffer[t];
        return c == u' ' || QChar(c).isLower();
    };
    std::vector<KRWPStyleRun> pieces;
    std::vector<std::uint32_t> lengths;
    for (std::uint32_t t = typesetterRange.location; t < typesetterRange.end();) {
        const bool lower = reduced(t);
        std::uint32_t stop = t + 1;
        while (stop < typesetterRange.end() && reduced(stop) == lower)
            ++stop;
        KRWPStyleRun piece = original;
        piece.mLocalStart = localRange.location + (t - typesetterRange.location);
        piece.mLength = stop - t;
        if (lower && reducedStyle) {
            pChangeTextToUppercaseForTypesetterRange(Range{t, stop - t});
            piece.mTweaveStyle = reducedStyle;
            piece.mFont = reducedFont;
            piece.mFlags |= kKRWPRunSmallCapsReduced;
        }
        pieces.push_back(std::move(piece));
        lengths.push_back(stop - t);
        t = stop;
    }
    mStyleRunArray.erase(mStyleRunArray.begin() + std::ptrdiff_t(r));
    mRunLengthArray.erase(mRunLengthArray.begin() + std::ptrdiff_t(r));
    mTweaveStyleArray.erase(mTweaveStyleArray.begin() + std::ptrdiff_t(r));
    mRunObjectArray.erase(mRunObjectArray.begin() + std::ptrdiff_t(r));
    for (std::size_t p = 0; p < pieces.size(); ++p)
        pAppendRun(std::move(pieces[p]), lengths[p], object);
}

void KRWPTypeweaveTypesetter::endParagraphLayout()
{
    if (!mParagraphSetUp)
        return;
    mTextLayout = nullptr;
    mTweaveStyleArray.clear();
    mStyleRunArray.clear();
    mRunLengthArray.clear();
    mRunObjectArray.clear();
    mHiddenLocalRangeArray.clear();
    mTextBuffer.clear();
    mTypeweaveTextBuffer.clear();
    mTypeweaveCharCount = 0;
    mRunCount = mMaxRunCount = 0;
    mHiddenRangeCount = mMaxHiddenRangeCount = 0;
    mParagraphSetUp = false;
}

void KRWPTypeweaveTypesetter::pRescaleAllAttachments(KRWPLayoutState* state)
{
    const std::uint32_t paragraphStart = mParagraphRange.location;
    const std::uint32_t local = state->mCharIndex > paragraphStart ? state->mCharIndex - paragraphStart : 0;
    for (std::size_t r = 0; r < mStyleRunArray.size(); ++r) {
        KRWPStyleRun& run = mStyleRunArray[r];
        if (!(run.mFlags & kKRWPRunPlaceholder) || run.mLocalStart < local)
            continue;
        auto* attachment = dynamic_cast<KRWPAttachment*>(mRunObjectArray[r].get());
        auto* drawable = dynamic_cast<KRWPDrawableAttachment*>(attachment);
        if (!drawable || attachment->isPartitioned())
            continue;
        if (attachment->isAnchored() && run.mLocalStart + paragraphStart < state->mAnchoredCharIndex)
            continue;
        const float maxWidth = std::max(mMaxAttachmentSize.width - state->mTextIndent - state->mRightIndent, 18.0f);
        drawable->scaleToAlmostMaximumSize(Size{maxWidth, mMaxAttachmentSize.height}, state->mContainer,
                                           run.mFont.get());
        const float width = attachment->isAnchored() ? 0 : drawable->attachmentSize().width;
        if (run.mTweaveStyle && run.mTweaveStyle->imposedWidth() != fixedFromFloat(width))
            run.mTweaveStyle->setImposedWidth(fixedFromFloat(width));
    }
}

// MARK: Index mapping

std::uint32_t KRWPTypeweaveTypesetter::pCalculateHiddenTextInLocalRange(Range localRange,
                                                                       std::uint32_t* hiddenRangeIndex) const
{
    std::uint32_t removed = 0;
    std::uint32_t index = 0;
    for (const Range& hidden : mHiddenLocalRangeArray) {
        if (hidden.location >= localRange.end())
            break;
        ++index;
        const std::uint64_t from = std::max<std::uint64_t>(hidden.location, localRange.location);
        const std::uint64_t to = std::min(hidden.end(), localRange.end());
        if (to > from)
            removed += std::uint32_t(to - from) - 1;
    }
    if (hiddenRangeIndex)
        *hiddenRangeIndex = index;
    return removed;
}

std::uint32_t KRWPTypeweaveTypesetter::pLocalCharIndexFromTypesetterCharIndex(std::uint32_t typesetterCharIndex) const
{
    std::uint32_t local = typesetterCharIndex;
    for (const Range& hidden : mHiddenLocalRangeArray) {
        if (hidden.location >= local)
            break;
        local += hidden.length - 1;
    }
    return local;
}

std::uint32_t KRWPTypeweaveTypesetter::pTypesetterCharIndexFromLocalCharIndex(std::uint32_t localCharIndex) const
{
    const std::uint32_t removed = pCalculateHiddenTextInLocalRange(Range{0, localCharIndex}, nullptr);
    return std::min(localCharIndex - removed, mTypeweaveCharCount);
}

std::uint32_t KRWPTypeweaveTypesetter::pFootnoteCountInLocalRange(Range localRange) const
{
    std::uint32_t count = 0;
    for (std::uint64_t k = localRange.location; k < localRange.end() && k < mTextBuffer.size(); ++k)
        count += mTextBuffer[k] == kFootnoteCharacter;
    return count;
}

std::uint32_t KRWPTypeweaveTypesetter::pFindFontRunIndexForLocalCharIndex(std::uint32_t localCharIndex) const
{
    if (mStyleRunArray.empty()) {
        KRU_FAIL("Bad mRunCount");
        return 0;
    }
    std::uint32_t found = 0;
    for (std::uint32_t r = 0; r < mStyleRunArray.size(); ++r) {
        if (mStyleRunArray[r].mLocalStart > localCharIndex)
            break;
        found = r;
    }
    return found;
}

Font* KRWPTypeweaveTypesetter::pFindFontForLocalCharIndex(std::uint32_t localCharIndex) const
{
    if (mStyleRunArray.empty())
        return nullptr;
    return mStyleRunArray[pFindFontRunIndexForLocalCharIndex(localCharIndex)].mFont.get();
}

float KRWPTypeweaveTypesetter::pHyphenWidthAtLocalCharIndex(std::uint32_t localCharIndex) const
{
    return pSpecialCharacterWidthAtLocalCharIndex(localCharIndex, u'-');
}

float KRWPTypeweaveTypesetter::pSpecialCharacterWidthAtLocalCharIndex(std::uint32_t localCharIndex,
                                                                     char16_t character) const
{
    return characterWidth(pFindFontForLocalCharIndex(localCharIndex), character);
}

bool KRWPTypeweaveTypesetter::pTypesetterCharacterIsTab(std::uint32_t typesetterIndex) const
{
    return typesetterIndex < mTypeweaveTextBuffer.size() && mTypeweaveTextBuffer[typesetterIndex] == kTab;
}

void KRWPTypeweaveTypesetter::pSetSoftBreak(std::uint32_t typesetterIndex)
{
    if (mTextLayout && typesetterIndex > 0 && typesetterIndex < mTypeweaveCharCount)
        mTextLayout->setSoftLineBreak(typesetterIndex);
}

// MARK: Soft breaks from outside

void KRWPTypeweaveTypesetter::addLineForTable(std::uint32_t charIndex)
{
    if (!mParagraphSetUp || charIndex < mParagraphRange.location) {
        KRU_FAIL("Bad call to addLineForTable");
        return;
    }
    pSetSoftBreak(pTypesetterCharIndexFromLocalCharIndex(charIndex - mParagraphRange.location));
}

void KRWPTypeweaveTypesetter::backUpToTypesetterCharIndex(std::uint32_t typesetterCharIndex)
{
    if (!mParagraphSetUp || !mTextLayout || typesetterCharIndex > mTypeweaveCharCount)
        return;
    mTextLayout->clearSoftLineBreaks(typesetterCharIndex, mTypeweaveCharCount - typesetterCharIndex + 1);
    pSetSoftBreak(typesetterCharIndex);
}

// MARK: Line breaking

std::uint32_t KRWPTypeweaveTypesetter::layoutLine(KRWPLayoutState* state, KRWPLineParamBlock* paramBlock)
{
    if (!state || !paramBlock)
        return 0;
    const std::uint32_t paragraphStart = mParagraphRange.location;
    const std::uint32_t paragraphLength = std::uint32_t(mTextBuffer.size());
    KRWPLineFragment* line = paramBlock->mLineFragment;
    if (!mParagraphSetUp || !line || state->mCharIndex < paragraphStart
        || state->mCharIndex > paragraphStart + paragraphLength) {
        KRU_FAIL("layoutLine called without paragraph being setup correctly");
        return state->mCharIndex;
    }
    const std::uint32_t covered = paragraphLength - (mParEndsInBreakCharacter ? 1 : 0);
    const std::uint32_t l = state->mCharIndex - paragraphStart;

    mMaxFontHeightInfo = paramBlock->mHeightInfo;
    mLineFullJustified = false;
    mHyphenWidthOnCurrentLine = 0;
    if (state->mParHasAttachments
        && (paramBlock->mMaxAttachmentSize.width != mMaxAttachmentSize.width
            || paramBlock->mMaxAttachmentSize.height != mMaxAttachmentSize.height)) {
        mMaxAttachmentSize = paramBlock->mMaxAttachmentSize;
        pRescaleAllAttachments(state);
    }

    std::uint32_t lineFlags = 0;
    // The loop says which line opens the paragraph: a paragraph set up again to resume inside it
    // starts counting its lines afresh.
    const bool firstLine = state->mFirstLineOfParagraph;
    if (state->mOutlineMode && firstLine && !state->mParagraphIsTOCForOutline)
        lineFlags |= KRWPLineFragment::OutlineAdornment;

    const Rect frame = state->mContainer ? state->mContainer->frameBounds() : paramBlock->mContainerBounds;
    const int autoSize = state->mContainer ? int(state->mContainer->autoSizeFlags()) : paramBlock->mAutoSizeFlags;
    const bool growsInWidth = (autoSize & 0x04) && !(autoSize & 0x10);
    const bool fullWidth = paramBlock->mFullWidth;

    const bool labelled = state->mHasLabel && state->mListStyle;
    const float u = firstLine && !labelled && !state->mIgnoreFirstLineIndent ? state->mFirstLineIndent : state->mLeftIndent;
    float r = frame.size.width - state->mRightIndent;
    float start = u + state->mOutlineIndent;
    if (!paramBlock->mMayStayEmpty) {
        r = std::min(std::max(frame.size.width - state->mRightIndent, u + 18), frame.size.width);
        if (!growsInWidth)
            start = std::max(0.0f, std::min(start, r - 18));
    }
    const Rect& offered = state->mLineFragmentRect;
    const float x = offered.origin.x - frame.origin.x;
    float S = std::max(x, start);
    float E = std::min(offered.origin.x + offered.size.width - frame.origin.x, r);
    if (growsInWidth)
        E = 4000;

    bool leaveEmpty = false;
    line->setListLabel(nullptr);
    if (firstLine && labelled)
        leaveEmpty = !pSetUpListLabel(line, state, paramBlock, x, &S, E);

    mLineWidth = std::min(std::max(S, E) - S, 32000.0f);
    E = std::max(S, E);
    const bool laidOut = !leaveEmpty && (mLineWidth > 1 || fullWidth);

    std::uint32_t m = l;
    bool truncated = false;
    line->setTruncatedRange(Range::notFound());
    if (laidOut && l >= covered) {
        // The paragraph's last line, holding only its break character (or nothing).
        float position = S;
        if (!growsInWidth) {
            if (state->mAlignment == 2)
                position = S + mLineWidth * 0.5f;
            else if (state->mAlignment == 1)
                position = E;
        }
        pCreateGlyphVectorForEmptyLineFragment(line, mParEndsInBreakCharacter, position, E);
        m = paragraphLength;
    } else if (laidOut && mLineWidth <= 1) {
        // Too narrow for anything, but the line must take something: one character.
        state->mTypesetterCharIndex = std::min(state->mTypesetterCharIndex + 1, mTypeweaveCharCount);
        pSetSoftBreak(state->mTypesetterCharIndex);
        m = std::min(pLocalCharIndexFromTypesetterCharIndex(state->mTypesetterCharIndex), paragraphLength);
        pCreateGlyphVectorForEmptyLineFragment(line, false, 0, E);
    } else if (laidOut) {
        const std::uint32_t typesetterStart = state->mTypesetterCharIndex;
        if (S != mTabStart || E != mTabEnd)
            pSetUpTabArrayWithState(state, S, E);
        const TextLayout::Fixed width = std::min(fixedFromFloat(mLineWidth), TextLayoutStyle::kFixedMax);
        std::uint32_t serviceBreak = mTypeweaveCharCount;
        TextLayout::Status status = TextLayout::BadTextRange;
        if (mTextLayout && typesetterStart < mTypeweaveCharCount) {
            SetLineControls(mTextLayout.get(), typesetterStart, TextLayout::LineControl::Width, sizeof(width), &width);
            status = mTextLayout->breakLine(typesetterStart, width, true, &serviceBreak);
        }
        const bool brokeInWord = status == TextLayout::LineBreakInWord;
        if (status != TextLayout::NoError && !brokeInWord) {
            KRU_FAIL("Bad result from TweaveBreakLine");
            serviceBreak = mTypeweaveCharCount;
        }
        const std::uint32_t serviceBreakLocal = std::min(pLocalCharIndexFromTypesetterCharIndex(serviceBreak), covered);
        m = serviceBreakLocal;
        if (mParEndsInBreakCharacter && m != 0 && m + 1 == paragraphLength && mTextBuffer[m - 1] != kLineSeparator)
            m = paragraphLength;

        if (l < m && state->mOutlineMode)
            truncated = pApplyOutlineTruncation(line, state, l, &m, typesetterStart);
        if (!truncated)
            line->setFlags(line->flags() & ~std::uint32_t(KRWPLineFragment::TruncatedOutline));

        if (!truncated && brokeInWord && l < m && m < paragraphLength) {
            bool inWordSearch = false;
            std::uint32_t b = l;
            const char16_t c = mTextBuffer[m];
            const auto* attachment = c == kAttachmentCharacter
                ? dynamic_cast<const KRWPAttachment*>(mWPStorage->attachmentAtCharIndex(paragraphStart + m))
                : nullptr;
            if (attachment && attachment->attachmentType() == 0) {
                // An object may always start a line.
            } else if (IsBreakingSpaceCharacter(c)) {
                while (m < covered && IsBreakingSpaceCharacter(mTextBuffer[m]))
                    ++m;
            } else if (mHyphenate) {
                const Range word = pFindWordAtCharIndex(m, state);
                bool deletedInside = false;
                if (mHasTrackedChanges) {
                    for (const Range& hidden : mHiddenLocalRangeArray)
                        deletedInside |= hidden.location < word.end() && hidden.end() > word.location;
                }
                if (deletedInside) {
                    b = word.location;
                    inWordSearch = true;
                } else {
                    const int result = pHyphenateWordAtRange(word, state, l, &m);
                    if (result == 2)
                        line->setHyphenated(true);
                    else if (result == 0) {
                        b = word.location;
                        inWordSearch = true;
                    }
                }
            } else if (fullWidth) {
                b = pFindWordAtCharIndex(m, state).location;
                inWordSearch = true;
            } else {
                m = l;
            }
            if (inWordSearch) {
                const std::uint32_t found = pFindLineBreakInWord(std::max(b, l), serviceBreakLocal);
                m = found;
                if (found == l && fullWidth)
                    m = serviceBreakLocal;
            }
        }

        const std::uint32_t limit = std::max(state->mMaxCharIndex == 0xFFFFFFFF ? 0u : state->mMaxCharIndex,
                                             state->mMaxAnchoredCharIndex == 0xFFFFFFFF ? 0u : state->mMaxAnchoredCharIndex);
        if ((state->mMaxCharIndex != 0xFFFFFFFF || state->mMaxAnchoredCharIndex != 0xFFFFFFFF))
            m = std::max(l, std::min(m, limit > paragraphStart ? limit - paragraphStart : 0u));
        m = std::min(m, paragraphLength);

        bool empty = false;
        bool forcedCharacter = false;
        if (m == l) {
            if (fullWidth) {
                m = std::min(pComposedCharacterEnd(l), covered > l ? covered : paragraphLength);
                forcedCharacter = true;
            } else {
                pCreateGlyphVectorForEmptyLineFragment(line, false, 0, E);
                empty = true;
            }
        }
        if (!empty) {
            if (forcedCharacter && mParEndsInBreakCharacter && m + 1 == paragraphLength)
                m = paragraphLength;
            std::uint32_t typesetterEnd = serviceBreak;
            if (m != serviceBreakLocal) {
                typesetterEnd = std::min(m, covered) == covered ? mTypeweaveCharCount
                                                                  : pTypesetterCharIndexFromLocalCharIndex(m);
                if (mTextLayout) {
                    if (!forcedCharacter) {
                        const std::uint32_t from = std::min(serviceBreak, typesetterEnd);
                        const std::uint32_t to = std::max(serviceBreak, typesetterEnd);
                        mTextLayout->clearSoftLineBreaks(from, to - from + 1);
                    }
                    pSetSoftBreak(typesetterEnd);
                }
            }
            mLineFullJustified = state->mAlignment == 3 && m < covered && m > 0 && mTextBuffer[m - 1] != kLineSeparator;
            pLayOutGlyphs(line, state, paramBlock, Range{l, m - l}, Range{typesetterStart, typesetterEnd - typesetterStart},
                          S, E);
            state->mTypesetterCharIndex = typesetterEnd;
        }
    } else {
        pCreateGlyphVectorForEmptyLineFragment(line, false, S, E);
    }

    if (line->listLabel() && line->glyphCount())
        state->mMaxAutoGrowWidth = std::max(state->mMaxAutoGrowWidth, line->glyphVector().front().x);
    line->setFlags(line->flags() | lineFlags);
    line->setRange(Range{l + paragraphStart, m - l});
    pCalcHeightInfo(state, paramBlock, Range{l, m - l});
    if (line->heightInfo().mLeadingAbove == -std::numeric_limits<float>::max())
        KRU_FAIL("Bad leading");
    if (line->glyphCount() == 0)
        KRU_FAIL("Bad glyphCount");
    if (m > paragraphLength)
        KRU_FAIL("Bad endCharIndex");
    if (state->mTypesetterCharIndex > mTypeweaveCharCount)
        KRU_FAIL("Bad mTypesetterCharIndex");

    state->mParLineCount += 1;
    if (truncated)
        m = paragraphLength;
    paramBlock->mLastCharacter = m > 0 ? mTextBuffer[m - 1] : 0;
    return m + paragraphStart;
}

std::uint32_t KRWPTypeweaveTypesetter::pComposedCharacterEnd(std::uint32_t localCharIndex) const
{
    const std::uint32_t length = std::uint32_t(mTextBuffer.size());
    if (localCharIndex >= length)
        return length;
    static const std::unique_ptr<TextBreakLocator> characters =
        TextBreakLocator::create(TextBreakLocator::Type::Character, QString());
    std::uint32_t end = localCharIndex + 1;
    if (characters && characters->findBreak(mTextBuffer.data(), length, localCharIndex, 0, &end) != 0)
        end = localCharIndex + 1;
    return std::max(end, localCharIndex + 1);
}

void KRWPTypeweaveTypesetter::pSetUpTabArrayWithState(const KRWPLayoutState* state, float start, float end)
{
    if (start == mTabStart && end == mTabEnd)
        return;
    mTabStart = start;
    mTabEnd = end;
    struct Stop {
        float position;
        int kind;
    };
    std::vector<Stop> stops;
    const std::size_t tabCount = state->mTabs ? state->mTabs->count() : 0;
    float last = 0;
    for (std::size_t t = 0; t < tabCount; ++t) {
        const KRWPTab* tab = state->mTabs->tabAtIndex(t);
        if (tab->position() <= end || tab->isEqualToPosition(end)) {
            stops.push_back({tab->position(), tab->alignment()});
            last = tab->position();
        }
    }
    const bool allUsed = stops.size() == tabCount;
    if (state->mLeftIndent > state->mFirstLineIndent) {
        // A hanging indent: the first tab goes to where the following lines start.
        auto beyond = std::find_if(stops.begin(), stops.end(),
                                   [&](const Stop& stop) { return stop.position > state->mLeftIndent; });
        stops.insert(beyond, Stop{state->mLeftIndent, 0});
    }
    const float interval = state->mDefaultTabStop;
    if (allUsed && interval != 0) {
        const long first = lroundf(std::max({start, last, state->mLeftIndent}) / interval) + 1;
        const long stop = lroundf(end / interval);
        for (long k = first; k < stop; ++k)
            stops.push_back({float(k) * interval, 0});
    }
    if (stops.empty())
        stops.push_back({start + end, 0});

    std::vector<TextLayout::TabStop> serviceStops;
    for (const Stop& stop : stops) {
        // Stops left of the line start cannot be reached from it.
        if (stop.position - start < 0)
            continue;
        TextLayout::TabStop serviceStop;
        serviceStop.position = fixedFromFloat(stop.position - start);
        serviceStop.kind = stop.kind >= 0 && stop.kind <= 3 ? TextLayout::TabKind(stop.kind) : TextLayout::TabKind::Left;
        if (serviceStops.empty() || !(serviceStops.back() == serviceStop))
            serviceStops.push_back(serviceStop);
    }
    if (mTextLayout)
        mTextLayout->setTabs(std::move(serviceStops));
}

Range KRWPTypeweaveTypesetter::pFindWordAtCharIndex(std::uint32_t localCharIndex, const KRWPLayoutState* state) const
{
    if (state && state->mWordForHyphenation.location != kNotFound && state->mWordForHyphenation.contains(localCharIndex))
        return state->mWordForHyphenation;
    return KRWPFindWordBoundary(localCharIndex, mTextBuffer.data(), 0, std::uint32_t(mTextBuffer.size()),
                                &KRWPTypesetterNonBreakingCharacterSet(), nullptr);
}

std::uint32_t KRWPTypeweaveTypesetter::pFindLineBreakInWord(std::uint32_t localStart, std::uint32_t localMaxCharIndex) const
{
    const std::uint32_t length = std::uint32_t(mTextBuffer.size());
    const std::uint32_t stop = std::min(localMaxCharIndex, length);
    bool beyondLatin1 = false;
    for (std::uint32_t k = localStart; k < stop && !beyondLatin1; ++k)
        beyondLatin1 = mTextBuffer[k] > 0xFF;
    if (!beyondLatin1)
        return localStart;
    const TextBreakLocator* lines = GetTextLocatorFromLanguage(QString(), true);
    if (!lines)
        return localStart;
    std::uint32_t previous = localStart;
    std::uint32_t offset = localStart;
    std::uint32_t next = 0;
    while (lines->findBreak(mTextBuffer.data(), length, offset, 0, &next) == 0) {
        if (next > stop)
            return previous;
        if (next == stop)
            return stop;
        previous = next;
        offset = next;
    }
    return previous;
}

int KRWPTypeweaveTypesetter::pHyphenateWordAtRange(Range word, KRWPLayoutState* state, std::uint32_t lineStart,
                                                   std::uint32_t* lineEnd)
{
    const std::uint32_t paragraphLength = std::uint32_t(mTextBuffer.size());
    std::uint32_t e = *lineEnd;
    if (e >= paragraphLength)
        KRU_FAIL("pHyphenateWordAtRange called at the end of a paragraph");
    int result = 0;
    std::uint32_t position = e;
    mHyphenWidthOnCurrentLine = 0;
    if (word.location < e) {
        position = word.location;
        const bool knownWithoutPoints = word == state->mWordForHyphenation && state->mHyphenCount == 0;
        if (!knownWithoutPoints) {
            const QString text = QString::fromUtf16(mTextBuffer.data() + word.location, qsizetype(word.length));
            const KRWPStyleRun* run = &mStyleRunArray[pFindFontRunIndexForLocalCharIndex(word.location)];
            const auto* language = dynamic_cast<const String*>(resolvedProperty(run, mParagraphStyle, KRWPLanguageProperty()).get());
            std::vector<std::uint32_t> points;
            int count = mHyphExceptions ? mHyphExceptions->getHyphenLocations(&points, text) : -1;
            if (count < 0) {
                ++hyphenatorQueries;
                count = KRHyphenator::sharedInstance().getHyphenLocations(
                    &points, text, nullptr, KRWPMapHyphenationLanguage(language ? language->string() : QString(), mServices));
            }
            state->mHyphenCount = std::uint32_t(std::max(count, 0));
            points.resize(std::size_t(std::max(count, 0)));
            std::vector<TextLayout::GlyphRecord> records;
            const std::uint32_t typesetterLineStart = pTypesetterCharIndexFromLocalCharIndex(lineStart);
            if (!points.empty() && mTextLayout)
                mTextLayout->getGlyphRecords(typesetterLineStart, &records);
            // The x of the first glyph at or after a local index, points from the line start.
            auto xAt = [&](std::uint32_t local, bool* found) {
                const std::uint32_t offset = (pTypesetterCharIndexFromLocalCharIndex(local) - typesetterLineStart) * 2;
                for (const TextLayout::GlyphRecord& record : records) {
                    if (record.byteOffset >= offset) {
                        if (found)
                            *found = !(record.flags & TextLayout::TerminatorGlyph);
                        return floatFromFixed(record.x);
                    }
                }
                if (found)
                    *found = false;
                return records.empty() ? 0.0f : floatFromFixed(records.back().x);
            };
            for (auto p = points.rbegin(); p != points.rend(); ++p) {
                if (*p == 0 || word.location + *p > e)
                    continue;
                const std::uint32_t at = word.location + *p;
                const char16_t before = mTextBuffer[at - 1];
                // After a dash or a slash the word breaks as it stands. (209 is the em dash in the
                // old Mac character set; as a Unicode value it would be an Ñ, which takes a hyphen.)
                if (before == u'-' || before == u'/' || before == 0x2014) {
                    position = at;
                    result = 1;
                    break;
                }
                const float x = xAt(at, nullptr);
                const float hyphen = pHyphenWidthAtLocalCharIndex(at - 1);
                if (mLineWidth - x < hyphen)
                    continue;
                bool wordOnLine = false;
                const float wordX = word.location >= lineStart ? xAt(word.location, &wordOnLine) : 0;
                if (!wordOnLine || mLineWidth - wordX >= mHyphenationZone) {
                    mHyphenWidthOnCurrentLine = hyphen;
                    position = at;
                    result = 2;
                } else {
                    // Too near the line's end to be worth a hyphen: the whole word moves down.
                    position = word.location;
                    result = 0;
                }
                break;
            }
        }
        state->mWordForHyphenation = word;
    } else {
        state->mWordForHyphenation = Range::notFound();
    }
    if (position > paragraphLength)
        KRU_FAIL("hyphenating beyond end of paragraph");
    if (position <= lineStart) {
        position = lineStart;
        result = 0;
    } else if (position <= word.location && result != 0) {
        result = 0;
    }
    if (result != 2)
        mHyphenWidthOnCurrentLine = 0;
    *lineEnd = position;
    return result;
}

bool KRWPTypeweaveTypesetter::pApplyOutlineTruncation(KRWPLineFragment* line, KRWPLayoutState* state, std::uint32_t l,
                                                      std::uint32_t* m, std::uint32_t typesetterStart)
{
    const std::uint32_t k = state->mParLineCount;
    const std::uint32_t n = state->mOutlineLineTruncationCount;
    if (k + 1 < n)
        return false;
    if (k + 1 > n) {
        line->setTruncatedRange(state->mTruncatedRange);
        return false;
    }
    const std::uint32_t paragraphLength = std::uint32_t(mTextBuffer.size());
    const std::uint32_t q = pTruncateLineAtCharIndex(*m, l, typesetterStart);
    if (q >= paragraphLength)
        return false;
    const Range hidden{q + mParagraphRange.location, paragraphLength - q};
    // The rest stays visible while the user works in it.
    if (KRWPController* controller = mLayoutManager ? mLayoutManager->controller() : nullptr) {
        const KRWPSelection* selection = controller->selection();
        bool selected = false;
        for (std::uint32_t i = 0; selection && i < selection->rangeCount(); ++i)
            selected |= selection->rangeAtIndex(i).length > 0;
        if (selected) {
            for (std::uint32_t i = 0; i < selection->rangeCount(); ++i) {
                const Range range = selection->rangeAtIndex(i);
                const bool startsInside = range.location >= hidden.location && range.location < hidden.end();
                const bool endsInside = range.end() > hidden.location && range.end() <= hidden.end();
                if (startsInside || endsInside)
                    return false;
            }
        } else {
            const std::uint32_t caret = controller->insertionCharIndex();
            const bool inside = mParEndsInBreakCharacter ? caret >= hidden.location && caret < hidden.end()
                                                         : caret >= hidden.location && caret <= hidden.end();
            if (inside)
                return false;
        }
    }
    *m = q;
    line->setFlags(line->flags() | KRWPLineFragment::TruncatedOutline);
    line->setTruncatedRange(hidden);
    state->mTruncatedRange = hidden;
    return true;
}

std::uint32_t KRWPTypeweaveTypesetter::pTruncateLineAtCharIndex(std::uint32_t localEnd, std::uint32_t localStart,
                                                                std::uint32_t typesetterStart)
{
    if (!mTextLayout || localEnd <= localStart)
        return localEnd;
    const float ellipsis = pSpecialCharacterWidthAtLocalCharIndex(localEnd - 1, u'\u2026');
    std::vector<TextLayout::GlyphRecord> records;
    mTextLayout->getGlyphRecords(typesetterStart, &records);
    std::uint32_t q = localEnd;
    while (q > localStart) {
        // The advance up to q: the x of the first record at or after it.
        const std::uint32_t offset = (pTypesetterCharIndexFromLocalCharIndex(q) - typesetterStart) * 2;
        float advance = records.empty() ? 0 : floatFromFixed(records.back().x);
        for (const TextLayout::GlyphRecord& record : records) {
            if (record.byteOffset >= offset) {
                advance = floatFromFixed(record.x);
                break;
            }
        }
        if (mLineWidth - advance >= ellipsis)
            break;
        --q;
    }
    return q;
}

// MARK: Glyph vectors

void KRWPTypeweaveTypesetter::pLayOutGlyphs(KRWPLineFragment* line, KRWPLayoutState* state,
                                            KRWPLineParamBlock* paramBlock, Range localLineRange,
                                            Range typesetterRange, float start, float end)
{
    if (mLineFullJustified) {
        pCreateFullJustifiedGlyphVectorForLineFragment(line, state, paramBlock, localLineRange, typesetterRange, start,
                                                       end);
        return;
    }
    pCreateGlyphVectorForLineFragment(line, state, localLineRange, typesetterRange, start, end);
    pAdjustGlyphPositionsForLineFragment(line, 0, line->glyphCount() - 1, localLineRange, typesetterRange,
                                         typesetterRange.location, start);
    pAdjustGlyphVectorForLineFragment(line, state, paramBlock, localLineRange, typesetterRange, start, end);
}

void KRWPTypeweaveTypesetter::pCreateGlyphVectorForLineFragment(KRWPLineFragment* line, KRWPLayoutState* state,
                                                                Range localLineRange, Range typesetterRange,
                                                                float start, float end)
{
    Q_UNUSED(state);
    Q_UNUSED(end);
    const std::uint32_t paragraphLength = std::uint32_t(mTextBuffer.size());
    const bool withBreak = mParEndsInBreakCharacter && localLineRange.end() == paragraphLength;
    std::vector<TextLayout::GlyphRecord> records;
    if (!mTextLayout || mTextLayout->getGlyphRecords(typesetterRange.location, &records) != TextLayout::NoError)
        KRU_FAIL("TweaveDirectGetLayoutDataArrayPtrFromTextLayout error");
    if (records.empty()) {
        TextLayout::GlyphRecord terminator;
        terminator.flags = TextLayout::TerminatorGlyph;
        records.push_back(terminator);
    }

    std::vector<KRWPGlyphRecord> vector;
    vector.reserve(records.size() + (withBreak ? 1 : 0));
    for (std::size_t k = 0; k + 1 < records.size(); ++k) {
        const TextLayout::GlyphRecord& record = records[k];
        if (record.flags & TextLayout::TerminatorGlyph)
            KRU_FAIL("Found extra terminator glyph");
        KRWPGlyphRecord entry;
        entry.glyph = record.glyph;
        entry.x = start + floatFromFixed(record.x);
        entry.offset = record.byteOffset / 2;
        if (record.flags & TextLayout::WhitespaceGlyph)
            entry.flags |= KRWPGlyphRecord::Whitespace;
        if (record.flags & TextLayout::ImposedWidthGlyph)
            entry.flags |= KRWPGlyphRecord::ImposedWidth;
        if (pTypesetterCharacterIsTab(typesetterRange.location + entry.offset))
            entry.flags |= KRWPGlyphRecord::Tab;
        vector.push_back(entry);
    }
    float lineEnd = start + floatFromFixed(records.back().x);
    if (typesetterRange.length && mTypeweaveTextBuffer[typesetterRange.end() - 1] == kLineSeparator) {
        lineEnd += kBreakMarkerWidth;
        if (!vector.empty()) {
            vector.back().glyph = KRWPGlyphRecord::NoGlyph;
            vector.back().flags = KRWPGlyphRecord::Whitespace;
        }
    }
    if (withBreak) {
        KRWPGlyphRecord marker;
        marker.flags = KRWPGlyphRecord::Marker;
        marker.x = lineEnd;
        marker.offset = typesetterRange.length;
        vector.push_back(marker);
        lineEnd += kBreakMarkerWidth;
        if (mParEndsInSpecialBreak)
            lineEnd = std::max(lineEnd, end);
    }
    KRWPGlyphRecord final;
    final.x = lineEnd;
    final.offset = typesetterRange.length + (withBreak ? 1 : 0);
    vector.push_back(final);
    line->setGlyphVector(std::move(vector));
}

void KRWPTypeweaveTypesetter::pCreateGlyphVectorForEmptyLineFragment(KRWPLineFragment* line, bool breakChar,
                                                                     float position, float end)
{
    std::vector<KRWPGlyphRecord> vector;
    KRWPGlyphRecord first;
    first.flags = KRWPGlyphRecord::Marker;
    first.x = position;
    vector.push_back(first);
    if (breakChar) {
        KRWPGlyphRecord second = first;
        second.offset = 1;
        second.x = position + kBreakMarkerWidth;
        if (mParEndsInSpecialBreak)
            second.x = std::max(second.x, end);
        second.x = std::min(second.x, end);
        vector.push_back(second);
    }
    line->setGlyphVector(std::move(vector));
}

void KRWPTypeweaveTypesetter::pAdjustGlyphPositionsForLineFragment(KRWPLineFragment* line,
                                                                   std::uint32_t startGlyphIndex,
                                                                   std::uint32_t stopGlyphIndex, Range localLineRange,
                                                                   Range typesetterRange,
                                                                   std::uint32_t typesetterAdjustStartCharIndex,
                                                                   float start)
{
    Q_UNUSED(localLineRange);
    Q_UNUSED(typesetterRange);
    std::vector<KRWPGlyphRecord>& vector = line->glyphVector();
    std::vector<std::uint16_t> positions;
    bool read = false;
    for (std::uint32_t g = startGlyphIndex; g < stopGlyphIndex && g < vector.size(); ++g) {
        KRWPGlyphRecord& entry = vector[g];
        const bool adjust = (entry.flags & KRWPGlyphRecord::Tab)
            || (mLineFullJustified && (entry.flags & KRWPGlyphRecord::Whitespace))
            || (entry.flags & KRWPGlyphRecord::ImposedWidth)
            || (entry.glyph == KRWPGlyphRecord::NoGlyph && !(entry.flags & KRWPGlyphRecord::Marker));
        if (!adjust)
            continue;
        if (!read) {
            if (mTextLayout)
                mTextLayout->getWholePointPositions(typesetterAdjustStartCharIndex, &positions);
            read = true;
        }
        const std::uint32_t record = g - startGlyphIndex;
        if (record < positions.size())
            entry.x = start + float(positions[record]);
    }
}

void KRWPTypeweaveTypesetter::pAdjustGlyphVectorForLineFragment(KRWPLineFragment* line, KRWPLayoutState* state,
                                                                KRWPLineParamBlock* paramBlock, Range localLineRange,
                                                                Range typesetterRange, float start, float end)
{
    std::vector<KRWPGlyphRecord>& vector = line->glyphVector();
    if (vector.empty())
        return;
    const std::size_t last = vector.size() - 1;

    // Characters the run's face cannot show are drawn in a substitute.
    if (mTextLayout) {
        std::uint32_t from = typesetterRange.location;
        const std::uint32_t to = std::uint32_t(typesetterRange.end());
        while (from < to) {
            std::uint32_t identifier = 0;
            std::uint32_t changedOffset = 0;
            std::uint32_t changedLength = 0;
            const TextLayout::Status status = mTextLayout->matchFonts(from, to - from, &identifier, &changedOffset,
                                                                      &changedLength);
            if (status == TextLayout::NoError)
                break;
            if (status != TextLayout::FontsMatched && status != TextLayout::FontsNotMatched) {
                KRULog(10, "TweaveMatchFontsToText error: %d", int(status));
                break;
            }
            if (status == TextLayout::FontsNotMatched || identifier == 0)
                identifier = GetLastResortFont();
            const std::uint32_t localChanged = pLocalCharIndexFromTypesetterCharIndex(changedOffset);
            const std::uint32_t runIndex = pFindFontRunIndexForLocalCharIndex(localChanged);
            Font* runFont = mStyleRunArray[runIndex].mFont.get();
            const Ref<Font> substitute = ZenoFontForTweaveFont(identifier, runFont);
            if (!substitute)
                KRULog(10, "Failed font substitution for character 0x%04X in font %@",
                       changedOffset < mTypeweaveTextBuffer.size() ? int(mTypeweaveTextBuffer[changedOffset]) : 0,
                       runFont ? runFont->fontName() : QString());
            bool realGlyph = false;
            for (std::size_t g = 0; g < last; ++g) {
                const std::uint32_t t = typesetterRange.location + vector[g].offset;
                if (t < changedOffset || t >= changedOffset + changedLength)
                    continue;
                vector[g].font = substitute;
                realGlyph |= !(vector[g].flags & (KRWPGlyphRecord::Whitespace | KRWPGlyphRecord::Tab | KRWPGlyphRecord::Marker));
            }
            if (realGlyph && substitute)
                pAdjustMaxHeightInfo(paramBlock, substitute.get(), &mStyleRunArray[runIndex]);
            if (changedOffset + changedLength <= from)
                break;
            from = changedOffset + changedLength;
        }
    }

    // Hidden text keeps its place without width, and offsets become local ones.
    if (!mHiddenLocalRangeArray.empty()) {
        std::uint32_t extra = 0;
        for (std::size_t g = 0; g < vector.size(); ++g) {
            vector[g].offset += extra;
            const std::uint32_t hiddenIndex = state->mHiddenRangeIndex;
            if (hiddenIndex >= mHiddenLocalRangeArray.size() || g == last)
                continue;
            const Range hidden = mHiddenLocalRangeArray[hiddenIndex];
            if (localLineRange.location + vector[g].offset != hidden.location)
                continue;
            if (hidden.length == 0) {
                KRU_FAIL("Bad hidden range");
                state->mHiddenRangeIndex += 1;
                continue;
            }
            vector[g].glyph = KRWPGlyphRecord::NoGlyph;
            vector[g].flags |= KRWPGlyphRecord::Hidden;
            vector[g].x = vector[g + 1].x;
            extra += hidden.length - 1;
            state->mHiddenRangeIndex += 1;
        }
    }

    // Attachments and footnote marks are placeholders.
    if (state->mParHasAttachments || state->mParHasFootnotes) {
        for (std::size_t g = 0; g < last; ++g) {
            const std::uint64_t local = localLineRange.location + std::uint64_t(vector[g].offset);
            if (vector[g].flags & (KRWPGlyphRecord::Marker | KRWPGlyphRecord::Hidden) || local >= mTextBuffer.size())
                continue;
            if (mTextBuffer[local] == kAttachmentCharacter || mTextBuffer[local] == kFootnoteCharacter)
                vector[g].flags |= KRWPGlyphRecord::Placeholder;
        }
    }
    // An attachment keeps where its placeholder stands as its temporary place until the line gets
    // its baseline; its real place is set once its container is laid out, so that a floating
    // graphic already placed beside the text keeps its place.
    auto placeAttachment = [&](const KRWPGlyphRecord& entry) {
        const std::uint64_t local = localLineRange.location + std::uint64_t(entry.offset);
        if (!(entry.flags & KRWPGlyphRecord::Placeholder) || local >= mTextBuffer.size()
            || mTextBuffer[local] != kAttachmentCharacter)
            return;
        if (auto* attachment = dynamic_cast<KRWPAttachment*>(mWPStorage->attachmentAtCharIndex(
                mParagraphRange.location + std::uint32_t(local))))
            attachment->setTempPosition(Point::make(entry.x, 0));
    };
    if (state->mParHasAttachments) {
        for (std::size_t g = 0; g < last; ++g)
            placeAttachment(vector[g]);
    }

    // Runs the line meets: tracked changes mark the line; reduced small caps draw in their font.
    for (std::size_t r = 0; r < mStyleRunArray.size(); ++r) {
        const KRWPStyleRun& run = mStyleRunArray[r];
        if (!(run.mFlags & (kKRWPRunSmallCapsReduced | kKRWPRunHidden | kKRWPRunTrackedChange)))
            continue;
        const Range runRange{run.mLocalStart, run.mLength};
        if (runRange.location >= localLineRange.end() || runRange.end() <= localLineRange.location)
            continue;
        if (run.mFlags & kKRWPRunTrackedChange)
            line->setFlags(line->flags() | KRWPLineFragment::TrackedChanges);
        if (run.mFlags & kKRWPRunSmallCapsReduced) {
            for (std::size_t g = 0; g < last; ++g) {
                const std::uint32_t local = localLineRange.location + vector[g].offset;
                if (!vector[g].font && runRange.contains(local))
                    vector[g].font = run.mFont;
            }
        }
    }

    // The last text entry: the one before the break and end markers.
    std::size_t textEnd = last;
    while (textEnd > 0 && (vector[textEnd - 1].flags & KRWPGlyphRecord::Marker))
        --textEnd;

    // Trailing whitespace of imposed width sits on whole points, or at the end of a spread line.
    std::vector<std::uint16_t> positions;
    bool positionsRead = false;
    for (std::size_t g = textEnd; g > 0; --g) {
        KRWPGlyphRecord& entry = vector[g - 1];
        if (!(entry.flags & KRWPGlyphRecord::Whitespace) || !(entry.flags & KRWPGlyphRecord::ImposedWidth))
            break;
        if (mLineFullJustified && entry.x >= end - 0.1f) {
            entry.x = end;
            continue;
        }
        if (!positionsRead && mTextLayout) {
            mTextLayout->getWholePointPositions(typesetterRange.location, &positions);
            positionsRead = true;
        }
        if (g - 1 < positions.size())
            entry.x = start + float(positions[g - 1]);
    }

    const float textEndX = vector[textEnd].x;
    const unsigned alignment = state->mAlignment;
    if (alignment != 1 && alignment != 2) {
        const float width = mLineFullJustified ? end - vector.front().x : textEndX;
        state->mMaxAutoGrowWidth = std::max(state->mMaxAutoGrowWidth, width);
        return;
    }
    state->mMaxAutoGrowWidth = std::max(state->mMaxAutoGrowWidth, textEndX);
    const int autoSize = state->mContainer ? int(state->mContainer->autoSizeFlags()) : paramBlock->mAutoSizeFlags;
    if ((autoSize & 0x04) && !(autoSize & 0x10))
        return;

    // Right and centred lines: the visible text moves to the edge (or centre); trailing spaces
    // hang after it and never pass the end.
    std::size_t firstTrailing = textEnd;
    while (firstTrailing > 0 && (vector[firstTrailing - 1].flags & KRWPGlyphRecord::Whitespace))
        --firstTrailing;
    float visibleEnd = vector[firstTrailing].x;
    if (firstTrailing > 0) {
        const std::size_t lastVisible = firstTrailing - 1;
        const std::uint32_t local = localLineRange.location + vector[lastVisible].offset;
        const KRWPStyleRun& run = mStyleRunArray[pFindFontRunIndexForLocalCharIndex(local)];
        if (run.mTweaveStyle && run.mTweaveStyle->afterGlyphAdvance() != 0) {
            // Spacing after the last letter is not part of the text's width.
            float advance = 0;
            if (run.mTweaveStyle->hasImposedWidth())
                advance = floatFromFixed(run.mTweaveStyle->imposedWidth());
            else
                advance = vector[lastVisible + 1].x - vector[lastVisible].x - floatFromFixed(run.mTweaveStyle->afterGlyphAdvance());
            visibleEnd = vector[lastVisible].x + advance;
        }
    }
    float shift = std::max(0.0f, mLineWidth - (visibleEnd - start + mHyphenWidthOnCurrentLine));
    if (alignment == 2)
        shift *= 0.5f;
    if (shift == 0)
        return;
    for (std::size_t g = 0; g < firstTrailing; ++g) {
        vector[g].x += shift;
        if (state->mParHasAttachments)
            placeAttachment(vector[g]);
    }
    for (std::size_t g = firstTrailing; g < vector.size(); ++g) {
        const float width = g + 1 < vector.size() ? vector[g + 1].x - vector[g].x : 0;
        vector[g].x = std::min(visibleEnd + shift, end);
        shift += std::max(width, 0.0f);
    }
}

void KRWPTypeweaveTypesetter::pCreateFullJustifiedGlyphVectorForLineFragment(KRWPLineFragment* line,
                                                                             KRWPLayoutState* state,
                                                                             KRWPLineParamBlock* paramBlock,
                                                                             Range localLineRange,
                                                                             Range typesetterRange, float start,
                                                                             float end)
{
    std::uint32_t afterLastTab = kNotFound;
    for (std::uint64_t t = typesetterRange.location; t < typesetterRange.end(); ++t) {
        if (pTypesetterCharacterIsTab(std::uint32_t(t)))
            afterLastTab = std::uint32_t(t) + 1;
    }
    const TextLayout::Fixed full = 1 << 16;
    if (afterLastTab == kNotFound || afterLastTab >= typesetterRange.end()) {
        if (mTextLayout) {
            const TextLayout::Fixed width = fixedFromFloat(std::max(0.0f, mLineWidth - mHyphenWidthOnCurrentLine));
            SetLineControls(mTextLayout.get(), typesetterRange.location, TextLayout::LineControl::Width, sizeof(width), &width);
            SetLineControls(mTextLayout.get(), typesetterRange.location, TextLayout::LineControl::JustificationFactor,
                            sizeof(full), &full);
        }
        pCreateGlyphVectorForLineFragment(line, state, localLineRange, typesetterRange, start, end);
        pAdjustGlyphPositionsForLineFragment(line, 0, line->glyphCount() - 1, localLineRange, typesetterRange,
                                             typesetterRange.location, start);
        pAdjustGlyphVectorForLineFragment(line, state, paramBlock, localLineRange, typesetterRange, start, end);
        return;
    }
    // Only the text after the last tab is spread: it becomes a line of its own for the service.
    const bool wasJustified = mLineFullJustified;
    mLineFullJustified = false;
    pCreateGlyphVectorForLineFragment(line, state, localLineRange, typesetterRange, start, end);
    pAdjustGlyphPositionsForLineFragment(line, 0, line->glyphCount() - 1, localLineRange, typesetterRange,
                                         typesetterRange.location, start);
    mLineFullJustified = wasJustified;
    std::vector<KRWPGlyphRecord>& vector = line->glyphVector();
    const std::uint32_t relative = afterLastTab - typesetterRange.location;
    std::size_t first = 0;
    float tabX = 0;
    for (std::size_t g = 0; g < vector.size(); ++g) {
        if (vector[g].offset >= relative) {
            first = g;
            tabX = vector[g].x;
            break;
        }
    }
    if (mTextLayout) {
        mTextLayout->setSoftLineBreak(afterLastTab);
        const TextLayout::Fixed width = fixedFromFloat(std::max(0.0f, mLineWidth - (tabX - start) - mHyphenWidthOnCurrentLine));
        SetLineControls(mTextLayout.get(), afterLastTab, TextLayout::LineControl::Width, sizeof(width), &width);
        SetLineControls(mTextLayout.get(), afterLastTab, TextLayout::LineControl::JustificationFactor, sizeof(full), &full);
        std::vector<TextLayout::GlyphRecord> records;
        if (mTextLayout->getGlyphRecords(afterLastTab, &records) != TextLayout::NoError)
            KRU_FAIL("TweaveDirectGetLayoutDataArrayPtrFromTextLayout error");
        for (std::size_t k = 0; k < records.size() && first + k < vector.size(); ++k) {
            if (vector[first + k].flags & KRWPGlyphRecord::Marker)
                break;
            vector[first + k].x = tabX + floatFromFixed(records[k].x);
        }
    }
    pAdjustGlyphPositionsForLineFragment(line, std::uint32_t(first), line->glyphCount() - 1, localLineRange,
                                         typesetterRange, afterLastTab, tabX);
    pAdjustGlyphVectorForLineFragment(line, state, paramBlock, localLineRange, typesetterRange, start, end);
}

// MARK: Line heights

void KRWPTypeweaveTypesetter::pCalcHeightInfo(KRWPLayoutState* state, KRWPLineParamBlock* paramBlock,
                                              Range localLineRange)
{
    KRWPLineFragment* line = paramBlock->mLineFragment;
    const std::uint32_t runIndex = mStyleRunArray.empty() ? 0 : pFindFontRunIndexForLocalCharIndex(localLineRange.location);
    Rect lineRect = state->mLineFragmentRect;
    if (lineRect.size.width == 0)
        lineRect.size.width = 1;
    Rect erasable = pCalcStyleRunsHeightInfo(state, paramBlock, lineRect, runIndex, localLineRange);
    if (line->flags() & KRWPLineFragment::TextShadow)
        erasable = pCalcStyleRunsHeightInfo(state, paramBlock, lineRect, runIndex, localLineRange);
    mMaxFontHeightInfo.mLeadingAbove =
        paramBlock->mReserved - std::max(mMaxFontHeightInfo.mAscent, mMaxFontHeightInfo.mAttachmentHeight);

    // A line of nothing but inline drawables sits on its baseline without a text descent.
    bool onlyInlineDrawables = false;
    const bool quiver = state->mApplicationKind == quiverApplicationKind();
    if ((line->flags() & KRWPLineFragment::InlineAttachments) && (quiver || mWPKind == 5)) {
        onlyInlineDrawables = true;
        const std::vector<KRWPGlyphRecord>& vector = line->glyphVector();
        for (std::size_t g = 0; g + 1 < vector.size() && onlyInlineDrawables; ++g) {
            const KRWPGlyphRecord& entry = vector[g];
            if (entry.flags & KRWPGlyphRecord::Marker)
                continue;
            const auto* attachment = (entry.flags & KRWPGlyphRecord::Placeholder)
                ? dynamic_cast<const KRWPAttachment*>(
                      mWPStorage->attachmentAtCharIndex(line->startCharIndex() + entry.offset))
                : nullptr;
            onlyInlineDrawables = attachment && attachment->attachmentType() == 0 && !attachment->isAnchored();
        }
        if (onlyInlineDrawables) {
            line->setFlags(line->flags() | KRWPLineFragment::OnlyInlineDrawables);
            float largestDescent = 0;
            for (std::size_t r = runIndex; r < mStyleRunArray.size() && mStyleRunArray[r].mLocalStart < localLineRange.end(); ++r) {
                if (mStyleRunArray[r].mFont)
                    largestDescent = std::max(largestDescent, KRWPFontHeightInfoForFont(mStyleRunArray[r].mFont.get()).mDescent);
            }
            mMaxFontHeightInfo.mLeadingAbove = quiver ? std::max(0.0f, mMaxFontHeightInfo.mLeadingAbove) : 0.0f;
            mMaxFontHeightInfo.mDescent -= std::min(largestDescent, mMaxFontHeightInfo.mDescent);
            mMaxFontHeightInfo.mAscent = mMaxFontHeightInfo.mAttachmentHeight;
        }
    }

    line->setHeightInfo(mMaxFontHeightInfo);
    const float height = KRWPLineFragment::heightForHeightInfo(&mMaxFontHeightInfo, state->mLineSpacingMode,
                                                               state->mLineSpacingAmount, false, onlyInlineDrawables);
    const Rect bounds = Rect::makeXYWH(lineRect.origin.x, lineRect.origin.y, lineRect.size.width, height);
    line->setBoundsRect(bounds);
    erasable = unionRect(erasable, bounds);
    pAddListLabelToErasableBounds(line, state, bounds, &erasable);

    const float descent = mMaxFontHeightInfo.mDescent;
    if (descent < 3)
        erasable.size.height += 3 - descent;
    const float grow = 0.6f * mMaxFontHeightInfo.mAscent;
    erasable = Rect::makeXYWH(erasable.origin.x - grow, erasable.origin.y - grow, erasable.size.width + 2 * grow,
                              erasable.size.height + 2 * grow);
    line->setErasableBounds(erasable);
}

Rect KRWPTypeweaveTypesetter::pCalcStyleRunsHeightInfo(KRWPLayoutState* state, KRWPLineParamBlock* paramBlock,
                                                       const Rect& lineRect, std::uint32_t styleRunIndex,
                                                       Range localLineRange)
{
    KRWPLineFragment* line = paramBlock->mLineFragment;
    Rect result = lineRect;
    bool allHidden = true;
    for (std::size_t r = styleRunIndex;
         r < mStyleRunArray.size() && (mStyleRunArray[r].mLocalStart < localLineRange.end() || r == styleRunIndex); ++r) {
        const KRWPStyleRun& run = mStyleRunArray[r];
        if (r != styleRunIndex && run.mLocalStart >= localLineRange.end())
            break;
        if (run.mFlags & kKRWPRunHidden)
            continue;
        allHidden = false;
        bool adjust = true;
        if ((run.mFlags & kKRWPRunPlaceholder) && run.mLocalStart >= localLineRange.location) {
            const auto* attachment = dynamic_cast<const KRWPAttachment*>(mRunObjectArray[r].get());
            if (attachment && attachment->attachmentType() == 0 && mTextBuffer[run.mLocalStart] == kAttachmentCharacter) {
                if (attachment->isAnchored()) {
                    line->setFlags(line->flags() | KRWPLineFragment::AnchoredAttachments);
                    adjust = false;
                } else {
                    line->setFlags(line->flags() | KRWPLineFragment::InlineAttachments);
                    const auto* drawable = dynamic_cast<const KRWPDrawableAttachment*>(attachment);
                    const float height = drawable ? drawable->attachmentSize().height : 0;
                    const float shift = floatOf(resolvedProperty(&run, mParagraphStyle, KRWPBaselineShiftProperty()).get());
                    mMaxFontHeightInfo.mAttachmentHeight =
                        std::max(mMaxFontHeightInfo.mAttachmentHeight, shift + std::max(height, 1.0f));
                    if (mMaxFontHeightInfo.mAttachmentHeight > paramBlock->mReserved) {
                        paramBlock->mReserved = mMaxFontHeightInfo.mAttachmentHeight;
                        mMaxFontHeightInfo.mLeadingAbove = 0;
                    }
                }
            }
        }
        if (adjust)
            pAdjustMaxHeightInfo(paramBlock, run.mFont.get(), &run);
        if ((run.mFlags & kKRWPRunTextShadow)) {
            const auto* shadow = dynamic_cast<const KRRShadow*>(resolvedProperty(&run, mParagraphStyle, KRWPShadowProperty()).get());
            if (shadow && shadow->enabled()) {
                KRWPContainerDelegate* delegate = state->mContainer ? state->mContainer->delegate() : nullptr;
                const float angle = delegate && delegate->respondsToAngleForContainer()
                    ? delegate->angleForContainer(state->mContainer)
                    : 0;
                result = unionRect(result, shadow->shadowBoundsForRect(lineRect, angle));
                line->setFlags(line->flags() | KRWPLineFragment::TextShadow);
            }
        }
    }
    if (allHidden && styleRunIndex < mStyleRunArray.size())
        pAdjustMaxHeightInfo(paramBlock, mStyleRunArray[styleRunIndex].mFont.get(), &mStyleRunArray[styleRunIndex]);
    const bool lastLine = localLineRange.end() >= mTextBuffer.size();
    if (lastLine && (state->mParBorderType == 2 || state->mParBorderType == 3)) {
        const float bottom = lineRect.origin.y + lineRect.size.height + 0.5f * state->mParSpaceAfter + 0.5f * state->mParStrokeWidth;
        if (bottom > result.origin.y + result.size.height)
            result.size.height = bottom - result.origin.y;
    }
    return result;
}

void KRWPTypeweaveTypesetter::pAdjustMaxHeightInfo(KRWPLineParamBlock* paramBlock, Font* font, const KRWPStyleRun* run)
{
    const int script = intOf(resolvedProperty(run, mParagraphStyle, KRWPSuperscriptProperty()).get());
    Ref<Font> measured = Ref<Font>::retain(font);
    if (script != 0 && font)
        measured = Font::make(font->fontName(), font->pointSize() * 1.5f);
    if (!measured) {
        KRULog(10, "nil font adjusting font height info");
        return;
    }
    const KRWPHeightInfo h = KRWPFontHeightInfoForFont(measured.get());
    float a = h.mAscent;
    float d = h.mDescent;
    const float g = floatOf(resolvedProperty(run, mParagraphStyle, KRWPBaselineShiftProperty()).get());
    if (g != 0) {
        if (script == 1) {
            if (g > 0) {
                a += g;
            } else {
                const float t = -g - (h.mAscent - KRWPFontHeightInfoForFont(font).mAscent);
                if (t > 0)
                    d += t;
            }
        } else if (script == 2) {
            if (g < 0) {
                d -= g;
            } else {
                const float t = g - (h.mDescent - KRWPFontHeightInfoForFont(font).mDescent);
                if (t > 0)
                    a += t;
            }
        } else if (g > 0) {
            a += g;
        } else {
            d -= g;
        }
    }
    mMaxFontHeightInfo.mAscent = std::max(mMaxFontHeightInfo.mAscent, a);
    mMaxFontHeightInfo.mDescent = std::max(mMaxFontHeightInfo.mDescent, d);
    mMaxFontHeightInfo.mLeadingBelow = std::max(mMaxFontHeightInfo.mLeadingBelow, h.mLeadingBelow);
    mMaxFontHeightInfo.mSpaceBefore = std::max(mMaxFontHeightInfo.mSpaceBefore, h.mSpaceBefore);
    mMaxFontHeightInfo.mSpaceAfter = std::max(mMaxFontHeightInfo.mSpaceAfter, h.mSpaceAfter);
    paramBlock->mReserved = std::max(paramBlock->mReserved, a + h.mLeadingAbove);
}

// MARK: Measuring words

float KRWPTypeweaveTypesetter::measureWordsInString(const QString& string, const Dictionary* attributes,
                                                    std::vector<KRWPWordPosition>* words)
{
    Ref<Font> font = attributes ? attributes->objectForKeyAs<Font>(AttributeName::Font) : Ref<Font>();
    if (!font) {
        KRULog(1, "font attribute missing measuring words");
        font = Font::systemFont(12);
    }
    Ref<TextLayoutStyle> style = TextLayoutStyle::make();
    style->setFontIdentifier(TextLayoutStyle::fontIdentifierForFont(*font));
    style->setSize(fixedFromFloat(font->pointSize()));
    if (attributes) {
        const float kern = floatOf(attributes->objectForKey(AttributeName::Kern).get());
        if (kern != 0)
            style->setAfterGlyphAdvance(fixedFromFloat(kern));
    }
    const std::uint32_t length = std::uint32_t(string.size());
    if (length == 0)
        return 0;
    const Ref<TextLayout> layout =
        TextLayout::create(reinterpret_cast<const char16_t*>(string.utf16()), length, {length}, {style});
    if (!layout)
        return 0;
    layout->setAutomaticFontSubstitution(true);
    const std::uint32_t options = TextLayout::NoDevicePixelAdjustment | TextLayout::NoHangingPunctuation;
    const TextLayout::Fixed width = fixedFromFloat(32767);
    const TextLayout::LayoutControl tags[] = {TextLayout::LayoutControl::LineOptions, TextLayout::LayoutControl::LineWidth};
    const std::size_t sizes[] = {sizeof(options), sizeof(width)};
    const void* values[] = {&options, &width};
    layout->setLayoutControls(2, tags, sizes, values);
    std::uint32_t lineEnd = 0;
    layout->breakLine(0, width, false, &lineEnd);
    std::vector<TextLayout::GlyphRecord> records;
    if (layout->getGlyphRecords(0, &records) != TextLayout::NoError || records.empty()) {
        KRU_CFAIL("TweaveDirectGetLayoutDataArrayPtrFromTextLayout error");
        return 0;
    }
    auto xAt = [&](std::uint32_t index) {
        for (const TextLayout::GlyphRecord& record : records) {
            if (record.byteOffset >= index * 2)
                return floatFromFixed(record.x);
        }
        return floatFromFixed(records.back().x);
    };
    if (words) {
        for (KRWPWordPosition& word : *words) {
            word.mStartPosition = xAt(word.mWordRange.location);
            word.mEndPosition = xAt(std::uint32_t(word.mWordRange.end()));
        }
    }
    return floatFromFixed(records.back().x);
}

// MARK: List labels

bool KRWPTypeweaveTypesetter::pSetUpListLabel(KRWPLineFragment* line, KRWPLayoutState* state,
                                              KRWPLineParamBlock* paramBlock, float x, float* start, float end)
{
    const Ref<KRWPCharacterStyle> labelStyle = state->mListStyle->characterStyleForLevel(state->mListLevel);
    const KRSStyle* styles[] = {labelStyle.get(), state->mParagraphStyle};
    const KRSStyle* textBodyStyle = mStyleRunArray.empty() ? nullptr : mStyleRunArray.front().mCharacterStyle;
    const bool restart = mWPStorage->visibleParagraphFlagsAtCharIndex(mParagraphRange.location) & 0x01;
    const Ref<KRWPListLabel> label =
        KRWPListLabel::createWithLevel(int(state->mListLevel), paramBlock->mTopicNumbers, state->mListStyle, styles, 2,
                                       textBodyStyle, restart, mScalePercent);
    if (!label)
        return true;
    const float labelX = std::max(std::min(state->mFirstLineIndent + state->mListLabelIndent, end - 20), x);
    if (label->labelType() == KRWPListLabel::Image && label->width() > end - 18 - labelX) {
        const Size size = label->size();
        const float width = std::max(end - 18 - labelX, 5.0f);
        label->setSize(Size{width, std::min(size.height, 512.0f)});
    }
    label->setLabelIndent(labelX - x);
    line->setListLabel(label.get());
    *start = std::max(state->mFirstLineIndent + state->mOutlineIndent, labelX + label->width());
    if (*start > end - 10) {
        // The label does not fit beside any text.
        if (paramBlock->mMayStayEmpty && mWPStorage->length() != 0)
            line->setListLabel(nullptr);
        return false;
    }
    return true;
}

void KRWPTypeweaveTypesetter::pAddListLabelToErasableBounds(KRWPLineFragment* line, KRWPLayoutState* state,
                                                            const Rect& bounds, Rect* erasable) const
{
    KRWPListLabel* label = line->listLabel();
    if (!label || !state->mFirstLineOfParagraph)
        return;
    const KRWPHeightInfo& h = mMaxFontHeightInfo;
    const float baseline = bounds.origin.y + h.mSpaceBefore + h.mLeadingAbove + std::max(h.mAttachmentHeight, h.mAscent);
    Rect rect;
    if (label->labelType() == KRWPListLabel::Text) {
        rect = Rect::makeXYWH(erasable->origin.x, baseline - label->fontHeightInfo().mAscent, label->width(),
                              label->size().height);
    } else if (label->labelType() == KRWPListLabel::Image) {
        const float offset = 0.5f * label->size().height + label->baselineOffset() + (h.mAscent - h.mDescent) * 0.5f;
        label->setVOffset(offset);
        rect = Rect::makeXYWH(erasable->origin.x, baseline - offset, label->width(), label->size().height);
    }
    const Ref<KRWPCharacterStyle> labelStyle = label->characterStyle();
    const Ref<Object> shadowValue = labelStyle ? labelStyle->valueForProperty(KRWPShadowProperty()) : nullptr;
    if (const auto* shadow = dynamic_cast<const KRRShadow*>(shadowValue.get()); shadow && shadow->enabled()) {
        const float grow = shadow->offset() + float(shadow->radius());
        rect = Rect::makeXYWH(rect.origin.x - grow, rect.origin.y - grow, rect.size.width + 2 * grow, rect.size.height + 2 * grow);
    }
    if (!rect.isEmpty())
        *erasable = unionRect(*erasable, rect);
}

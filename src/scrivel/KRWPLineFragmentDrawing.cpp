// How a line fragment draws itself: run backgrounds, the list label, the glyphs of each run with
// its colour, shadow and baseline, underlines and strikethroughs, tab leaders, the hyphen or
// ellipsis at the end, marks under misspelled words and grammar errors, and invisible
// characters.

#include "KRWPLineFragment.h"

#include "KRWPAttachment.h"
#include "KRWPBaseSelection.h"
#include "KRWPBundle.h"
#include "KRWPChange.h"
#include "KRWPChangeRangeEnumerator.h"
#include "KRWPCharacterStyle.h"
#include "KRWPContainer.h"
#include "KRWPController.h"
#include "KRWPDrawingState.h"
#include "KRWPFontResolution.h"
#include "KRWPLayoutManager.h"
#include "KRWPListLabel.h"
#include "KRWPParagraphStyle.h"
#include "KRWPPropertyResolution.h"
#include "KRWPSelection.h"
#include "KRWPSmartField.h"
#include "KRWPStorage.h"
#include "KRWPTab.h"
#include "KRWPTabs.h"
#include "KRWPTextDrawing.h"
#include "KRWPTextStyleProperties.h"
#include "KRWPTypesetterFunctions.h"
#include "KRWPUnderlineState.h"

#include "KRRShadow.h"

#include "KRSStyle.h"

#include "KRUAssert.h"
#include "KRULog.h"

#include "Bundle.h"
#include "Color.h"
#include "Font.h"
#include "FontManager.h"
#include "FontMetrics.h"
#include "GlyphDrawing.h"
#include "GraphicsContext.h"
#include "Number.h"
#include "UserDefaults.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr std::uint32_t kQVRN = 0x5156524Eu; // 'QVRN'
constexpr std::uint32_t kLineFlagAnchoredAttachments = 0x010;
constexpr std::uint32_t kLineFlagHiddenDeletedText = 0x080;
constexpr std::uint32_t kMaxLeaderCopies = 9999;

bool isParagraphBreak(char16_t c)
{
    return c == 0x0A || c == 0x0D || c == 0x0B || c == 0x2029;
}

bool isSpecialBreak(char16_t c)
{
    return c == 0x04 || c == 0x05 || c == 0x06 || c == 0x07 || c == 0x0C;
}

bool isBreakCharacter(char16_t c)
{
    return isParagraphBreak(c) || isSpecialBreak(c);
}

bool isSpace(char16_t c)
{
    return c == 0x20 || (c >= 0x2000 && c <= 0x2006) || (c >= 0x2008 && c <= 0x200B) || c == 0x205F ||
           c == 0x3000 || c == 0x09;
}

std::int32_t intProperty(const KRSStyle* const* styles, unsigned count, const QString& key)
{
    const auto* number = dynamic_cast<const Number*>(KRWPResolvePropertyForStyles(styles, count, key).get());
    return number ? number->intValue() : 0;
}

float floatProperty(const KRSStyle* const* styles, unsigned count, const QString& key, float fallback)
{
    const auto* number = dynamic_cast<const Number*>(KRWPResolvePropertyForStyles(styles, count, key).get());
    return number ? number->floatValue() : fallback;
}

Ref<Color> colorProperty(const KRSStyle* const* styles, unsigned count, const QString& key)
{
    return objectCast<Color>(KRWPResolvePropertyForStyles(styles, count, key));
}

KRWPBaseSelection* controllerSelection(const KRWPDrawingState* state)
{
    return state->mController ? state->mController->selection() : nullptr;
}

Range intersection(Range a, Range b)
{
    const std::uint32_t start = std::max(a.location, b.location);
    const std::uint32_t end = std::min(a.location + a.length, b.location + b.length);
    return end > start ? Range{start, end - start} : Range{start, 0};
}

/// One run of the line being drawn.
struct RunState {
    Range range;
    KRWPAttachment* attachment = nullptr;
    KRWPChange* change = nullptr;
    const KRSStyle* styles[3] = {nullptr, nullptr, nullptr};
    unsigned styleCount = 0;
    Ref<Color> textColor;
    Ref<Font> font;
    Ref<KRRShadow> shadow;
    bool shadowEnabled = false;
    std::uint32_t underlineCount = 0;
    float baseline = 0;
};

} // namespace

// The sizes of the misspelling marks and of the invisible-character symbols.

KRWPLineFragment::MisspellingMarkSizes KRWPLineFragment::misspellingMarkSizesFromDefaults(const UserDefaults& defaults)
{
    MisspellingMarkSizes sizes;
    // A size that is not a positive finite number would draw nothing sensible (or a dash pattern
    // with a negative gap); the built-in size stays then.
    auto take = [&](const char* key, float* size) {
        const auto* number = dynamic_cast<const Number*>(defaults.objectForKey(QString::fromLatin1(key)).get());
        const float value = number ? number->floatValue() : 0;
        if (std::isfinite(value) && value > 0)
            *size = value;
    };
    take("spellDotHeight", &sizes.dotHeight);
    take("spellDotWidth", &sizes.dotWidth);
    take("spellDotStride", &sizes.dotStride);
    sizes.dotStride = std::max(sizes.dotStride, sizes.dotWidth);
    return sizes;
}

const KRWPLineFragment::MisspellingMarkSizes& KRWPLineFragment::misspellingMarkSizes()
{
    static const MisspellingMarkSizes sizes = misspellingMarkSizesFromDefaults(UserDefaults::standard());
    return sizes;
}

Font* KRWPLineFragment::invisibleFontRef()
{
    static const Ref<Font> font = [] {
        const Ref<Bundle> bundle = KRWPBundle();
        const QString path = bundle ? bundle->pathForResource(QStringLiteral("invisible_glyphs"), QStringLiteral("ttf"))
                                    : QString();
        if (path.isEmpty() || !FontManager::shared().addFontFile(path)) {
            KRULog(1, "Could not activate the invisible-character font");
            return Ref<Font>();
        }
        return Font::make(QStringLiteral("InvisibleGlyphs"), invisibleFontSize());
    }();
    return font.get();
}

float KRWPLineFragment::invisibleFontSize()
{
    static const float size = [] {
        const float value = UserDefaults::standard().floatForKey(QStringLiteral("InvisibleFontSize"));
        return value == 0 ? 10.0f : value;
    }();
    return size;
}

// Clipping.

bool KRWPLineFragment::shouldClip(const KRWPDrawingState* state, std::uint32_t flags, Rect* rect) const
{
    GraphicsContext* context = state->mContext;
    if (!context)
        return false;
    Rect clip = context->clipBoundingBox();
    Rect container = state->mContainerRect;
    if (state->mContainer && state->mContainer->wpFrame()) {
        container.size.height += 2 * container.origin.y;
        container.origin.y = 0;
    }
    bool clipped = false;
    const auto& glyphs = mGlyphVector;
    const bool onlyMarkers = glyphs.size() == 2 ||
                             (glyphs.size() == 3 && (glyphs[1].flags & KRWPGlyphRecord::Marker));
    if (onlyMarkers && !glyphs.empty() && std::rint(glyphs.back().x) > container.size.width) {
        const float left = std::max(clip.origin.x, container.origin.x);
        const float right = std::min(clip.origin.x + clip.size.width, container.origin.x + container.size.width);
        clip.origin.x = left;
        clip.size.width = std::max(right - left, 0.0f);
        clipped = true;
    }
    const float bottom = (flags & DrawText) ? contentBottom() : mBoundsRect.origin.y + mBoundsRect.size.height;
    float top = baseline() - mHeightInfo.mAscent;
    if (mHeightInfo.mLeadingAbove < 0)
        top -= mHeightInfo.mLeadingAbove;
    const float containerBottom = container.origin.y + container.size.height;
    if (bottom > containerBottom || top < container.origin.y) {
        const float upper = std::max(clip.origin.y, container.origin.y);
        const float lower = std::min(clip.origin.y + clip.size.height, containerBottom);
        clip.origin.y = upper;
        clip.size.height = std::max(lower - upper, 0.0f);
        clipped = true;
    }
    if (clipped && rect)
        *rect = clip;
    return clipped;
}

// Underline states.

void KRWPLineFragment::pCalculateUnderlineStates(KRWPDrawingState* state, const KRSStyle* paragraphStyle) const
{
    state->mUnderlineStates.clear();
    KRWPStorage* storage = state->mStorage;
    if (!storage)
        return;
    const std::uint32_t lineEnd = std::min(mStartCharIndex + mLength, storage->characterCount());
    std::uint32_t c = mStartCharIndex;
    while (c < lineEnd) {
        Range styleRange{c, 1};
        Object* characterStyle = state->mOverrideStyle ? nullptr : storage->characterStyleAtCharIndex(c, &styleRange);
        if (state->mOverrideStyle)
            styleRange = {c, lineEnd - c};
        const Range run = intersection(styleRange.length ? styleRange : Range{c, 1}, {c, lineEnd - c});
        const std::uint32_t next = std::max(run.location + run.length, c + 1);
        const KRSStyle* styles[] = {dynamic_cast<const KRSStyle*>(characterStyle), paragraphStyle};
        const std::uint32_t count = std::uint32_t(std::max(intProperty(styles, 2, KRWPUnderlineProperty()), 0));
        const bool breakOnly = run.length < 2 && isBreakCharacter(storage->characterAtIndex(run.location));
        if (count != 0 && !breakOnly) {
            const Ref<Font> font = KRWPFastFindFontForStyle(styles[0], paragraphStyle, state->mScalePercent);
            const float runBaseline = baselineAtCharIndex(run.location, state->mContainer, false);
            Ref<KRWPUnderlineState> underline =
                KRWPUnderlineState::create(run, font.get(), styles, 2, count, state, runBaseline);
            if (underline->count() != 0) {
                if (!state->mUnderlineStates.empty() && state->mUnderlineStates.back()->canMergeWith(underline.get()))
                    state->mUnderlineStates.back()->mergeWith(underline.get());
                else
                    state->mUnderlineStates.push_back(std::move(underline));
            }
        }
        c = next;
    }
}

// Lines of underlines and strikethroughs.

void KRWPLineFragment::drawAdornmentLineStartingAt(Point start, float length, float thickness, std::uint32_t count,
                                                   const KRWPDrawingState* state) const
{
    GraphicsContext* context = state->mContext;
    if (!context || count == 0)
        return;
    float y = start.y;
    float t = thickness;
    const AffineTransform ctm = context->ctm();
    const float deviceScale = std::abs(ctm.m22);
    if ((state->mInteractiveContainer || state->mApplicationKind == kQVRN) && IsAxisAligned(ctm) && deviceScale > 0 &&
        thickness * deviceScale >= 0.5f) {
        const float devicePixels = std::max(std::rint(thickness * deviceScale), 1.0f);
        const Point device = context->convertPointToDeviceSpace(Point::make(start.x, y));
        // Lines of an odd number of pixels sit on a pixel's middle, even ones on its edge.
        const float snapped = std::floor(device.y) + (int(devicePixels) % 2 ? 0.5f : 0.0f);
        const float snappedY = context->convertPointToUserSpace(Point::make(device.x, snapped)).y;
        const float snappedT = devicePixels / deviceScale;
        const float containerBottom = state->mContainerRect.origin.y + state->mContainerRect.size.height;
        if (snappedY + (count - 1) * 2 * snappedT + snappedT * 0.5f <= containerBottom) {
            y = snappedY;
            t = snappedT;
        }
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        const float lineY = y + float(i) * 2 * t;
        context->fillRect(Rect::makeXYWH(start.x, lineY - t * 0.5f, length, t));
    }
}

namespace {

/// The x range of the run's adornments: the run without the breaks, line breaks and spaces it
/// ends the line with; false when nothing is left.
bool adornmentRange(const KRWPLineFragment& line, const KRWPStorage& storage, const RunState& run,
                    const KRWPContainer* container, float* startX, float* endX)
{
    std::uint32_t end = run.range.location + run.range.length;
    if (end >= line.startCharIndex() + line.length()) {
        while (end > run.range.location) {
            const char16_t c = storage.characterAtIndex(end - 1);
            if (!isBreakCharacter(c) && c != 0x2028 && !isSpace(c))
                break;
            --end;
        }
    }
    if (end <= run.range.location)
        return false;
    *startX = line.pixelsForCharIndex(run.range.location, container);
    *endX = line.pixelsForCharIndex(end, container);
    return *startX != *endX;
}

} // namespace

// Misspelling and grammar marks.

namespace {

void drawMarksForRanges(const KRWPLineFragment& line, KRWPDrawingState* state, const std::vector<Range>& words,
                        const Ref<Color>& color)
{
    GraphicsContext* context = state->mContext;
    if (!context || words.empty())
        return;
    const KRWPLineFragment::MisspellingMarkSizes& sizes = KRWPLineFragment::misspellingMarkSizes();
    context->saveGState();
    context->setStrokeColor(*color);
    context->setBlendMode(BlendMode::Normal);
    context->setLineWidth(sizes.dotHeight);
    const float gap = sizes.dotStride - sizes.dotWidth;
    if (gap > 0)
        context->setLineDash(0, {sizes.dotWidth, gap});
    for (const Range& word : words) {
        const float start = line.pixelsForCharIndex(word.location, state->mContainer);
        const float end = line.pixelsForCharIndex(word.location + word.length, state->mContainer);
        float width = std::rint(end - start);
        if (width <= 0)
            continue;
        const float strides = std::floor(width / sizes.dotStride);
        const float remainder = width - strides * sizes.dotStride;
        width = (remainder > 1 ? strides + 1 : strides) * sizes.dotStride;
        const float y = std::floor(line.lowestBaselineInRange(word, state->mContainer)) + sizes.dotHeight;
        context->strokeLine(Point::make(start, y), Point::make(start + std::max(width, sizes.dotStride), y));
    }
    context->restoreGState();
}

/// The line's range, cut at the end of the text ("Invalid line fragment range" when it passed).
Range checkedLineRange(const KRWPLineFragment& line, const KRWPStorage& storage)
{
    Range range = line.range();
    const std::uint32_t length = storage.characterCount();
    if (range.location + range.length > length) {
        KRU_CASSERT(false, "Invalid line fragment range");
        range.length = range.location < length ? length - range.location : 0;
    }
    return range;
}

/// The parts of the line covered by marked runs: `runAt(c, &run)` answers whether the run at
/// character c is marked and sets its range (left at {c, 0} where there is none); `keep` may
/// still refuse a marked part. The walk goes on at each run's end, and always moves forward.
template <typename RunAt, typename Keep>
std::vector<Range> markedRangesInLine(Range line, RunAt runAt, Keep keep)
{
    std::vector<Range> marked;
    std::uint32_t c = line.location;
    while (c < line.location + line.length) {
        Range run{c, 0};
        const bool isMarked = runAt(c, &run);
        const Range inLine = intersection(run, line);
        if (isMarked && inLine.length && keep(inLine))
            marked.push_back(inLine);
        c = std::max(run.location + run.length, c + 1);
    }
    return marked;
}

} // namespace

void KRWPLineFragment::drawMisspelledWordMarkings(KRWPDrawingState* state) const
{
    KRWPStorage* storage = state->mStorage;
    if (!storage || !storage->hasMisspelledWords())
        return;
    const std::vector<Range> words = markedRangesInLine(
        checkedLineRange(*this, *storage),
        [storage](std::uint32_t c, Range* word) { return storage->misspelledWordAtCharIndex(c, word); },
        [](Range) { return true; });
    drawMarksForRanges(*this, state, words, Color::calibratedRGB(1, 0, 0, 0.8f));
}

void KRWPLineFragment::drawGrammarErrorMarkings(KRWPDrawingState* state) const
{
    KRWPStorage* storage = state->mStorage;
    if (!storage || !storage->hasGrammarErrors())
        return;
    // A word marked as misspelled keeps only that mark.
    const std::vector<Range> errors = markedRangesInLine(
        checkedLineRange(*this, *storage),
        [storage](std::uint32_t c, Range* error) {
            Object* found = storage->grammarErrorAtCharIndex(c, error);
            return found && found != KRSStyle::nullValue();
        },
        [storage](Range inLine) { return !storage->misspelledWordInRange(inLine); });
    drawMarksForRanges(*this, state, errors, Color::calibratedRGB(0.2f, 0.5f, 0.1f, 0.8f));
}

// The line.

namespace {

class LineDrawer {
public:
    LineDrawer(KRWPLineFragment& line, KRWPDrawingState* state, const KRSStyle* paragraphStyle)
        : m_line(line), m_state(state), m_storage(*state->mStorage), m_context(*state->mContext),
          m_paragraphStyle(paragraphStyle)
    {
    }

    void drawBackgrounds();
    void drawLabel(std::uint32_t flags);
    void drawRuns();
    void drawEndCharacter();
    void drawInvisibles(bool onlyIfSelected);
    void drawHiddenDeletedText();
    void drawAttachmentDecorations(std::uint32_t flags);

private:
    void drawAttachment(const RunState& run);
    void drawChangeMarks(const RunState& run);
    Range limitedRange(Range range) const;
    float containerX() const { return m_state->mContainerRect.origin.x; }
    void setUpRun(RunState& run, Object* characterStyle, const KRWPSmartField* field) const;
    void drawGlyphs(const RunState& run);
    void drawTabFill(const RunState& run, std::size_t record, const QString& leader);
    void drawAdornments(const RunState& run);
    bool selectionContains(std::uint32_t index) const;

    KRWPLineFragment& m_line;
    KRWPDrawingState* m_state;
    KRWPStorage& m_storage;
    GraphicsContext& m_context;
    const KRSStyle* m_paragraphStyle;
    Ref<Font> m_lastRunFont;
    float m_lastRunBaseline = 0;
};

Range LineDrawer::limitedRange(Range range) const
{
    if (!m_state->mLimitingSelection)
        return range;
    return intersection(range, m_state->mLimitingSelection->superRange());
}

bool LineDrawer::selectionContains(std::uint32_t index) const
{
    return !m_state->mLimitingSelection || m_state->mLimitingSelection->containsCharacterAtIndex(index);
}

void LineDrawer::drawBackgrounds()
{
    struct Fill {
        float left;
        float right;
        Ref<Color> color;
    };
    std::vector<Fill> fills;
    const std::uint32_t end = std::min(m_line.startCharIndex() + m_line.length(), m_storage.characterCount());
    std::uint32_t c = m_line.startCharIndex();
    while (c < end) {
        Range styleRange{c, end - c};
        Object* characterStyle = m_state->mOverrideStyle ? nullptr : m_storage.characterStyleAtCharIndex(c, &styleRange);
        Range run = intersection(styleRange.length ? styleRange : Range{c, 1}, {c, end - c});
        const std::uint32_t next = std::max(run.location + run.length, c + 1);
        if (run.length && isBreakCharacter(m_storage.characterAtIndex(run.location + run.length - 1)))
            --run.length;
        run = limitedRange(run);
        const KRSStyle* styles[] = {dynamic_cast<const KRSStyle*>(characterStyle), m_paragraphStyle};
        const Ref<Color> color = colorProperty(styles, 2, KRWPTextBackgroundProperty());
        if (run.length && color) {
            const float left = m_line.pixelsForCharIndex(run.location, m_state->mContainer);
            const float right = m_line.pixelsForCharIndex(run.location + run.length, m_state->mContainer);
            if (!fills.empty() && fills.back().right == left && fills.back().color->isEqual(color.get()))
                fills.back().right = right;
            else
                fills.push_back({left, right, color});
        }
        c = next;
    }
    if (fills.empty())
        return;
    const Rect& bounds = m_line.boundsRect();
    float top = bounds.origin.y;
    float bottom = bounds.origin.y + bounds.size.height;
    if (KRWPContainer* container = m_state->mContainer) {
        const auto& lines = container->lineFragmentArray();
        if (!lines.empty() && lines.back()->baseline() == m_line.baseline())
            bottom = m_line.baseline() + m_line.heightInfo().mDescent + m_line.heightInfo().mSpaceAfter;
    }
    const bool snap = IsAxisAligned(m_context.ctm()) && !m_state->mPrinting;
    for (const Fill& fill : fills) {
        if (fill.color->alphaComponent() <= 0)
            continue;
        m_context.saveGState();
        m_context.setFillColor(*fill.color);
        Rect rect = Rect::makeXYWH(fill.left, top, fill.right - fill.left, bottom - top);
        if (snap) {
            rect = m_context.convertRectToUserSpace(KRWPIntegralRect(m_context.convertRectToDeviceSpace(rect)));
            m_context.setShouldAntialias(false);
        }
        m_context.fillRect(rect);
        m_context.restoreGState();
    }
}

void LineDrawer::drawLabel(std::uint32_t flags)
{
    KRWPListLabel* label = m_line.listLabel();
    if (!label)
        return;
    if (KRWPBaseSelection* selection = m_state->mLimitingSelection) {
        // Drawing part of the text shows a label only where a label or topic selection asks for it.
        const auto* typed = dynamic_cast<const KRWPSelection*>(selection);
        const int type = typed ? typed->selectionType() : KRWPSelection::CharacterSelection;
        const std::uint32_t start = m_line.startCharIndex();
        const bool topic = type == KRWPSelection::TopicSelection && selection->containsCharacterAtIndex(start);
        const bool startsHere = (type == KRWPSelection::ListLabelSelection || type == KRWPSelection::TopicSelection) &&
                                selection->left() == start;
        if (!topic && !startsHere)
            return;
    }
    const bool onlyBreak = m_line.length() == 1 && isBreakCharacter(m_storage.characterAtIndex(m_line.startCharIndex()));
    if (m_state->mInteractionFlag40 && !(flags & KRWPLineFragment::DrawLabelsOnEmptyParagraphs) && onlyBreak)
        return;
    const Ref<KRWPCharacterStyle> labelStyle = label->characterStyle();
    const KRSStyle* styles[] = {static_cast<const KRSStyle*>(labelStyle.get()), m_paragraphStyle};
    if (label->labelType() != KRWPListLabel::Text || label->isNumeric()) {
        label->drawAtPoint(Point::make(m_line.boundsRect().origin.x, m_line.baseline()), m_state->mContainer, &m_line,
                           m_state->mBlackAndWhite, styles, 2, m_state->mCanvas);
    } else {
        label->drawInRect(m_line.labelRect(m_state->mContainer), m_state->mContainer, &m_line, m_state->mBlackAndWhite,
                          styles, 2, m_state->mCanvas);
    }
}

void LineDrawer::setUpRun(RunState& run, Object* characterStyle, const KRWPSmartField* field) const
{
    const KRSStyle* character = m_state->mOverrideStyle ? nullptr : dynamic_cast<const KRSStyle*>(characterStyle);
    const KRSStyle* render = field ? field->renderCharacterStyle() : nullptr;
    run.styleCount = 0;
    if (render)
        run.styles[run.styleCount++] = render;
    run.styles[run.styleCount++] = character;
    run.styles[run.styleCount++] = m_paragraphStyle;
    if (!m_state->mBlackAndWhite) {
        run.textColor = colorProperty(run.styles, run.styleCount, KRWPFontColorProperty());
        if (run.change) {
            if (Ref<Color> changed = objectCast<Color>(run.change->valueForProperty(KRWPFontColorProperty())))
                run.textColor = changed;
        }
    }
    if (!run.textColor)
        run.textColor = Color::black();
    run.font = KRWPFastFindFontForStyle(character, m_paragraphStyle, m_state->mScalePercent);
    if (!m_state->mUnderlineStates.empty() || field)
        run.underlineCount =
            std::uint32_t(std::max(intProperty(run.styles, run.styleCount, KRWPUnderlineProperty()), 0));
    if (!m_state->mBlackAndWhite) {
        run.shadow = objectCast<KRRShadow>(KRWPResolvePropertyForStyles(run.styles, run.styleCount, KRWPShadowProperty()));
        run.shadowEnabled = run.shadow && run.shadow->enabled();
    }
    float y = m_line.baseline();
    const std::int32_t superscript = intProperty(run.styles, run.styleCount, KRWPSuperscriptProperty());
    if (superscript != 0 && run.font) {
        // Raised and lowered text keeps the place it would have in type half as large again.
        const Ref<Font> big = Font::make(run.font->fontName(), run.font->pointSize() * 1.5f);
        const FontMetrics bigMetrics = FontMetrics::ofFont(*big);
        const FontMetrics metrics = FontMetrics::ofFont(*run.font);
        if (superscript > 0)
            y = y - bigMetrics.ascender + metrics.ascender;
        else
            y = y + std::abs(bigMetrics.descender) - std::abs(metrics.descender);
    }
    y -= floatProperty(run.styles, run.styleCount, KRWPBaselineShiftProperty(), 0);
    run.baseline = y;
}

void LineDrawer::drawTabFill(const RunState& run, std::size_t record, const QString& leader)
{
    const auto& glyphs = m_line.glyphVector();
    if (record + 1 >= glyphs.size() || !run.font)
        return;
    Ref<Font> font = run.font;
    if (!KRWPFontCoversAllCharactersInString(*font, leader)) {
        Ref<Font> substitute = FontManager::shared().fontCoveringCharacter(*font, leader.at(0).unicode());
        if (substitute)
            font = substitute;
    }
    std::vector<Ref<Font>> fonts;
    float unit = 0;
    const std::vector<KRWPFontSubstitutedRun> pieces = KRWPSubstitutedRunsForString(leader, font.get(), &fonts, &unit);
    const float space = glyphs[record + 1].x - glyphs[record].x;
    if (!(unit > 0 && unit < space))
        return;
    const float copies = std::floor(space / unit);
    if (copies > float(kMaxLeaderCopies))
        return;
    float x = containerX() + glyphs[record].x + (space - copies * unit);
    const bool flipped = GraphicsContext::currentIsFlipped();
    for (int i = 0; i < int(copies); ++i, x += unit) {
        for (const KRWPFontSubstitutedRun& piece : pieces) {
            std::vector<Point> points;
            for (float position : piece.positions)
                points.push_back(Point::make(x + position, run.baseline));
            ::drawGlyphs(m_context, *piece.font, piece.glyphs.data(), points.data(), piece.glyphs.size(), flipped);
        }
    }
}

void LineDrawer::drawGlyphs(const RunState& run)
{
    const auto& glyphs = m_line.glyphVector();
    if (glyphs.empty()) {
        KRU_CASSERT(false, "Missing glyphVector");
        return;
    }
    if (!run.font)
        return;
    const float viewScale = std::max(m_state->mViewScale, 1.0f);
    m_context.saveGState();
    if (viewScale * run.font->pointSize() <= m_state->mAntialiasingLimit)
        m_context.setShouldAntialias(false);
    m_context.setFillColor(*run.textColor);
    const std::uint32_t runStart = run.range.location - m_line.startCharIndex();
    const std::uint32_t runEnd = runStart + run.range.length;
    const Ref<Object> tabsValue = KRWPResolvePropertyForStyles(&m_paragraphStyle, 1, KRWPTabsProperty());
    const auto* tabs = dynamic_cast<const KRWPTabs*>(tabsValue.get());
    const bool flipped = GraphicsContext::currentIsFlipped();
    // Outlined text: a positive width strokes only, a negative one fills and strokes.
    const float outline = floatProperty(run.styles, run.styleCount, KRWPOutlineProperty(), 0);
    if (outline != 0) {
        Ref<Color> stroke;
        if (!m_state->mBlackAndWhite)
            stroke = colorProperty(run.styles, run.styleCount, KRWPOutlineColorProperty());
        if (!stroke)
            stroke = m_state->mBlackAndWhite ? Color::black() : run.textColor;
        m_context.setStrokeColor(*stroke);
        m_context.setLineWidth(run.font->pointSize() * 0.01f * std::abs(outline));
    }
    const bool fill = outline <= 0;
    const Font* groupFont = nullptr;
    std::vector<std::uint16_t> groupGlyphs;
    std::vector<Point> groupPoints;
    auto flush = [&] {
        if (groupFont && !groupGlyphs.empty()) {
            if (fill)
                ::drawGlyphs(m_context, *groupFont, groupGlyphs.data(), groupPoints.data(), groupGlyphs.size(), flipped);
            if (outline != 0)
                KRWPStrokeGlyphs(m_context, *groupFont, groupGlyphs.data(), groupPoints.data(), groupGlyphs.size(),
                                 flipped);
        }
        groupGlyphs.clear();
        groupPoints.clear();
    };
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        const KRWPGlyphRecord& record = glyphs[i];
        if (record.offset < runStart || record.offset >= runEnd || (record.flags & KRWPGlyphRecord::Hidden))
            continue;
        const Font* font = record.font ? record.font.get() : run.font.get();
        if (font != groupFont) {
            flush();
            groupFont = font;
        }
        if (record.hasGlyph()) {
            groupGlyphs.push_back(record.glyph);
            groupPoints.push_back(Point::make(containerX() + record.x, run.baseline));
        }
        if ((record.flags & KRWPGlyphRecord::Tab) && tabs) {
            const KRWPTab* tab = tabs->tabAfterPosition(record.x);
            if (tab && !tab->leader().isEmpty()) {
                flush();
                drawTabFill(run, i, tab->leader());
            }
        }
    }
    flush();
    m_context.restoreGState();
}

void LineDrawer::drawAdornments(const RunState& run)
{
    const unsigned strikeStyles = run.range.length ? run.styleCount : run.styleCount - 1;
    const std::uint32_t strikeCount =
        std::uint32_t(std::max(intProperty(run.styles, strikeStyles, KRWPStrikethruProperty()), 0));
    if (strikeCount == 0 && run.underlineCount == 0)
        return;
    float startX = 0;
    float endX = 0;
    if (!adornmentRange(m_line, m_storage, run, m_state->mContainer, &startX, &endX))
        return;
    const KRWPAdornmentMetrics metrics = KRWPAdornmentMetricsForFont(run.font.get(), m_state->mApplicationKind);
    if (run.underlineCount) {
        float position = metrics.mUnderlinePosition;
        float width = metrics.mUnderlineWidth;
        float baseline = run.baseline;
        for (const Ref<KRWPUnderlineState>& state : m_state->mUnderlineStates) {
            const Range range = state->range();
            if (run.range.location >= range.location && run.range.location < range.location + range.length) {
                position = state->metrics().mUnderlinePosition;
                width = state->metrics().mUnderlineWidth;
                baseline = state->baseline();
                break;
            }
        }
        Ref<Color> color;
        if (m_state->mBlackAndWhite)
            color = Color::black();
        else if (!(color = colorProperty(run.styles, run.styleCount, KRWPUnderlineColorProperty())))
            color = run.textColor;
        m_context.saveGState();
        m_context.setFillColor(*color);
        const float y = std::ceil(baseline) + position - float(run.underlineCount - 1) * width;
        m_line.drawAdornmentLineStartingAt(Point::make(startX, y), endX - startX, width, run.underlineCount, m_state);
        m_context.restoreGState();
    }
    if (strikeCount) {
        const float thickness =
            floatProperty(run.styles, run.styleCount, KRWPStrikethruWidthProperty(), 1.0f) * metrics.mUnderlineWidth;
        Ref<Color> color;
        if (m_state->mBlackAndWhite)
            color = Color::black();
        else if (!(color = colorProperty(run.styles, run.styleCount, KRWPStrikethruColorProperty())))
            color = run.textColor;
        const float xHeight = run.font ? FontMetrics::ofFont(*run.font).xHeight : 0;
        m_context.saveGState();
        m_context.setFillColor(*color);
        const float y = std::ceil(run.baseline) - 0.5f * xHeight - float(strikeCount - 1) * thickness;
        m_line.drawAdornmentLineStartingAt(Point::make(startX, y), endX - startX, thickness, strikeCount, m_state);
        m_context.restoreGState();
    }
}

void LineDrawer::drawRuns()
{
    const std::uint32_t end = std::min(m_line.startCharIndex() + m_line.length(), m_storage.characterCount());
    struct ChangeRun {
        Range range;
        KRWPChange* change;
        bool hidden;
    };
    std::vector<ChangeRun> changes;
    for (KRWPChangeRangeEnumerator walk(&m_storage, {m_line.startCharIndex(), end - m_line.startCharIndex()});
         !walk.atEnd(); walk.next()) {
        changes.push_back({walk.changeRange(), walk.change(),
                           walk.changeVisualization() == KRWPChangeRangeEnumerator::kVisualizationHidden});
    }
    std::uint32_t c = m_line.startCharIndex();
    while (c < end) {
        Range styleRange{c, end - c};
        Object* characterStyle = m_storage.characterStyleAtCharIndex(c, &styleRange);
        Range run = intersection(styleRange.length ? styleRange : Range{c, 1}, {c, end - c});
        // Runs end where tracked changes start or end; hidden changes are not drawn.
        const ChangeRun* change = nullptr;
        for (const ChangeRun& each : changes) {
            if (c >= each.range.location && c < each.range.location + each.range.length) {
                change = &each;
                run = intersection(run, each.range);
                break;
            }
            if (each.range.location > c && each.range.location < run.location + run.length)
                run.length = each.range.location - run.location;
        }
        if (change && change->hidden) {
            c = std::max(run.location + run.length, c + 1);
            continue;
        }
        // Attachments, footnote marks and smart fields are runs of their own.
        for (std::uint32_t table : {2u, 15u, 3u}) {
            Range objectRange{c, end - c};
            m_storage.objectAtCharIndexOfType(c, table, &objectRange);
            if (objectRange.length)
                run = intersection(run, objectRange);
        }
        const std::uint32_t next = std::max(run.location + run.length, c + 1);
        run = limitedRange(run);
        c = next;
        if (!run.length)
            continue;
        Range fieldRange;
        const KRWPSmartField* field = m_storage.smartFieldAtCharIndex(run.location, kSmartFieldTable, &fieldRange);
        RunState state;
        state.range = run;
        state.change = change ? change->change : nullptr;
        setUpRun(state, characterStyle, field);
        m_lastRunFont = state.font;
        m_lastRunBaseline = state.baseline;
        const char16_t first = m_storage.characterAtIndex(run.location);
        if (first == 0xFFFC || first == 0x0E) {
            state.attachment = dynamic_cast<KRWPAttachment*>(m_storage.attachmentOrFootnoteAtCharIndex(run.location));
            if (state.attachment) {
                if (run.length != 1)
                    KRU_CASSERT(false, "Bad attachment range");
                if (!state.attachment->isAnchored())
                    drawAttachment(state);
                drawChangeMarks(state);
                continue;
            }
        }
        const bool layered = state.shadowEnabled && state.underlineCount != 0;
        if (state.shadowEnabled) {
            m_context.saveGState();
            KRWPSetupShadow(state.shadow.get(), m_state->mBlackAndWhite, m_state->mViewScale);
            // So that the shadow falls once under the glyphs and their lines together.
            if (layered)
                m_context.beginTransparencyLayer();
        }
        drawGlyphs(state);
        drawAdornments(state);
        if (state.shadowEnabled) {
            if (layered)
                m_context.endTransparencyLayer();
            m_context.restoreGState();
        }
        drawChangeMarks(state);
    }
}

void LineDrawer::drawChangeMarks(const RunState& run)
{
    KRWPChange* change = run.change;
    if (!change)
        return;
    if (run.attachment && run.attachment->attachmentType() == 0 && !run.attachment->isAnchored() &&
        (change->isInsertion() || change->isDeletion())) {
        if (change->isDeletion())
            run.attachment->drawDeletedSymbolInContainer(m_state->mContainer, m_state->mCanvas, &m_context);
        return;
    }
    const auto asks = [&](const QString& key) {
        // The value may be made for this call: it is held while it is read.
        const Ref<Object> value = change->valueForProperty(key);
        const auto* number = dynamic_cast<const Number*>(value.get());
        return number && number->intValue() != 0;
    };
    const bool underline = asks(KRWPUnderlineProperty());
    const bool strike = asks(KRWPStrikethruProperty());
    if (!underline && !strike)
        return;
    const float startX = m_line.pixelsForCharIndex(run.range.location, m_state->mContainer);
    const float endX = m_line.pixelsForCharIndex(run.range.location + run.range.length, m_state->mContainer);
    if (endX <= startX)
        return;
    const KRWPAdornmentMetrics metrics = KRWPAdornmentMetricsForFont(run.font.get(), m_state->mApplicationKind);
    m_context.saveGState();
    m_context.setFillColor(*run.textColor);
    if (underline)
        m_line.drawAdornmentLineStartingAt(Point::make(startX, std::ceil(run.baseline) + metrics.mUnderlinePosition),
                                           endX - startX, metrics.mUnderlineWidth, 1, m_state);
    if (strike) {
        const float xHeight = run.font ? FontMetrics::ofFont(*run.font).xHeight : 0;
        m_line.drawAdornmentLineStartingAt(Point::make(startX, std::ceil(run.baseline) - 0.5f * xHeight),
                                           endX - startX, metrics.mUnderlineWidth, 1, m_state);
    }
    m_context.restoreGState();
}

void LineDrawer::drawAttachment(const RunState& run)
{
    KRWPAttachment* attachment = run.attachment;
    const Rect dirty = m_state->mClip ? m_state->mClipRect : m_context.clipBoundingBox();
    if (attachment->attachmentType() == 1) {
        // Page numbers, footnote marks and the like show text of their own in the run's type.
        const QString text = attachment->stringWithContainer(m_state->mContainer, run.range.location);
        const float x = m_line.pixelsForCharIndex(run.range.location, m_state->mContainer);
        const bool layered = run.shadowEnabled && run.underlineCount != 0;
        m_context.saveGState();
        m_context.setShouldAntialias(true);
        if (run.shadowEnabled) {
            KRWPSetupShadow(run.shadow.get(), m_state->mBlackAndWhite, m_state->mViewScale);
            if (layered)
                m_context.beginTransparencyLayer();
        }
        KRWPDrawStringWithFontSubstitution(text, x, run.baseline, run.font.get(), run.textColor.get());
        drawAdornments(run);
        if (layered)
            m_context.endTransparencyLayer();
        m_context.restoreGState();
        if (m_state->mNotToScreen) {
            const float end = m_line.pixelsForCharIndex(run.range.location + run.range.length, m_state->mContainer);
            const Rect& bounds = m_line.boundsRect();
            attachment->drawPDFLinksInRect(Rect::makeXYWH(x, bounds.origin.y, end - x, bounds.size.height));
        }
        return;
    }
    attachment->drawInContainer(m_state->mContainer, 0, m_state->mCanvas, dirty);
    if (attachment->drawsUnclippedContent()) {
        if (m_state->mClip)
            m_context.restoreGState();
        attachment->drawUnclippedContentInContainer(m_state->mContainer, 0, m_state->mCanvas, dirty);
        if (m_state->mClip) {
            m_context.saveGState();
            m_context.clipToRect(m_state->mClipRect);
        }
    }
    drawAdornments(run);
}

void LineDrawer::drawAttachmentDecorations(std::uint32_t flags)
{
    KRWPBaseSelection* selection = controllerSelection(m_state);
    if (!selection)
        return;
    const Rect dirty = m_context.clipBoundingBox();
    const std::uint32_t end = std::min(m_line.startCharIndex() + m_line.length(), m_storage.characterCount());
    for (std::uint32_t c = m_line.startCharIndex(); c < end; ++c) {
        if (m_storage.characterAtIndex(c) != 0xFFFC)
            continue;
        auto* attachment = dynamic_cast<KRWPAttachment*>(m_storage.attachmentAtCharIndex(c));
        if (!attachment || attachment->isAnchored() || attachment->attachmentType() == 1)
            continue;
        if (!selectionContains(c) || !selection->containsCharacterAtIndex(c))
            continue;
        if (m_storage.paragraphHiddenAtCharIndex(c))
            continue;
        if (flags & KRWPLineFragment::DrawAttachmentHighlights)
            attachment->drawHighlightInContainer(m_state->mContainer, 0, m_state->mCanvas, dirty);
        if (flags & KRWPLineFragment::DrawAttachmentHandles)
            attachment->drawHandlesInContainer(m_state->mContainer, 0, m_state->mCanvas, dirty);
    }
}

void LineDrawer::drawEndCharacter()
{
    QString character;
    if (m_line.isHyphenated())
        character = QStringLiteral("-");
    else if (m_line.truncatedRange().location != Range::NotFound)
        character = QString(QChar(0x2026));
    if (character.isEmpty() || !m_lastRunFont)
        return;
    const std::uint32_t lineEnd = m_line.startCharIndex() + m_line.length();
    if (KRWPBaseSelection* selection = m_state->mLimitingSelection) {
        const Range range = selection->superRange();
        if (lineEnd < range.location || lineEnd > range.location + range.length)
            return;
    }
    const float x = m_line.pixelsForCharIndex(lineEnd, m_state->mContainer, false, true);
    KRWPDrawStringWithFontSubstitution(character, x, m_lastRunBaseline, m_lastRunFont.get(), Color::black().get());
}

void LineDrawer::drawInvisibles(bool onlyIfSelected)
{
    Font* symbolFont = KRWPLineFragment::invisibleFontRef();
    if (!symbolFont)
        return;
    struct Symbol {
        char16_t character;
        bool right;
        float rule;
    };
    auto symbolFor = [](char16_t c, Symbol* symbol) {
        if (c == 0x20 || (c >= 0x2000 && c <= 0x2006) || (c >= 0x2008 && c <= 0x200B) || c == 0x205F || c == 0x3000)
            *symbol = {u'1', false, 0};
        else if (c == 0x09)
            *symbol = {u'2', false, 0};
        else if (c == 0x2028)
            *symbol = {u'3', false, 0};
        else if (isParagraphBreak(c))
            *symbol = {u'4', false, 0};
        else if (c == 0x0C)
            *symbol = {u'5', true, 1};
        else if (c == 0x07)
            *symbol = {u'6', true, 1};
        else if (c == 0x05)
            *symbol = {u'7', true, 2};
        else if (c == 0x04)
            *symbol = {u'8', true, 2};
        else if (c == 0xA0 || c == 0x2007 || c == 0x202F || c == 0xFEFF)
            *symbol = {u'9', false, 0};
        else
            return false;
        return true;
    };
    const auto& glyphs = m_line.glyphVector();
    const KRWPHeightInfo& info = m_line.heightInfo();
    const float middle = m_line.baseline() + (info.mDescent - info.mAscent) * 0.5f;
    bool setUp = false;
    for (std::size_t i = 0; i + 1 < glyphs.size(); ++i) {
        const KRWPGlyphRecord& record = glyphs[i];
        if (record.flags & KRWPGlyphRecord::Hidden)
            continue;
        if (record.offset >= m_line.length()) {
            KRU_CASSERT(false, "Bad charIndex in glyphVector");
            continue;
        }
        const std::uint32_t index = m_line.startCharIndex() + record.offset;
        const char16_t c = m_storage.characterAtIndex(index);
        Symbol symbol;
        const auto* anchored = c == 0xFFFC ? dynamic_cast<KRWPAttachment*>(m_storage.attachmentAtCharIndex(index)) : nullptr;
        if (anchored && !anchored->isAnchored())
            anchored = nullptr;
        if (!anchored && !symbolFor(c, &symbol))
            continue;
        if (onlyIfSelected) {
            KRWPBaseSelection* selection = controllerSelection(m_state);
            const bool selected = !m_state->mLimitingSelection && (isBreakCharacter(c) || c == 0xFFFC) &&
                                  selection && selection->containsCharacterAtIndex(index);
            if (!selected)
                continue;
        }
        if (!setUp) {
            m_context.saveGState();
            m_context.setFillColor(m_state->mInvisiblesColor ? *m_state->mInvisiblesColor : *Color::black());
            setUp = true;
        }
        if (anchored) {
            // An anchor: a hairline through the line's full height with a dot at its top.
            const float x = std::floor(containerX() + record.x) + 0.5f;
            const float top = m_line.baseline() - info.mAscent - info.mLeadingAbove;
            const float bottom = m_line.baseline() + info.mDescent + info.mLeadingBelow + info.mSpaceAfter;
            m_context.fillRect(Rect::makeXYWH(x - 0.5f, top, 1, bottom - top));
            constexpr float kAnchorDot = 4.8f;
            m_context.fillEllipseInRect(Rect::makeXYWH(x - kAnchorDot / 2, top - kAnchorDot / 2, kAnchorDot, kAnchorDot));
            continue;
        }
        std::uint16_t glyph = 0;
        KRWPFontGetGlyphsForUnichars(symbolFont, &symbol.character, &glyph, 1);
        const float width = advanceOfGlyph(*symbolFont, glyph);
        const float height = KRWPLineFragment::invisibleFontSize() * FontMetrics::ofFont(*symbolFont).ascender /
                             std::max(symbolFont->pointSize(), 1.0f);
        const float cellX = containerX() + record.x;
        const float cellWidth = glyphs[i + 1].x - record.x;
        const float x = symbol.right ? cellX + cellWidth - width : cellX + (cellWidth - width) * 0.5f;
        const float y = std::rint(0.5f * height + middle);
        const Point point = Point::make(x, y);
        ::drawGlyphs(m_context, *symbolFont, &glyph, &point, 1, GraphicsContext::currentIsFlipped());
        if (symbol.rule > 0 && cellWidth - 2 - width >= 1) {
            const float ruleY = std::floor(middle) + 0.5f + (symbol.rule > 1 ? 0.5f : 0.0f);
            m_context.fillRect(
                Rect::makeXYWH(cellX + 1, ruleY - symbol.rule * 0.5f, cellWidth - 2 - width, symbol.rule));
        }
    }
    if (setUp)
        m_context.restoreGState();
}

void LineDrawer::drawHiddenDeletedText()
{
    Font* symbolFont = KRWPLineFragment::invisibleFontRef();
    if (!symbolFont)
        return;
    const char16_t character = u'0';
    std::uint16_t glyph = 0;
    KRWPFontGetGlyphsForUnichars(symbolFont, &character, &glyph, 1);
    const float width = advanceOfGlyph(*symbolFont, glyph);
    m_context.saveGState();
    m_context.setFillColor(*Color::black());
    for (const KRWPGlyphRecord& record : m_line.glyphVector()) {
        if (!(record.flags & KRWPGlyphRecord::Hidden))
            continue;
        const Point point = Point::make(containerX() + record.x - width * 0.5f, m_line.baseline());
        ::drawGlyphs(m_context, *symbolFont, &glyph, &point, 1, GraphicsContext::currentIsFlipped());
    }
    m_context.restoreGState();
}

} // namespace

void KRWPLineFragment::drawInRect(const Rect& rect, KRWPDrawingState* state, std::uint32_t flags)
{
    if (!state || !state->mStorage) {
        KRU_ASSERT(false, "[KRWPLineFragment drawInRect:drawingState:flags:] - drawingState->mStorage is nil");
        return;
    }
    if (!state->mContext)
        return;
    const bool flipped = GraphicsContext::current() == state->mContext ? GraphicsContext::currentIsFlipped() : true;
    CurrentGraphicsContextScope current(state->mContext, flipped);
    if (containsPartitionedAttachment()) {
        drawPartitionedAttachmentInRect(rect, state, flags);
        return;
    }
    const KRSStyle* paragraphStyle = state->mLayoutManager
                                         ? static_cast<const KRSStyle*>(
                                               state->mLayoutManager->getParagraphStyleAtCharIndex(mStartCharIndex))
                                         : state->mStorage->paragraphStyleAtCharIndex(mStartCharIndex);
    state->mBaseline = baseline();
    Rect clip;
    state->mClip = shouldClip(state, flags, &clip);
    if (state->mClip) {
        state->mClipRect = clip;
        state->mContext->saveGState();
        state->mContext->clipToRect(clip);
    }
    LineDrawer drawer(*this, state, paragraphStyle);
    if (flags & DrawRunBackgrounds)
        drawer.drawBackgrounds();
    if (flags & DrawText) {
        if (flags & DrawMisspelledWords)
            drawMisspelledWordMarkings(state);
        if (flags & DrawGrammarErrors)
            drawGrammarErrorMarkings(state);
        pCalculateUnderlineStates(state, paragraphStyle);
        drawer.drawLabel(flags);
        drawer.drawRuns();
        drawer.drawEndCharacter();
        if (!state->mPrinting) {
            if (state->mShowInvisibles || ((mFlags & kLineFlagAnchoredAttachments) && state->mInteractiveContainer))
                drawer.drawInvisibles(!state->mShowInvisibles);
            else if (state->mDrawSelection && controllerSelection(state) &&
                     intersection(controllerSelection(state)->superRange(), range()).length)
                drawer.drawInvisibles(true);
        }
        if (mFlags & kLineFlagHiddenDeletedText)
            drawer.drawHiddenDeletedText();
    }
    if (state->mClip) {
        state->mContext->restoreGState();
        state->mClip = false;
    }
    if ((mFlags & InlineAttachments) && (flags & (DrawAttachmentHandles | DrawAttachmentHighlights)))
        drawer.drawAttachmentDecorations(flags);
    state->mUnderlineStates.clear();
}

void KRWPLineFragment::drawPartitionedAttachmentInRect(const Rect&, KRWPDrawingState* state, std::uint32_t flags)
{
    KRWPAttachment* attachment = mPartitionedAttachment;
    if (!attachment || mGlyphVector.empty())
        return;
    if (state->mLimitingSelection && !state->mLimitingSelection->containsCharacterAtIndex(mStartCharIndex))
        return;
    GraphicsContext* context = state->mContext;
    const Point position = Point::make(std::rint(mBoundsRect.origin.x + mGlyphVector.front().x),
                                       std::rint(mBoundsRect.origin.y + mHeightInfo.mSpaceBefore));
    attachment->setPosition(position, state->mContainer, mPartitionIndex);
    const Rect dirty = context->clipBoundingBox();
    if (flags & DrawText) {
        Rect clip;
        const bool clipped = shouldClip(state, flags, &clip);
        if (clipped) {
            context->saveGState();
            context->clipToRect(clip);
        }
        attachment->drawInContainer(state->mContainer, mPartitionIndex, state->mCanvas, dirty);
        if (clipped)
            context->restoreGState();
        if (attachment->drawsUnclippedContent())
            attachment->drawUnclippedContentInContainer(state->mContainer, mPartitionIndex, state->mCanvas, dirty);
        if (state->mStorage->hasDeletedTextInRange({mStartCharIndex, 1}))
            attachment->drawDeletedSymbolInContainer(state->mContainer, state->mCanvas, context);
    }
    if (flags & DrawAttachmentHighlights)
        attachment->drawHighlightInContainer(state->mContainer, mPartitionIndex, state->mCanvas, dirty);
    if (flags & DrawAttachmentHandles)
        attachment->drawHandlesInContainer(state->mContainer, mPartitionIndex, state->mCanvas, dirty);
}

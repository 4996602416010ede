#include "KRWPListLabel.h"

#include "KRWPCharacterStyle.h"
#include "KRWPFontResolution.h"
#include "KRWPListLevel.h"
#include "KRWPListStyle.h"
#include "KRWPPropertyResolution.h"
#include "KRWPStringAdditions.h"
#include "KRWPTextDrawing.h"
#include "KRWPTextLabelFormat.h"
#include "KRWPTextStyleProperties.h"
#include "KRWPTopicNumbers.h"
#include "KRWPTypesetterFunctions.h"

#include "KRRImage.h"
#include "KRRImageBinary.h"
#include "KRRImageRenderer.h"
#include "KRRShadow.h"

#include "KRSStyle.h"

#include "KRUAssert.h"
#include "KRULog.h"

#include "AffineTransformObject.h"
#include "Color.h"
#include "Font.h"
#include "FontManager.h"
#include "GraphicsContext.h"
#include "Number.h"

#include <algorithm>
#include <typeinfo>
#include <cmath>
#include <vector>

TV_DEFINE_CLASS(KRWPListLabel, Object)

namespace {

float resolvedFontSize(const KRSStyle* const* styles, unsigned count, bool* found)
{
    const Ref<Object> value = KRWPResolvePropertyForStyles(styles, count, KRWPFontSizeProperty());
    const auto* number = dynamic_cast<const Number*>(value.get());
    *found = number != nullptr;
    return number ? number->floatValue() : 0;
}

bool ownStyleSetsFontSize(const KRSStyle* const* styles, unsigned count)
{
    if (count == 0 || !styles[0])
        return false;
    return dynamic_cast<const Number*>(styles[0]->valueForProperty(KRWPFontSizeProperty()).get()) != nullptr;
}

bool isSuperscript(const KRSStyle* const* styles, unsigned count)
{
    const Ref<Object> value = KRWPResolvePropertyForStyles(styles, count, KRWPSuperscriptProperty());
    const auto* number = dynamic_cast<const Number*>(value.get());
    return number && number->intValue() > 0;
}

/// The styles that describe the label's text: the text body style in place of the label's own
/// style when there is one, else the array without its first entry (kept whole when
/// `keepSingle` and it has only one).
std::vector<const KRSStyle*> textStyles(const KRSStyle* const* styles, unsigned count,
                                        const KRSStyle* textBodyStyle, bool keepSingle)
{
    std::vector<const KRSStyle*> result(styles, styles + count);
    if (textBodyStyle) {
        if (result.empty())
            result.push_back(textBodyStyle);
        else
            result[0] = textBodyStyle;
        return result;
    }
    if (!result.empty() && !(keepSingle && result.size() == 1))
        result.erase(result.begin());
    return result;
}

Ref<Font> substituteFontForString(const Ref<Font>& font, const QString& string)
{
    if (!font || string.isEmpty())
        return font;
    // One pass finds the first character the font lacks; past the end means it has them all.
    const std::uint32_t missing =
        KRWPFontCoversCharactersInText(*font, reinterpret_cast<const char16_t*>(string.utf16()), 0,
                                       std::uint32_t(string.size()));
    if (missing >= std::uint32_t(string.size()))
        return font;
    char32_t character = string.at(missing).unicode();
    if (string.at(missing).isHighSurrogate() && missing + 1 < std::uint32_t(string.size()))
        character = QChar::surrogateToUcs4(string.at(missing), string.at(missing + 1));
    Ref<Font> substitute = FontManager::shared().fontCoveringCharacter(*font, character);
    return substitute ? substitute : font;
}

} // namespace

KRWPListLabel::~KRWPListLabel() = default;

void KRWPListLabel::initCommon(int level, KRWPListStyle* listStyle)
{
    mListStyle = Ref<KRWPListStyle>::retain(listStyle);
    mLevelIndex = level;
    if (listStyle && level >= 0 && unsigned(level) < KRWPListStyle::kLevelCount)
        mListLevel = listStyle->listLevelForLevel(unsigned(level));
    if (mListLevel) {
        mAlignment = mListLevel->labelAlignment();
        mLabelIndent = mListLevel->labelPosition();
        mTextIndent = mListLevel->textPosition() - mListLevel->labelPosition();
    }
}

namespace {

// The first characters of a label string that fit the limit, never half of a character outside the
// basic plane: a lone surrogate would draw as a missing glyph.
QString cutLabelString(const QString& string)
{
    qsizetype length = std::min<qsizetype>(string.size(), KRWPListLabel::kMaxLabelLength);
    if (length < string.size() && length > 0 && string.at(length - 1).isHighSurrogate()
        && string.at(length).isLowSurrogate())
        --length;
    return string.left(length);
}

// The number a new label of the level shows: the first topic number the styles give (0 without
// one) where the list restarts or nothing counts it, otherwise the list's next number from there.
std::uint32_t nextTopicNumber(const KRSStyle* const* styles, unsigned styleCount, KRWPTopicNumbers* topicNumbers,
                              KRWPListStyle* listStyle, int level, bool restart)
{
    const auto* first = dynamic_cast<const Number*>(
        KRWPResolvePropertyForStyles(styles, styleCount, KRWPListFirstTopicNumberProperty()).get());
    const std::uint32_t start = first ? std::uint32_t(first->intValue()) : 0;
    return restart || !topicNumbers ? start : topicNumbers->topicNumberForList(listStyle, level, start);
}

} // namespace

Ref<KRWPListLabel> KRWPListLabel::createWithLevel(int level, KRWPTopicNumbers* topicNumbers, KRWPListStyle* listStyle,
                                                  const KRSStyle* const* styles, unsigned styleCount,
                                                  const KRSStyle* textBodyStyle, bool restart, int scaleTextPercent)
{
    auto label = Ref<KRWPListLabel>::adopt(new KRWPListLabel);
    label->initCommon(level, listStyle);
    label->mScaleTextPercent = scaleTextPercent;
    label->mTopicNumber = nextTopicNumber(styles, styleCount, topicNumbers, listStyle, level, restart);
    label->measure(styles, styleCount, textBodyStyle, topicNumbers);
    return label;
}

Ref<KRWPListLabel> KRWPListLabel::createWithLevel(int level, KRWPTopicNumbers* topicNumbers, KRWPListStyle* listStyle,
                                                  const KRSStyle* parStyle, bool restart)
{
    auto label = Ref<KRWPListLabel>::adopt(new KRWPListLabel);
    label->initCommon(level, listStyle);
    const KRSStyle* styles[] = {parStyle};
    label->mTopicNumber = nextTopicNumber(styles, parStyle ? 1 : 0, topicNumbers, listStyle, level, restart);
    if (label->labelType() == Text)
        label->computeString(topicNumbers);
    return label;
}

Ref<KRWPListLabel> KRWPListLabel::createWithLevel(int level, std::uint32_t topicNumber, KRWPListStyle* listStyle,
                                                  const QString& string)
{
    auto label = Ref<KRWPListLabel>::adopt(new KRWPListLabel);
    label->initCommon(level, listStyle);
    label->mTopicNumber = topicNumber;
    if (!string.isNull())
        label->mLabelString = cutLabelString(string);
    else if (label->labelType() == Text)
        label->computeString(nullptr);
    return label;
}

Ref<KRWPListLabel> KRWPListLabel::createWithTopicNumber(std::uint32_t topicNumber, KRWPListStyle* listStyle,
                                                        const KRSStyle* const* styles, unsigned styleCount)
{
    auto label = Ref<KRWPListLabel>::adopt(new KRWPListLabel);
    label->initCommon(0, listStyle);
    label->mTopicNumber = topicNumber;
    label->measure(styles, styleCount, nullptr, nullptr);
    return label;
}

void KRWPListLabel::measure(const KRSStyle* const* styles, unsigned styleCount, const KRSStyle* textBodyStyle,
                            KRWPTopicNumbers* topicNumbers)
{
    if (labelType() == Image) {
        pCalcImageSizeForStyles(styles, styleCount, textBodyStyle);
    } else if (labelType() == Text) {
        computeString(topicNumbers);
        pCalcSizeOfStringForStyles(styles, styleCount, textBodyStyle);
    }
}

void KRWPListLabel::computeString(KRWPTopicNumbers* topicNumbers)
{
    mLabelString = cutLabelString(pCalcLabelStringForStyle(mListStyle.get(), mLevelIndex, topicNumbers));
}

std::int32_t KRWPListLabel::labelType() const
{
    return mListLevel ? mListLevel->labelType() : None;
}

Ref<KRWPCharacterStyle> KRWPListLabel::characterStyle() const
{
    if (!mListStyle || mLevelIndex < 0 || unsigned(mLevelIndex) >= KRWPListStyle::kLevelCount)
        return nullptr;
    return mListStyle->characterStyleForLevel(unsigned(mLevelIndex));
}

bool KRWPListLabel::isNumeric() const
{
    return labelType() == Text && mListLevel->textLabel() && mListLevel->textLabel()->listType() != 0;
}

float KRWPListLabel::baselineOffset() const
{
    return mListLevel ? mListLevel->baselineOffset() : 0;
}

Size KRWPListLabel::naturalImageSize() const
{
    if (labelType() != Image || !mListLevel->bulletImage())
        return {};
    return mListLevel->bulletImage()->naturalImageSize();
}

QString KRWPListLabel::pCalcLabelStringForStyle(KRWPListStyle* style, int level, KRWPTopicNumbers* topicNumbers) const
{
    if (!style || level < 0 || unsigned(level) >= KRWPListStyle::kLevelCount)
        return QString("");
    const Ref<KRWPListLevel> listLevel = style->listLevelForLevel(unsigned(level));
    KRWPTextLabelFormat* format = listLevel ? listLevel->textLabel() : nullptr;
    if (!format)
        return QString("");
    const std::uint32_t number =
        level == mLevelIndex ? mTopicNumber : std::uint32_t(format->firstTopicNumber());
    const QString formatString = format->formatString();
    if (format->listType() == 0)
        return formatString;

    QString result("");
    const qsizetype length = formatString.size();
    for (qsizetype i = 0; i < length; ++i) {
        const QChar c = formatString.at(i);
        if (c != u'%') {
            result.append(c);
            continue;
        }
        if (i + 1 >= length)
            break; // a lone "%" at the end
        const QChar code = formatString.at(++i);
        if (code == u'L') {
            result.append(listLevel->stringForTopicNumber(number));
        } else if (code == u'P') {
            result.append(pCalcParentLabelString(level, topicNumbers));
        } else if (code == u'0') {
            if (i + 1 >= length) {
                result.append(u'0');
                continue;
            }
            int width = 1;
            if (formatString.at(i + 1).isDigit()) {
                width = formatString.at(++i).digitValue();
                if (i + 1 >= length)
                    break;
            }
            // The character after the zero form is its "L"; anything else is dropped with it.
            if (formatString.at(++i) == u'L')
                result.append(listLevel->stringForTopicNumber(number).rightJustified(width, u'0'));
        } else {
            KRULog(1, "Illegal label format character: %C", code.unicode());
        }
    }
    return result;
}

QString KRWPListLabel::pCalcParentLabelString(int level, KRWPTopicNumbers* topicNumbers) const
{
    KRWPListLabel* parent = topicNumbers ? topicNumbers->parentForLabel(this) : nullptr;
    if (!parent || parent->string().isEmpty())
        return QString("");
    if (parent->level() == level - 1)
        return parent->string();
    // Levels between the parent and this one that have no label of their own show their first
    // number.
    if (parent->level() >= level - 1)
        return QString("");
    return pCalcLabelStringForStyle(parent->listStyle(), level - 1, topicNumbers);
}

void KRWPListLabel::pCalcSizeOfStringForStyles(const KRSStyle* const* styles, unsigned styleCount,
                                               const KRSStyle* textBodyStyle)
{
    Ref<Font> font = KRWPFastFindFontForStyles(styles, styleCount, mScaleTextPercent);
    const float size = font ? font->pointSize() : 0;
    float newSize = size;
    const bool numberWithOwnSize = isNumeric() && ownStyleSetsFontSize(styles, styleCount);
    if (styleCount > 0 && mListLevel && mListLevel->scaleWithText() && !numberWithOwnSize) {
        const std::vector<const KRSStyle*> text = textStyles(styles, styleCount, textBodyStyle, false);
        bool found = false;
        const float textSize = resolvedFontSize(text.data(), unsigned(text.size()), &found);
        if (found)
            newSize = float(mScaleTextPercent) / 100.0f * mListLevel->scale() * textSize;
    }
    if (font && newSize != size) {
        Ref<Font> resized = FontManager::shared().fontWithName(font->fontName(), newSize);
        font = resized ? resized : Font::make(font->fontName(), newSize);
    }
    font = substituteFontForString(font, mLabelString);
    setDisplayFont(font.get());
}

void KRWPListLabel::pCalcImageSizeForStyles(const KRSStyle* const* styles, unsigned styleCount,
                                            const KRSStyle* textBodyStyle)
{
    Size natural = naturalImageSize();
    const float k = mListLevel ? mListLevel->scale() : 1.0f;
    Ref<Font> display = KRWPFastFindFontForStyles(styles, styleCount, mScaleTextPercent);
    mFont = display;
    float factor = 0;
    float height = 0;
    if (styleCount > 0 && mListLevel && mListLevel->scaleWithText() && natural.height > 0) {
        const std::vector<const KRSStyle*> text = textStyles(styles, styleCount, textBodyStyle, true);
        Ref<Font> textFont = KRWPFastFindFontForStyles(text.data(), unsigned(text.size()), mScaleTextPercent);
        if (textFont && isSuperscript(text.data(), unsigned(text.size())))
            textFont = Font::make(textFont->fontName(), textFont->pointSize() * 1.5f);
        const KRWPHeightInfo textInfo = KRWPFontHeightInfoForFont(textFont.get());
        // Ascender less descender, the descender being negative below the baseline.
        height = (textInfo.mAscent + textInfo.mDescent) * k;
        factor = height / natural.height;
    } else {
        factor = float(mScaleTextPercent) / 100.0f * k;
        height = natural.height * factor;
    }
    mSize = Size::make(natural.width * factor, height);
    mFontHeightInfo = KRWPFontHeightInfoForFont(display.get());
    const float room = mFontHeightInfo.mAscent + mFontHeightInfo.mDescent;
    if (mSize.height > room) {
        const float excess = (mSize.height - room) * 0.5f;
        mFontHeightInfo.mAscent += excess;
        mFontHeightInfo.mDescent += excess;
    }
}

void KRWPListLabel::setDisplayFont(Font* font)
{
    mFont = Ref<Font>::retain(font);
    mSize = Size::zero();
    if (!mLabelString.isEmpty())
        mSize.width = KRWPStringSizeWithFontSubstitution(mLabelString, font).width;
    mFontHeightInfo = KRWPFontHeightInfoForFont(font);
    mSize.height = mFontHeightInfo.mAscent + mFontHeightInfo.mDescent + mFontHeightInfo.mLeadingAbove;
    const float offset = baselineOffset();
    mFontHeightInfo.mAscent += offset;
    mFontHeightInfo.mDescent -= offset;
}

float KRWPListLabel::alignmentAdjustment() const
{
    switch (mAlignment) {
    case Left:
        return 0;
    case Center:
        return std::max((mTextIndent - mSize.width) * 0.5f, 0.0f);
    case Right:
        return std::max(mTextIndent - mSize.width, 0.0f);
    default:
        KRULog(10, "Bad alignment in ListLabel: %d", mAlignment);
        return 0;
    }
}

bool KRWPListLabel::containsXPosition(float x, float lineStart) const
{
    const float left = lineStart + mLabelIndent + alignmentAdjustment();
    return x >= left && x < left + mSize.width;
}

Rect KRWPListLabel::glyphRect() const
{
    if (labelType() != Text || !mFont || mLabelString.isEmpty())
        return {};
    Rect bounds = KRWPStringGlyphBounds(mLabelString, mFont.get());
    bounds.origin.y -= baselineOffset();
    return bounds;
}

void KRWPListLabel::drawText(GraphicsContext& context, float x, float baseline, bool blackAndWhite,
                             const KRSStyle* const* styles, unsigned styleCount) const
{
    Ref<Color> color;
    if (!blackAndWhite)
        color = objectCast<Color>(KRWPResolvePropertyForStyles(styles, styleCount, KRWPFontColorProperty()));
    if (!color)
        color = Color::black();
    CurrentGraphicsContextScope current(&context, GraphicsContext::currentIsFlipped());
    KRWPDrawStringWithFontSubstitution(mLabelString, x, baseline, mFont.get(), color.get());
}

void KRWPListLabel::drawImage(GraphicsContext& context, const Rect& rect, KRRCanvas* canvas) const
{
    KRRImageBinary* picture = mListLevel ? mListLevel->bulletImage() : nullptr;
    KRRImageRenderer* renderer = picture ? picture->imageRenderer() : nullptr;
    if (!renderer)
        return;
    const Size natural = renderer->naturalSize();
    if (!(natural.width > 0 && natural.height > 0))
        return;
    const Ref<KRRImage> image = KRRImage::create();
    image->setRenderer(renderer);
    image->setCanvas(canvas);
    image->setShouldAlwaysAntialias(true);
    image->setAutoInvalidates(false);
    const Ref<AffineTransformObject> transform = AffineTransformObject::make(
        AffineTransform::translation(rect.origin.x, rect.origin.y));
    transform->scaleXBy(rect.size.width / natural.width, rect.size.height / natural.height);
    image->setTransform(transform.get());
    image->renderLayeredIntoContext(context);
}

void KRWPListLabel::drawAtPoint(Point point, KRWPContainer*, KRWPLineFragment*, bool blackAndWhite,
                                const KRSStyle* const* styles, unsigned styleCount, KRRCanvas* canvas) const
{
    GraphicsContext* context = GraphicsContext::current();
    if (!context)
        return;
    context->saveGState();
    if (!blackAndWhite) {
        const auto* shadow =
            dynamic_cast<const KRRShadow*>(KRWPResolvePropertyForStyles(styles, styleCount, KRWPShadowProperty()).get());
        if (shadow && shadow->enabled())
            KRWPSetupShadow(shadow, blackAndWhite, 1.0f);
    }
    if (labelType() == Image) {
        const Size natural = naturalImageSize();
        if (natural.width > 0 && natural.height > 0 && mSize.width > 0 && mSize.height > 0) {
            // The picture's top left corner; the typesetter's vertical offset lifts it off the
            // baseline.
            const float x = std::rint(point.x + mLabelIndent);
            const float y = std::rint(point.y - mVOffset);
            drawImage(*context, Rect::makeXYWH(x, y, mSize.width, mSize.height), canvas);
        }
    } else if (labelType() == Text) {
        float x = point.x + mLabelIndent;
        if ((mAlignment == Center || mAlignment == Right) && mSize.width <= mTextIndent)
            x += alignmentAdjustment();
        drawText(*context, x, point.y - (baselineOffset() + mVOffset), blackAndWhite, styles, styleCount);
    }
    context->restoreGState();
}

void KRWPListLabel::drawInRect(const Rect& rect, KRWPContainer*, KRWPLineFragment*, bool blackAndWhite,
                               const KRSStyle* const* styles, unsigned styleCount, KRRCanvas* canvas) const
{
    GraphicsContext* context = GraphicsContext::current();
    if (!context)
        return;
    context->saveGState();
    if (labelType() == Image) {
        drawImage(*context, rect, canvas);
    } else if (labelType() == Text) {
        // The font's descender is negative: the baseline sits that far above the bottom.
        drawText(*context, rect.origin.x, rect.origin.y + rect.size.height - mFontHeightInfo.mDescent, blackAndWhite,
                 styles, styleCount);
    }
    context->restoreGState();
}

bool KRWPListLabel::isEqual(const Object* other) const
{
    if (other == this)
        return true;
    const auto* label = dynamic_cast<const KRWPListLabel*>(other);
    if (!label || typeid(*label) != typeid(*this))
        return false;
    if (label->mListStyle.get() != mListStyle.get() || label->mTopicNumber != mTopicNumber ||
        label->mLevelIndex != mLevelIndex || !(label->mSize == mSize))
        return false;
    const bool sameLevel = label->mListLevel.get() == mListLevel.get() ||
                           (label->mListLevel && mListLevel && label->mListLevel->isEqual(mListLevel.get()));
    const bool sameFont =
        label->mFont.get() == mFont.get() || (label->mFont && mFont && label->mFont->isEqual(mFont.get()));
    return sameLevel && label->mLabelString == mLabelString && sameFont;
}

std::size_t KRWPListLabel::hash() const
{
    return std::size_t(mTopicNumber) ^ (std::size_t(mLevelIndex) << 24) ^ qHash(mLabelString);
}

QString KRWPListLabel::description() const
{
    return QStringLiteral("<KRWPListLabel level %1 number %2 \"%3\">").arg(mLevelIndex).arg(mTopicNumber).arg(mLabelString);
}

#include "KRUConditionalNumberFormat.h"

#include "KRUAssert.h"
#include "KRULog.h"
#include "KRUNumberFormat.h"
#include "KRUPair.h"

#include "Format.h"
#include "MutableArray.h"
#include "Number.h"

#include <QHash>

TV_DEFINE_CLASS(KRUConditionalNumberFormat, Object)

KRUConditionalNumberFormat::KRUConditionalNumberFormat(const Array* conditions, const Array* formats,
                                                       Ref<KRUNumberFormat> defaultFormat, const QString& formatName)
    : mConditions(MutableArray::make(conditions ? conditions->objects() : std::vector<Ref<Object>>())),
      mFormats(MutableArray::make(formats ? formats->objects() : std::vector<Ref<Object>>())),
      mDefaultFormat(std::move(defaultFormat)),
      mFormatName(formatName)
{
    KRU_ASSERT(mConditions->count() == mFormats->count(), "conditions and formats must contain parallel data!");
    KRU_ASSERT(mDefaultFormat, "must supply a default format!");
}

KRUConditionalNumberFormat::~KRUConditionalNumberFormat() = default;

Ref<KRUConditionalNumberFormat> KRUConditionalNumberFormat::create(const Array* conditions, const Array* formats,
                                                                   Ref<KRUNumberFormat> defaultFormat,
                                                                   const QString& formatName)
{
    return Ref<KRUConditionalNumberFormat>::adopt(
        new KRUConditionalNumberFormat(conditions, formats, std::move(defaultFormat), formatName));
}

std::uint8_t KRUConditionalNumberFormat::conditionCount() const
{
    return std::uint8_t(mConditions->count());
}

Ref<KRUPair> KRUConditionalNumberFormat::conditionAtIndex(std::uint8_t index) const
{
    return objectCast<KRUPair>(mConditions->objectAtIndex(index));
}

Ref<KRUNumberFormat> KRUConditionalNumberFormat::formatAtIndex(std::uint8_t index) const
{
    return objectCast<KRUNumberFormat>(mFormats->objectAtIndex(index));
}

KRUNumberFormat* KRUConditionalNumberFormat::p_formatByEvaluatingConditionsWithDouble(double value,
                                                                                      bool* suppressMinusSign) const
{
    const std::size_t count = std::min(mConditions->count(), mFormats->count());
    for (std::size_t i = 0; i < count; ++i) {
        auto* pair = objectCast<KRUPair>(mConditions->objectAtIndex(i).get());
        const Ref<Object> first = pair ? pair->first() : nullptr;
        const Ref<Object> second = pair ? pair->second() : nullptr;
        const auto* typeNumber = objectCast<Number>(first.get());
        const auto* thresholdNumber = objectCast<Number>(second.get());
        const std::int32_t type = typeNumber ? typeNumber->intValue() : 0;
        const double threshold = thresholdNumber ? thresholdNumber->doubleValue() : 0;
        bool holds = false;
        switch (type) {
        case 0:
            holds = value == threshold;
            break;
        case 1:
            holds = value < threshold;
            break;
        case 2:
            holds = value <= threshold;
            break;
        case 3:
            holds = value > threshold;
            break;
        case 4:
            holds = value >= threshold;
            break;
        default:
            KRU_FAIL("Unexpected condition type in conditional number format!");
            continue;
        }
        if (!holds)
            continue;
        auto* format = objectCast<KRUNumberFormat>(mFormats->objectAtIndex(i).get());
        if (!format)
            continue;
        if (suppressMinusSign)
            *suppressMinusSign = value < 0;
        return format;
    }
    if (suppressMinusSign)
        *suppressMinusSign = false;
    return mDefaultFormat.get();
}

QString KRUConditionalNumberFormat::stringFromDouble(double value) const
{
    bool suppress = false;
    KRUNumberFormat* format = p_formatByEvaluatingConditionsWithDouble(value, &suppress);
    return format ? format->stringFromDoubleForceSuppressMinusSign(value, suppress) : QString();
}

QString KRUConditionalNumberFormat::stringFromDoubleMinimumDecimalPlaces(double value, std::uint16_t minimum) const
{
    bool suppress = false;
    KRUNumberFormat* format = p_formatByEvaluatingConditionsWithDouble(value, &suppress);
    return format ? format->stringFromDoubleMinimumDecimalPlacesForceSuppressMinusSign(value, minimum, suppress)
                  : QString();
}

QString KRUConditionalNumberFormat::stringFromDoubleDecimalPlacesMinimumDecimalPlaces(double value,
                                                                                      std::uint16_t places,
                                                                                      std::uint16_t minimum) const
{
    bool suppress = false;
    KRUNumberFormat* format = p_formatByEvaluatingConditionsWithDouble(value, &suppress);
    return format ? format->stringFromDoubleDecimalPlacesMinimumDecimalPlacesForceSuppressMinusSign(value, places,
                                                                                                    minimum, suppress)
                  : QString();
}

QString KRUConditionalNumberFormat::chartLabelStringFromDouble(double value) const
{
    bool suppress = false;
    KRUNumberFormat* format = p_formatByEvaluatingConditionsWithDouble(value, &suppress);
    return format ? format->chartLabelStringFromDoubleForceSuppressMinusSign(value, suppress) : QString();
}

bool KRUConditionalNumberFormat::requiresParensToBeReplacedWithSpacesForDouble(double value) const
{
    KRUNumberFormat* format = p_formatByEvaluatingConditionsWithDouble(value, nullptr);
    return format && format->requiresParensToBeReplacedWithSpacesForDouble(value);
}

bool KRUConditionalNumberFormat::usesTextFormatForValue(double value) const
{
    KRUNumberFormat* format = p_formatByEvaluatingConditionsWithDouble(value, nullptr);
    return format && format->usesTextFormatForValue(value);
}

// Without a default format (already reported) the answers are the neutral ones.
std::int32_t KRUConditionalNumberFormat::valueType() const
{
    return mDefaultFormat ? mDefaultFormat->valueType() : 0;
}

std::uint16_t KRUConditionalNumberFormat::decimalPlaces() const
{
    return mDefaultFormat ? mDefaultFormat->decimalPlaces() : 0;
}

bool KRUConditionalNumberFormat::hasValidDecimalPlaces() const
{
    return mDefaultFormat && mDefaultFormat->hasValidDecimalPlaces();
}

QString KRUConditionalNumberFormat::suffixString() const
{
    return mDefaultFormat ? mDefaultFormat->suffixString() : QString();
}

QString KRUConditionalNumberFormat::formatString() const
{
    return mDefaultFormat ? mDefaultFormat->formatString() : QString();
}

QString KRUConditionalNumberFormat::currencyCode() const
{
    return mDefaultFormat ? mDefaultFormat->currencyCode() : QString();
}

std::int32_t KRUConditionalNumberFormat::negativeStyle() const
{
    return mDefaultFormat ? mDefaultFormat->negativeStyle() : 0;
}

bool KRUConditionalNumberFormat::showThousandsSeparator() const
{
    return mDefaultFormat && mDefaultFormat->showThousandsSeparator();
}

std::int32_t KRUConditionalNumberFormat::fractionAccuracy() const
{
    return mDefaultFormat ? mDefaultFormat->fractionAccuracy() : 0;
}

bool KRUConditionalNumberFormat::usesAccountingStyle() const
{
    return mDefaultFormat && mDefaultFormat->usesAccountingStyle();
}

double KRUConditionalNumberFormat::scaleFactor() const
{
    return mDefaultFormat ? mDefaultFormat->scaleFactor() : 0;
}

std::uint8_t KRUConditionalNumberFormat::base() const
{
    return mDefaultFormat ? mDefaultFormat->base() : 0;
}

std::uint16_t KRUConditionalNumberFormat::basePlaces() const
{
    return mDefaultFormat ? mDefaultFormat->basePlaces() : 0;
}

bool KRUConditionalNumberFormat::baseUseMinusSign() const
{
    return mDefaultFormat && mDefaultFormat->baseUseMinusSign();
}

bool KRUConditionalNumberFormat::usesTabs() const
{
    return mDefaultFormat && mDefaultFormat->usesTabs();
}

bool KRUConditionalNumberFormat::customFormatShouldAutoInsertPercentSymbol() const
{
    return mDefaultFormat && mDefaultFormat->customFormatShouldAutoInsertPercentSymbol();
}

QString KRUConditionalNumberFormat::stringFromString(const QString& text) const
{
    return mDefaultFormat ? mDefaultFormat->stringFromString(text) : QString();
}

QStringList KRUConditionalNumberFormat::customNumberFormatTokens() const
{
    KRULog(1, "Asked conditional number format for custom format tokens! Returning the tokens of the default format!");
    return mDefaultFormat ? mDefaultFormat->customNumberFormatTokens() : QStringList();
}

bool KRUConditionalNumberFormat::canFormatText() const
{
    for (const Ref<Object>& object : *mFormats) {
        if (auto* format = objectCast<KRUNumberFormat>(object.get()); format && format->isTextFormat())
            return true;
    }
    return mDefaultFormat && mDefaultFormat->isTextFormat();
}

Ref<KRUNumberFormatting> KRUConditionalNumberFormat::numberFormatBySettingValueType(std::int32_t valueType) const
{
    return mDefaultFormat ? mDefaultFormat->numberFormatBySettingValueType(valueType) : nullptr;
}

Ref<KRUNumberFormatting> KRUConditionalNumberFormat::unchangedCopy() const
{
    return objectCast<KRUNumberFormatting>(copy());
}

Ref<KRUNumberFormatting> KRUConditionalNumberFormat::numberFormatBySettingDecimalPlaces(std::uint16_t) const
{
    return unchangedCopy();
}

Ref<KRUNumberFormatting> KRUConditionalNumberFormat::numberFormatBySettingDecimalPlacesAndNegativeStyle(
    std::uint16_t, std::int32_t) const
{
    return unchangedCopy();
}

Ref<KRUNumberFormatting> KRUConditionalNumberFormat::numberFormatBySettingNegativeStyle(std::int32_t) const
{
    return unchangedCopy();
}

Ref<KRUNumberFormatting> KRUConditionalNumberFormat::numberFormatBySettingCurrencyCode(const QString&) const
{
    return unchangedCopy();
}

Ref<KRUNumberFormatting> KRUConditionalNumberFormat::numberFormatBySettingShowThousandsSeparator(bool) const
{
    return unchangedCopy();
}

Ref<KRUNumberFormatting> KRUConditionalNumberFormat::numberFormatBySettingFractionAccuracy(std::int32_t) const
{
    return unchangedCopy();
}

Ref<KRUNumberFormatting> KRUConditionalNumberFormat::numberFormatBySettingUseAccountingStyle(bool) const
{
    return unchangedCopy();
}

Ref<KRUNumberFormatting> KRUConditionalNumberFormat::numberFormatBySettingSuffixString(const QString&) const
{
    return unchangedCopy();
}

Ref<KRUNumberFormatting> KRUConditionalNumberFormat::numberFormatByIncrementingDecimalPlaces(std::int16_t) const
{
    return unchangedCopy();
}

bool KRUConditionalNumberFormat::isEqual(const Object* other) const
{
    if (other == this)
        return true;
    const auto* o = dynamic_cast<const KRUConditionalNumberFormat*>(other);
    if (!o)
        return false;
    return mConditions->isEqual(o->mConditions.get()) && mFormats->isEqual(o->mFormats.get()) &&
           objectsEqual(mDefaultFormat.get(), o->mDefaultFormat.get()) && mFormatName.isNull() == o->mFormatName.isNull() &&
           mFormatName == o->mFormatName;
}

std::size_t KRUConditionalNumberFormat::hash() const
{
    return mFormats->hash() + mConditions->hash() + (mDefaultFormat ? mDefaultFormat->hash() : 0) + qHash(mFormatName);
}

QString KRUConditionalNumberFormat::description() const
{
    return formatted("KRUConditionalNumberFormat[%p]: %@", static_cast<const void*>(this), Object::description());
}

Ref<Object> KRUConditionalNumberFormat::copy() const
{
    return Ref<Object>(create(mConditions.get(), mFormats.get(), mDefaultFormat, mFormatName));
}

#pragma once

#include "KRUDataFormat.h"
#include "Object.h"

#include <QString>
#include <QStringList>

#include <cstdint>

/// What number formats and conditional number formats both answer, so that callers use either
/// without telling them apart. Formats are immutable apart from their name (and two flags of a
/// plain number format): every numberFormatBy… operation answers a new format.
class KRUNumberFormatting : public Object, public KRUDataFormat {
public:
    virtual std::int32_t valueType() const = 0;
    /// 0 when the format shows each value's own decimal places.
    virtual std::uint16_t decimalPlaces() const = 0;
    virtual bool hasValidDecimalPlaces() const = 0;
    virtual QString suffixString() const = 0;
    virtual QString formatString() const = 0;
    virtual QString currencyCode() const = 0;
    virtual std::int32_t negativeStyle() const = 0;
    virtual bool showThousandsSeparator() const = 0;
    virtual std::int32_t fractionAccuracy() const = 0;
    virtual bool usesAccountingStyle() const = 0;
    virtual double scaleFactor() const = 0;
    virtual std::uint8_t base() const = 0;
    virtual std::uint16_t basePlaces() const = 0;
    virtual bool baseUseMinusSign() const = 0;
    virtual bool isCustom() const = 0;
    virtual bool isTextFormat() const = 0;
    virtual bool canFormatText() const = 0;
    virtual bool usesTextFormatForValue(double value) const = 0;
    /// Whether a table cell must lay the text out with tabs (flexible spaces, accounting currency).
    virtual bool usesTabs() const = 0;
    /// Whether a positive value must leave room for the parentheses of negative ones.
    virtual bool requiresParensToBeReplacedWithSpacesForDouble(double value) const = 0;
    virtual bool customFormatShouldAutoInsertPercentSymbol() const = 0;
    /// The tokens that show a custom format in a token field; empty for a standard format.
    virtual QStringList customNumberFormatTokens() const = 0;

    virtual QString stringFromDouble(double value) const = 0;
    virtual QString stringFromDoubleMinimumDecimalPlaces(double value, std::uint16_t minimumDecimalPlaces) const = 0;
    virtual QString stringFromDoubleDecimalPlacesMinimumDecimalPlaces(double value, std::uint16_t decimalPlaces,
                                                                      std::uint16_t minimumDecimalPlaces) const = 0;
    virtual QString chartLabelStringFromDouble(double value) const = 0;
    /// The entered text shown through a text format.
    virtual QString stringFromString(const QString& text) const = 0;

    virtual Ref<KRUNumberFormatting> numberFormatBySettingValueType(std::int32_t valueType) const = 0;
    virtual Ref<KRUNumberFormatting> numberFormatBySettingDecimalPlaces(std::uint16_t decimalPlaces) const = 0;
    virtual Ref<KRUNumberFormatting> numberFormatBySettingDecimalPlacesAndNegativeStyle(std::uint16_t decimalPlaces,
                                                                                        std::int32_t negativeStyle) const = 0;
    virtual Ref<KRUNumberFormatting> numberFormatBySettingNegativeStyle(std::int32_t negativeStyle) const = 0;
    virtual Ref<KRUNumberFormatting> numberFormatBySettingCurrencyCode(const QString& currencyCode) const = 0;
    virtual Ref<KRUNumberFormatting> numberFormatBySettingShowThousandsSeparator(bool show) const = 0;
    virtual Ref<KRUNumberFormatting> numberFormatBySettingFractionAccuracy(std::int32_t fractionAccuracy) const = 0;
    virtual Ref<KRUNumberFormatting> numberFormatBySettingUseAccountingStyle(bool useAccountingStyle) const = 0;
    virtual Ref<KRUNumberFormatting> numberFormatBySettingSuffixString(const QString& suffix) const = 0;
    virtual Ref<KRUNumberFormatting> numberFormatByIncrementingDecimalPlaces(std::int16_t step) const = 0;

    /// Looser than equality: the same value type and the fields that type shows.
    virtual bool isEquivalent(const KRUNumberFormatting* other) const = 0;

protected:
    ~KRUNumberFormatting() override = default;
};

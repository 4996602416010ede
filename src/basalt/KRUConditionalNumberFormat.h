#pragma once

#include "KRUNumberFormatting.h"

#include <QString>

#include <cstdint>

class Array;
class KRUNumberFormat;
class KRUPair;
class MutableArray;

/// Chooses one of several number formats for each value by comparing the value with thresholds:
/// conditions tried in order, each with its format, and a default format for values that meet
/// none. What describes "the" format comes from the default format.
///
/// A condition is a KRUPair of a Number holding the type and a Number holding the threshold; the
/// types are 0 equal, 1 less, 2 less or equal, 3 greater, 4 greater or equal. A negative value shown
/// through a condition's format carries no minus sign: the condition already tells it apart.
class KRUConditionalNumberFormat : public KRUNumberFormatting {
    TV_OBJECT(KRUConditionalNumberFormat)
public:
    /// Copies both arrays; reports arrays of different lengths and a missing default format.
    static Ref<KRUConditionalNumberFormat> create(const Array* conditions, const Array* formats,
                                                  Ref<KRUNumberFormat> defaultFormat, const QString& formatName);

    std::uint8_t conditionCount() const;
    Ref<KRUPair> conditionAtIndex(std::uint8_t index) const;
    Ref<KRUNumberFormat> formatAtIndex(std::uint8_t index) const;
    KRUNumberFormat* defaultFormat() const { return mDefaultFormat.get(); }
    QString formatName() const override { return mFormatName; }
    void setFormatName(const QString& name) override { mFormatName = name; }

    QString stringFromDouble(double value) const override;
    QString stringFromDoubleMinimumDecimalPlaces(double value, std::uint16_t minimumDecimalPlaces) const override;
    QString stringFromDoubleDecimalPlacesMinimumDecimalPlaces(double value, std::uint16_t decimalPlaces,
                                                              std::uint16_t minimumDecimalPlaces) const override;
    QString chartLabelStringFromDouble(double value) const override;
    bool requiresParensToBeReplacedWithSpacesForDouble(double value) const override;
    bool usesTextFormatForValue(double value) const override;

    std::int32_t valueType() const override;
    std::uint16_t decimalPlaces() const override;
    bool hasValidDecimalPlaces() const override;
    QString suffixString() const override;
    QString formatString() const override;
    QString currencyCode() const override;
    std::int32_t negativeStyle() const override;
    bool showThousandsSeparator() const override;
    std::int32_t fractionAccuracy() const override;
    bool usesAccountingStyle() const override;
    double scaleFactor() const override;
    std::uint8_t base() const override;
    std::uint16_t basePlaces() const override;
    bool baseUseMinusSign() const override;
    bool usesTabs() const override;
    bool customFormatShouldAutoInsertPercentSymbol() const override;
    QString stringFromString(const QString& text) const override;
    /// The default format's tokens (logged: a conditional format has no tokens of its own).
    QStringList customNumberFormatTokens() const override;

    bool isCustom() const override { return true; }
    bool isTextFormat() const override { return false; }
    bool canFormatText() const override;

    /// The default format's, so the answer is a plain number format.
    Ref<KRUNumberFormatting> numberFormatBySettingValueType(std::int32_t valueType) const override;
    // The other derived formats are unchanged copies.
    Ref<KRUNumberFormatting> numberFormatBySettingDecimalPlaces(std::uint16_t decimalPlaces) const override;
    Ref<KRUNumberFormatting> numberFormatBySettingDecimalPlacesAndNegativeStyle(std::uint16_t decimalPlaces,
                                                                                std::int32_t negativeStyle) const override;
    Ref<KRUNumberFormatting> numberFormatBySettingNegativeStyle(std::int32_t negativeStyle) const override;
    Ref<KRUNumberFormatting> numberFormatBySettingCurrencyCode(const QString& currencyCode) const override;
    Ref<KRUNumberFormatting> numberFormatBySettingShowThousandsSeparator(bool show) const override;
    Ref<KRUNumberFormatting> numberFormatBySettingFractionAccuracy(std::int32_t fractionAccuracy) const override;
    Ref<KRUNumberFormatting> numberFormatBySettingUseAccountingStyle(bool useAccountingStyle) const override;
    Ref<KRUNumberFormatting> numberFormatBySettingSuffixString(const QString& suffix) const override;
    Ref<KRUNumberFormatting> numberFormatByIncrementingDecimalPlaces(std::int16_t step) const override;

    bool isEqual(const Object* other) const override;
    bool isEquivalent(const KRUNumberFormatting* other) const override { return isEqual(other); }
    std::size_t hash() const override;
    QString description() const override;
    Ref<Object> copy() const override;

    /// The format the value is written with: the first condition that holds chooses, else the
    /// default. `*suppressMinusSign` tells whether the minus sign is to be left out.
    KRUNumberFormat* p_formatByEvaluatingConditionsWithDouble(double value, bool* suppressMinusSign) const;

protected:
    KRUConditionalNumberFormat(const Array* conditions, const Array* formats, Ref<KRUNumberFormat> defaultFormat,
                               const QString& formatName);
    ~KRUConditionalNumberFormat() override;

private:
    Ref<KRUNumberFormatting> unchangedCopy() const;

    Ref<MutableArray> mConditions;
    Ref<MutableArray> mFormats;
    Ref<KRUNumberFormat> mDefaultFormat;
    QString mFormatName;
};

#pragma once

#include "KRUNumberFormatting.h"

#include "IndexSet.h"

#include <QString>
#include <QStringList>

#include <cstdint>

/// Decimal places that are not fixed: each value shows its own.
constexpr std::uint16_t kKRUNumberFormatInvalidDecimalPlaces = 65535;
constexpr std::uint16_t kKRUNumberFormatUserMaxNumberOfDecimalPlaces = 30;
constexpr std::uint16_t kKRUNumberFormatUserMaxNumberOfBaseDigits = 32;
constexpr std::uint16_t kKRUNumberFormatUserMaxBaseValue = 36;
constexpr std::uint16_t kKRUNumberFormatUserMaxNumberOfBasePlaces = 32;

/// How a number is shown: as a decimal, currency, percentage, scientific, fraction or base-n
/// value with decimal places, a currency, a negative style and grouping, or as a custom pattern
/// built from tokens. Immutable apart from the name and the two flags
/// `useScientificFormattingAutomatically` and `ignoreDecimalPlacesForZeroValue`.
class KRUNumberFormat : public KRUNumberFormatting {
    TV_OBJECT(KRUNumberFormat)
public:
    /// Every field a format is made from, with the defaults of a plain decimal format.
    struct Definition {
        std::int32_t valueType = 0;
        QString formatString; ///< null: the locale's pattern for the value type
        std::uint16_t decimalPlaces = 2;
        QString currencyCode; ///< null: the current locale's
        bool useAccountingStyle = false;
        std::int32_t negativeStyle = 0;
        bool showThousandsSeparator = true;
        std::int32_t fractionAccuracy = -1;
        QString suffixString;
        double scaleFactor = 1.0;
        std::uint16_t base = 10;
        std::uint16_t basePlaces = 0;
        bool baseUseMinusSign = true;
        bool isCustom = false;
        QStringList interstitialStrings;
        Ref<IndexSet> interstitialStringInsertionIndexes;
        std::uint16_t indexFromRightOfLastDigitPlaceholder = 0;
        std::uint8_t minimumIntegerWidth = 0;
        std::uint8_t decimalWidth = 0;
        std::uint8_t numberOfNonSpaceIntegerPlaceholderDigits = 0;
        std::uint8_t numberOfNonSpaceDecimalPlaceholderDigits = 0;
        bool isTextFormat = false;
        QString formatName;
    };

    /// A decimal format with two places, grouping and the minus sign.
    static Ref<KRUNumberFormat> create();
    static Ref<KRUNumberFormat> create(std::int32_t valueType, const QString& formatString, std::uint16_t decimalPlaces,
                                       const QString& currencyCode, bool useAccountingStyle, std::int32_t negativeStyle,
                                       bool showThousandsSeparator, std::int32_t fractionAccuracy);
    static Ref<KRUNumberFormat> create(std::int32_t valueType, const QString& formatString, std::uint16_t decimalPlaces,
                                       const QString& currencyCode, bool useAccountingStyle, std::int32_t negativeStyle,
                                       bool showThousandsSeparator, std::int32_t fractionAccuracy, std::uint16_t base,
                                       std::uint16_t basePlaces, bool baseUseMinusSign);
    /// With a scale, the custom flag and a name: no suffix, base 10, no custom fields.
    static Ref<KRUNumberFormat> create(std::int32_t valueType, const QString& formatString, std::uint16_t decimalPlaces,
                                       const QString& currencyCode, bool useAccountingStyle, std::int32_t negativeStyle,
                                       bool showThousandsSeparator, std::int32_t fractionAccuracy, double scaleFactor,
                                       bool isCustom, const QString& formatName);
    /// Every field but those of token formats (no interstitial texts, zero widths and counts, not
    /// a text format); the derived formats are made this way.
    static Ref<KRUNumberFormat> create(std::int32_t valueType, const QString& formatString, std::uint16_t decimalPlaces,
                                       const QString& currencyCode, bool useAccountingStyle, std::int32_t negativeStyle,
                                       bool showThousandsSeparator, std::int32_t fractionAccuracy,
                                       const QString& suffixString, double scaleFactor, std::uint16_t base,
                                       std::uint16_t basePlaces, bool baseUseMinusSign, bool isCustom,
                                       const QString& formatName);
    static Ref<KRUNumberFormat> createCustomFormat(
        const QString& formatString, const QString& currencyCode, bool showThousandsSeparator,
        std::int32_t fractionAccuracy, double scaleFactor, const QStringList& interstitialStrings,
        Ref<IndexSet> interstitialStringInsertionIndexes, std::uint16_t indexFromRightOfLastDigitPlaceholder,
        std::uint8_t minimumIntegerWidth, std::uint8_t decimalWidth,
        std::uint8_t numberOfNonSpaceIntegerPlaceholderDigits, std::uint8_t numberOfNonSpaceDecimalPlaceholderDigits,
        bool isTextFormat, const QString& formatName);
    /// The designated way: every field given.
    static Ref<KRUNumberFormat> create(const Definition& definition);

    std::int32_t valueType() const override { return mValueType; }
    QString formatString() const override { return mFormatString; }
    std::uint16_t decimalPlaces() const override;
    bool hasValidDecimalPlaces() const override { return mDecimalPlaces != kKRUNumberFormatInvalidDecimalPlaces; }
    QString currencyCode() const override { return mCurrencyCode; }
    bool usesAccountingStyle() const override { return mUseAccountingStyle; }
    std::int32_t negativeStyle() const override { return mNegativeStyle; }
    bool showThousandsSeparator() const override { return mShowThousandsSeparator; }
    std::int32_t fractionAccuracy() const override { return mFractionAccuracy; }
    QString suffixString() const override { return mSuffixString; }
    double scaleFactor() const override { return mScaleFactor; }
    std::uint8_t base() const override { return mBase; }
    std::uint16_t basePlaces() const override { return mBasePlaces; }
    bool baseUseMinusSign() const override { return mBaseUseMinusSign; }
    bool isCustom() const override { return mIsCustom; }
    bool isTextFormat() const override { return mIsTextFormat; }
    bool canFormatText() const override { return mIsTextFormat; }
    bool usesTextFormatForValue(double) const override { return mIsTextFormat; }
    bool formatStringRequiresSuppressionOfMinusSign() const { return mFormatStringRequiresSuppressionOfMinusSign; }
    const QStringList& interstitialStrings() const { return mInterstitialStrings; }
    IndexSet* interstitialStringInsertionIndexes() const { return mInterstitialStringInsertionIndexes.get(); }
    std::uint16_t indexFromRightOfLastDigitPlaceholder() const { return mIndexFromRightOfLastDigitPlaceholder; }
    std::uint8_t minimumIntegerWidth() const { return mMinimumIntegerWidth; }
    std::uint8_t decimalWidth() const { return mDecimalWidth; }
    std::uint8_t numberOfNonSpaceIntegerPlaceholderDigits() const { return mNumberOfNonSpaceIntegerPlaceholderDigits; }
    std::uint8_t numberOfNonSpaceDecimalPlaceholderDigits() const { return mNumberOfNonSpaceDecimalPlaceholderDigits; }

    QString formatName() const override { return mFormatName; }
    void setFormatName(const QString& name) override { mFormatName = name; }
    bool useScientificFormattingAutomatically() const { return mUseScientificFormattingAutomatically; }
    void setUseScientificFormattingAutomatically(bool on) { mUseScientificFormattingAutomatically = on; }
    bool ignoreDecimalPlacesForZeroValue() const { return mIgnoreDecimalPlacesForZeroValue; }
    void setIgnoreDecimalPlacesForZeroValue(bool on) { mIgnoreDecimalPlacesForZeroValue = on; }

    // Writing text.
    QString stringFromDouble(double value) const override;
    QString stringFromDoubleForceSuppressMinusSign(double value, bool suppressMinusSign) const;
    QString stringFromDoubleMinimumDecimalPlaces(double value, std::uint16_t minimumDecimalPlaces) const override;
    QString stringFromDoubleMinimumDecimalPlacesForceSuppressMinusSign(double value, std::uint16_t minimumDecimalPlaces,
                                                                       bool suppressMinusSign) const;
    QString stringFromDoubleDecimalPlacesMinimumDecimalPlaces(double value, std::uint16_t decimalPlaces,
                                                              std::uint16_t minimumDecimalPlaces) const override;
    /// The core every other writer goes through.
    QString stringFromDoubleDecimalPlacesMinimumDecimalPlacesForceSuppressMinusSign(double value,
                                                                                    std::uint16_t decimalPlaces,
                                                                                    std::uint16_t minimumDecimalPlaces,
                                                                                    bool suppressMinusSign) const;
    QString chartLabelStringFromDouble(double value) const override;
    QString chartLabelStringFromDoubleForceSuppressMinusSign(double value, bool suppressMinusSign) const;
    QString stringFromString(const QString& text) const override;
    bool usesTabs() const override;
    bool requiresParensToBeReplacedWithSpacesForDouble(double value) const override;

    /// The whole part and the fraction nearest the value for the fraction accuracy ("2 1/2").
    QString fractionStringFromDouble(double value) const;
    /// The value in the format's base; null when it cannot be written.
    QString baseStringFromDouble(double value) const;

    QStringList customNumberFormatTokens() const override;
    bool customFormatShouldAutoInsertPercentSymbol() const override;

    Ref<KRUNumberFormatting> numberFormatBySettingValueType(std::int32_t valueType) const override;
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
    Ref<KRUNumberFormatting> numberFormatBySettingBase(std::uint16_t base) const;
    Ref<KRUNumberFormatting> numberFormatBySettingBasePlaces(std::uint16_t basePlaces) const;
    Ref<KRUNumberFormatting> numberFormatBySettingBaseRepresentNegativeWithMinus(bool useMinusSign) const;

    bool isEqual(const Object* other) const override;
    std::size_t hash() const override;
    bool isEquivalent(const KRUNumberFormatting* other) const override;
    QString description() const override;
    /// A new format made from every field; its two flags start false again.
    Ref<Object> copy() const override;

protected:
    explicit KRUNumberFormat(const Definition& definition);
    ~KRUNumberFormat() override = default;

private:
    /// The fields of this format as a definition, for the derived formats (no custom fields).
    Definition derivedDefinition() const;
    Ref<KRUNumberFormatting> derived(const Definition& definition) const;
    QString writeStandard(double value, std::uint16_t decimalPlaces, std::uint16_t minimumDecimalPlaces,
                          bool suppressMinusSign) const;
    QString writeComposite(double value, std::uint16_t decimalPlaces, std::uint16_t minimumDecimalPlaces,
                           bool suppressMinusSign) const;

    std::int32_t mValueType = 0;
    QString mFormatString;
    std::uint16_t mDecimalPlaces = 2;
    QString mCurrencyCode;
    bool mUseAccountingStyle = false;
    std::int32_t mNegativeStyle = 0;
    bool mShowThousandsSeparator = true;
    std::int32_t mFractionAccuracy = -1;
    bool mFormatStringRequiresSuppressionOfMinusSign = false;
    bool mUseScientificFormattingAutomatically = false;
    bool mIgnoreDecimalPlacesForZeroValue = false;
    QString mSuffixString;
    std::uint8_t mBase = 10;
    std::uint16_t mBasePlaces = 0;
    bool mBaseUseMinusSign = true;
    bool mIsCustom = false;
    double mScaleFactor = 1.0;
    bool mFormatStringContainsTabCharacter = false;
    bool mFormatContainsSpecialTokens = false;
    bool mFormatContainsIntegerToken = false;
    std::uint8_t mNumberOfHashDecimalPlaceholders = 0;
    std::uint8_t mTotalNumberOfDecimalPlaceholdersInFormat = 0;
    bool mRequiresFractionReplacement = false;
    QStringList mInterstitialStrings;
    Ref<IndexSet> mInterstitialStringInsertionIndexes;
    std::uint16_t mIndexFromRightOfLastDigitPlaceholder = 0;
    bool mIsTextFormat = false;
    std::uint8_t mMinimumIntegerWidth = 0;
    std::uint8_t mDecimalWidth = 0;
    std::uint8_t mNumberOfNonSpaceIntegerPlaceholderDigits = 0;
    std::uint8_t mNumberOfNonSpaceDecimalPlaceholderDigits = 0;
    QString mFormatName;
};

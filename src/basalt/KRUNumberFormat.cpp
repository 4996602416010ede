#include "KRUNumberFormat.h"

#include "KRUAssert.h"
#include "KRUCustomNumberFormatAdditions.h"
#include "KRULog.h"
#include "KRUNumberFormatter.h"

#include "Format.h"

#include <QHash>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <numeric>

TV_DEFINE_CLASS(KRUNumberFormat, Object)

namespace {

const QChar kFractionCharacter(KRUCustomNumberFormatFractionReplacementCharacter);
const QChar kTextCharacter(KRUCustomNumberFormatTextReplacementCharacter);
const QChar kCurrencySign(0x00A4);

bool sameText(const QString& a, const QString& b)
{
    return a.isNull() == b.isNull() && a == b;
}

const char* yesNo(bool flag)
{
    return flag ? "YES" : "NO";
}

bool isSpaceCharacter(QChar ch)
{
    switch (ch.unicode()) {
    case KRUCustomNumberFormatSpaceNarrowCharacter:
    case KRUCustomNumberFormatSpaceNormalCharacter:
    case KRUCustomNumberFormatSpaceWideCharacter:
    case KRUCustomNumberFormatSpaceFlexibleCharacter:
        return true;
    default:
        return false;
    }
}

QChar scaleCharacterForFactor(double factor)
{
    if (factor == 100.0)
        return QLatin1Char('%');
    if (factor == 0.01)
        return QLatin1Char('C');
    if (factor == 0.001)
        return QLatin1Char('K');
    if (factor == 1e-06)
        return QLatin1Char('M');
    if (factor == 1e-09)
        return QLatin1Char('B');
    if (factor == 1e-12)
        return QLatin1Char('T');
    return QChar(0);
}

std::int32_t gcd(std::int32_t a, std::int32_t b)
{
    while (b != 0) {
        const std::int32_t t = a % b;
        a = b;
        b = t;
    }
    return a;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Creation

KRUNumberFormat::KRUNumberFormat(const Definition& definition)
{
    mValueType = definition.valueType;
    if (!definition.isCustom) {
        std::int32_t style = definition.negativeStyle;
        if (definition.valueType == 3)
            style = 0;
        else if (definition.valueType == 1 && definition.useAccountingStyle)
            style = 2;
        if (definition.formatString.isNull())
            mFormatString = KRUNumberFormatter::defaultFormatStringForValueType(definition.valueType, style);
        else
            mFormatString = KRUNumberFormatter::formatStringTransformedForNegativeStyle(definition.formatString, style);
        mFormatStringRequiresSuppressionOfMinusSign = definition.negativeStyle == 1;
    } else {
        KRU_ASSERT(!definition.formatString.isNull(), "Passed a nil format string while creating a custom format!");
        mFormatString = definition.formatString;
        mFormatStringContainsTabCharacter = mFormatString.contains(QChar(KRUCustomNumberFormatSpaceFlexibleCharacter));
        mRequiresFractionReplacement = mFormatString.contains(kFractionCharacter);
    }
    mCurrencyCode = definition.currencyCode.isEmpty() ? KRUNumberFormatter::currentLocaleCurrencyCode()
                                                      : definition.currencyCode;
    mDecimalPlaces = definition.decimalPlaces;
    mUseAccountingStyle = definition.useAccountingStyle;
    mNegativeStyle = definition.negativeStyle;
    mShowThousandsSeparator = definition.showThousandsSeparator;
    mFractionAccuracy = definition.fractionAccuracy;
    mSuffixString = definition.suffixString;
    mScaleFactor = definition.scaleFactor;
    mBase = std::uint8_t(definition.base);
    mBasePlaces = definition.basePlaces;
    mBaseUseMinusSign = definition.baseUseMinusSign;
    mIsCustom = definition.isCustom;
    mInterstitialStrings = definition.interstitialStrings;
    mInterstitialStringInsertionIndexes = definition.interstitialStringInsertionIndexes;
    mIndexFromRightOfLastDigitPlaceholder = definition.indexFromRightOfLastDigitPlaceholder;
    mMinimumIntegerWidth = definition.minimumIntegerWidth;
    mDecimalWidth = definition.decimalWidth;
    mNumberOfNonSpaceIntegerPlaceholderDigits = definition.numberOfNonSpaceIntegerPlaceholderDigits;
    mNumberOfNonSpaceDecimalPlaceholderDigits = definition.numberOfNonSpaceDecimalPlaceholderDigits;
    mIsTextFormat = definition.isTextFormat;
    mFormatName = definition.formatName;

    if (!mIsCustom)
        return;
    const QStringList tokens = customNumberFormatTokens();
    if (tokens.isEmpty() || (tokens.size() == 1 && !KRUIsSpecialCustomNumberFormatToken(tokens.first())))
        return;
    mFormatContainsSpecialTokens = true;
    for (const QString& token : tokens) {
        if (KRUIsSpecialCustomNumberFormatTokenOfType(token, KRUCustomNumberFormatTokenTypeInteger)) {
            mFormatContainsIntegerToken = true;
        } else if (KRUIsSpecialCustomNumberFormatTokenOfType(token, KRUCustomNumberFormatTokenTypeDecimal)) {
            const int digits = KRUNumberOfDigitsInCustomNumberFormatDecimalToken(token);
            mTotalNumberOfDecimalPlaceholdersInFormat = std::uint8_t(mTotalNumberOfDecimalPlaceholdersInFormat + digits);
            if (KRUDigitPlaceholderStringInDigitToken(token.mid(2)) == QLatin1String("#"))
                mNumberOfHashDecimalPlaceholders = std::uint8_t(digits);
        }
    }
}

Ref<KRUNumberFormat> KRUNumberFormat::create(const Definition& definition)
{
    return Ref<KRUNumberFormat>::adopt(new KRUNumberFormat(definition));
}

Ref<KRUNumberFormat> KRUNumberFormat::create()
{
    return create(Definition());
}

Ref<KRUNumberFormat> KRUNumberFormat::create(std::int32_t valueType, const QString& formatString,
                                             std::uint16_t decimalPlaces, const QString& currencyCode,
                                             bool useAccountingStyle, std::int32_t negativeStyle,
                                             bool showThousandsSeparator, std::int32_t fractionAccuracy)
{
    return create(valueType, formatString, decimalPlaces, currencyCode, useAccountingStyle, negativeStyle,
                  showThousandsSeparator, fractionAccuracy, 10, 0, true);
}

Ref<KRUNumberFormat> KRUNumberFormat::create(std::int32_t valueType, const QString& formatString,
                                             std::uint16_t decimalPlaces, const QString& currencyCode,
                                             bool useAccountingStyle, std::int32_t negativeStyle,
                                             bool showThousandsSeparator, std::int32_t fractionAccuracy,
                                             std::uint16_t base, std::uint16_t basePlaces, bool baseUseMinusSign)
{
    Definition d;
    d.valueType = valueType;
    d.formatString = formatString;
    d.decimalPlaces = decimalPlaces;
    d.currencyCode = currencyCode;
    d.useAccountingStyle = useAccountingStyle;
    d.negativeStyle = negativeStyle;
    d.showThousandsSeparator = showThousandsSeparator;
    d.fractionAccuracy = fractionAccuracy;
    d.base = base;
    d.basePlaces = basePlaces;
    d.baseUseMinusSign = baseUseMinusSign;
    return create(d);
}

Ref<KRUNumberFormat> KRUNumberFormat::create(std::int32_t valueType, const QString& formatString,
                                             std::uint16_t decimalPlaces, const QString& currencyCode,
                                             bool useAccountingStyle, std::int32_t negativeStyle,
                                             bool showThousandsSeparator, std::int32_t fractionAccuracy,
                                             double scaleFactor, bool isCustom, const QString& formatName)
{
    return create(valueType, formatString, decimalPlaces, currencyCode, useAccountingStyle, negativeStyle,
                  showThousandsSeparator, fractionAccuracy, QString(), scaleFactor, 10, 0, true, isCustom, formatName);
}

Ref<KRUNumberFormat> KRUNumberFormat::create(std::int32_t valueType, const QString& formatString,
                                             std::uint16_t decimalPlaces, const QString& currencyCode,
                                             bool useAccountingStyle, std::int32_t negativeStyle,
                                             bool showThousandsSeparator, std::int32_t fractionAccuracy,
                                             const QString& suffixString, double scaleFactor, std::uint16_t base,
                                             std::uint16_t basePlaces, bool baseUseMinusSign, bool isCustom,
                                             const QString& formatName)
{
    Definition d;
    d.valueType = valueType;
    d.formatString = formatString;
    d.decimalPlaces = decimalPlaces;
    d.currencyCode = currencyCode;
    d.useAccountingStyle = useAccountingStyle;
    d.negativeStyle = negativeStyle;
    d.showThousandsSeparator = showThousandsSeparator;
    d.fractionAccuracy = fractionAccuracy;
    d.suffixString = suffixString;
    d.scaleFactor = scaleFactor;
    d.base = base;
    d.basePlaces = basePlaces;
    d.baseUseMinusSign = baseUseMinusSign;
    d.isCustom = isCustom;
    d.formatName = formatName;
    return create(d);
}

Ref<KRUNumberFormat> KRUNumberFormat::createCustomFormat(
    const QString& formatString, const QString& currencyCode, bool showThousandsSeparator,
    std::int32_t fractionAccuracy, double scaleFactor, const QStringList& interstitialStrings,
    Ref<IndexSet> interstitialStringInsertionIndexes, std::uint16_t indexFromRightOfLastDigitPlaceholder,
    std::uint8_t minimumIntegerWidth, std::uint8_t decimalWidth, std::uint8_t numberOfNonSpaceIntegerPlaceholderDigits,
    std::uint8_t numberOfNonSpaceDecimalPlaceholderDigits, bool isTextFormat, const QString& formatName)
{
    Definition d;
    d.formatString = formatString;
    d.decimalPlaces = 0;
    d.currencyCode = currencyCode;
    d.showThousandsSeparator = showThousandsSeparator;
    d.fractionAccuracy = fractionAccuracy;
    d.scaleFactor = scaleFactor;
    d.isCustom = true;
    d.interstitialStrings = interstitialStrings;
    d.interstitialStringInsertionIndexes = std::move(interstitialStringInsertionIndexes);
    d.indexFromRightOfLastDigitPlaceholder = indexFromRightOfLastDigitPlaceholder;
    d.minimumIntegerWidth = minimumIntegerWidth;
    d.decimalWidth = decimalWidth;
    d.numberOfNonSpaceIntegerPlaceholderDigits = numberOfNonSpaceIntegerPlaceholderDigits;
    d.numberOfNonSpaceDecimalPlaceholderDigits = numberOfNonSpaceDecimalPlaceholderDigits;
    d.isTextFormat = isTextFormat;
    d.formatName = formatName;
    return create(d);
}

std::uint16_t KRUNumberFormat::decimalPlaces() const
{
    return hasValidDecimalPlaces() ? mDecimalPlaces : 0;
}

Ref<Object> KRUNumberFormat::copy() const
{
    Definition d = derivedDefinition();
    d.formatString = mFormatString;
    d.decimalPlaces = mDecimalPlaces;
    d.interstitialStrings = mInterstitialStrings;
    d.interstitialStringInsertionIndexes = mInterstitialStringInsertionIndexes;
    d.indexFromRightOfLastDigitPlaceholder = mIndexFromRightOfLastDigitPlaceholder;
    d.minimumIntegerWidth = mMinimumIntegerWidth;
    d.decimalWidth = mDecimalWidth;
    d.numberOfNonSpaceIntegerPlaceholderDigits = mNumberOfNonSpaceIntegerPlaceholderDigits;
    d.numberOfNonSpaceDecimalPlaceholderDigits = mNumberOfNonSpaceDecimalPlaceholderDigits;
    d.isTextFormat = mIsTextFormat;
    return create(d);
}

// ---------------------------------------------------------------------------------------------
// Equality

bool KRUNumberFormat::isEqual(const Object* other) const
{
    if (other == this)
        return true;
    const auto* o = dynamic_cast<const KRUNumberFormat*>(other);
    if (!o)
        return false;
    return mValueType == o->mValueType && sameText(mFormatString, o->mFormatString) &&
           mDecimalPlaces == o->mDecimalPlaces && sameText(mCurrencyCode, o->mCurrencyCode) &&
           mUseAccountingStyle == o->mUseAccountingStyle && mNegativeStyle == o->mNegativeStyle &&
           mShowThousandsSeparator == o->mShowThousandsSeparator && mFractionAccuracy == o->mFractionAccuracy &&
           mFormatStringRequiresSuppressionOfMinusSign == o->mFormatStringRequiresSuppressionOfMinusSign &&
           sameText(mSuffixString, o->mSuffixString) && mBase == o->mBase && mBasePlaces == o->mBasePlaces &&
           mBaseUseMinusSign == o->mBaseUseMinusSign && mIsCustom == o->mIsCustom &&
           mScaleFactor == o->mScaleFactor && mFormatStringContainsTabCharacter == o->mFormatStringContainsTabCharacter &&
           mRequiresFractionReplacement == o->mRequiresFractionReplacement &&
           mInterstitialStrings == o->mInterstitialStrings &&
           objectsEqual(mInterstitialStringInsertionIndexes.get(), o->mInterstitialStringInsertionIndexes.get()) &&
           mIndexFromRightOfLastDigitPlaceholder == o->mIndexFromRightOfLastDigitPlaceholder &&
           mIsTextFormat == o->mIsTextFormat && mMinimumIntegerWidth == o->mMinimumIntegerWidth &&
           mDecimalWidth == o->mDecimalWidth &&
           mNumberOfNonSpaceIntegerPlaceholderDigits == o->mNumberOfNonSpaceIntegerPlaceholderDigits &&
           mNumberOfNonSpaceDecimalPlaceholderDigits == o->mNumberOfNonSpaceDecimalPlaceholderDigits &&
           sameText(mFormatName, o->mFormatName);
}

std::size_t KRUNumberFormat::hash() const
{
    std::size_t h = qHash(mFormatString);
    auto mix = [&h](std::size_t value) { h = h * 31 + value; };
    mix(std::size_t(mValueType));
    mix(mDecimalPlaces);
    mix(qHash(mCurrencyCode));
    mix(std::size_t(mNegativeStyle));
    mix(std::size_t(mFractionAccuracy));
    mix(mBase);
    mix(mBasePlaces);
    mix((mUseAccountingStyle ? 1 : 0) | (mShowThousandsSeparator ? 2 : 0) | (mIsCustom ? 4 : 0) |
        (mBaseUseMinusSign ? 8 : 0) | (mIsTextFormat ? 16 : 0));
    mix(qHash(mSuffixString));
    mix(qHash(mFormatName));
    mix(qHash(mInterstitialStrings));
    return h;
}

bool KRUNumberFormat::isEquivalent(const KRUNumberFormatting* other) const
{
    const auto* o = dynamic_cast<const KRUNumberFormat*>(other);
    if (!o || o->mValueType != mValueType)
        return false;
    switch (mValueType) {
    case 0:
    case 2:
        return mDecimalPlaces == o->mDecimalPlaces && mNegativeStyle == o->mNegativeStyle &&
               mShowThousandsSeparator == o->mShowThousandsSeparator;
    case 1:
        return mDecimalPlaces == o->mDecimalPlaces && mNegativeStyle == o->mNegativeStyle &&
               mShowThousandsSeparator == o->mShowThousandsSeparator && sameText(mCurrencyCode, o->mCurrencyCode) &&
               mUseAccountingStyle == o->mUseAccountingStyle;
    case 3:
        return mDecimalPlaces == o->mDecimalPlaces;
    case 4:
        return mFractionAccuracy == o->mFractionAccuracy;
    default:
        return isEqual(o);
    }
}

QString KRUNumberFormat::description() const
{
    QString text = formatted("KRUNumberFormat[%p]\n", static_cast<const void*>(this));
    text += formatted("Custom Format: %s\n", yesNo(mIsCustom));
    text += formatted("Name: %@\n", mFormatName.isNull() ? QStringLiteral("(null)") : mFormatName);
    text += formatted("Value Type: %@\n", KRUNumberFormatterStringFromValueType(mValueType));
    text += formatted("Format String: %@\n", mFormatString);
    text += formatted("Decimal Places: %d\n", int(mDecimalPlaces));
    text += formatted("Currency Code: %@\n", mCurrencyCode);
    text += formatted("Use Accounting Style: %s\n", yesNo(mUseAccountingStyle));
    text += formatted("Negative Style: %@\n", KRUNumberFormatterStringFromNegativeStyle(mNegativeStyle));
    text += formatted("Show Thousands Separator: %s\n", yesNo(mShowThousandsSeparator));
    text += formatted("Fraction Accuracy: %@\n", KRUNumberFormatterStringFromFractionAccuracy(mFractionAccuracy));
    return text;
}

// ---------------------------------------------------------------------------------------------
// Tokens

QStringList KRUNumberFormat::customNumberFormatTokens() const
{
    QStringList tokens;
    if (!mIsCustom)
        return tokens;
    const QString& pattern = mFormatString;
    if (mIsTextFormat) {
        QString run;
        for (QChar ch : pattern) {
            if (ch != kTextCharacter) {
                run += ch;
                continue;
            }
            if (!run.isEmpty())
                tokens.append(run);
            run.clear();
            tokens.append(KRUCustomNumberFormatTokenStringOfType(KRUCustomNumberFormatTokenTypeText, QStringLiteral("@")));
        }
        if (!run.isEmpty())
            tokens.append(run);
        return tokens;
    }

    static const QString digitSet = QStringLiteral("+-,#@0123456789");
    static const QString placeholderSet = QStringLiteral("#@0123456789");
    std::vector<std::uint32_t> insertionIndexes;
    if (mInterstitialStringInsertionIndexes) {
        for (std::uint32_t index : *mInterstitialStringInsertionIndexes)
            insertionIndexes.push_back(index);
    }
    bool decimal = false;
    bool hasScaleToken = false;
    const qsizetype length = pattern.size();
    qsizetype i = 0;
    while (i < length) {
        const QChar ch = pattern.at(i);
        if (ch == QLatin1Char('.')) {
            decimal = true;
            ++i;
            continue;
        }
        if (ch == QLatin1Char('\'')) {
            QString text;
            if (i + 1 < length && pattern.at(i + 1) == QLatin1Char('\'')) {
                text = QStringLiteral("'");
                i += 2;
            } else {
                ++i;
                while (i < length) {
                    if (pattern.at(i) == QLatin1Char('\'')) {
                        if (i + 1 < length && pattern.at(i + 1) == QLatin1Char('\'')) {
                            text += QLatin1Char('\'');
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    text += pattern.at(i);
                    ++i;
                }
            }
            if (!text.isEmpty())
                tokens.append(text);
            continue;
        }
        if (isSpaceCharacter(ch)) {
            tokens.append(KRUCustomNumberFormatTokenStringOfType(KRUCustomNumberFormatTokenTypeSpace, QString(ch)));
            ++i;
            continue;
        }
        if (ch == kFractionCharacter) {
            tokens.append(KRUCustomNumberFormatTokenStringOfType(KRUCustomNumberFormatTokenTypeFraction,
                                                                 QString::number(mFractionAccuracy)));
            ++i;
            continue;
        }
        if (ch == kCurrencySign) {
            tokens.append(KRUCustomNumberFormatTokenStringOfType(KRUCustomNumberFormatTokenTypeCurrency, mCurrencyCode));
            ++i;
            continue;
        }
        if (QStringLiteral("CKMBT%").contains(ch)) {
            tokens.append(KRUCustomNumberFormatTokenStringOfType(KRUCustomNumberFormatTokenTypeScale, QString(ch) + ch));
            hasScaleToken = true;
            ++i;
            continue;
        }
        if (ch == QLatin1Char('E')) {
            tokens.append(KRUCustomNumberFormatTokenStringOfType(KRUCustomNumberFormatTokenTypeScale, QStringLiteral("E")));
            hasScaleToken = true;
            ++i;
            while (i < length && digitSet.contains(pattern.at(i)))
                ++i;
            continue;
        }
        if (digitSet.contains(ch)) {
            int placeholders = 0;
            int zeros = 0;
            while (i < length && digitSet.contains(pattern.at(i))) {
                if (placeholderSet.contains(pattern.at(i)))
                    ++placeholders;
                if (pattern.at(i) == QLatin1Char('0'))
                    ++zeros;
                ++i;
            }
            if (decimal) {
                const int c = mNumberOfNonSpaceDecimalPlaceholderDigits;
                const int q = mDecimalWidth != 0 ? zeros - c : 0;
                const int h = placeholders - c - q;
                if (c > 0)
                    tokens.append(KRUCustomNumberFormatDecimalTokenRepresentedString(unsigned(c), QStringLiteral("0")));
                if (q > 0)
                    tokens.append(KRUCustomNumberFormatDecimalTokenRepresentedString(unsigned(q), QStringLiteral("?")));
                if (h > 0)
                    tokens.append(KRUCustomNumberFormatDecimalTokenRepresentedString(unsigned(h), QStringLiteral("#")));
                continue;
            }
            const int c = mNumberOfNonSpaceIntegerPlaceholderDigits;
            const int q = mMinimumIntegerWidth != 0 ? mMinimumIntegerWidth - c : 0;
            const int h = placeholders - c - q;
            // Walk the digit positions from the right: "0" digits, then "?", then "#"; a token also
            // ends where an interstitial text stands.
            QStringList group;
            std::size_t nextInterstitial = 0;
            QString runPlaceholder;
            unsigned runCount = 0;
            auto flush = [&] {
                if (runCount == 0)
                    return;
                group.prepend(KRUCustomNumberFormatIntegerTokenRepresentedString(runCount, mShowThousandsSeparator,
                                                                                 runPlaceholder));
                runCount = 0;
            };
            const int total = std::max(0, c) + std::max(0, q) + std::max(0, h);
            for (int position = 0; position < total; ++position) {
                while (nextInterstitial < insertionIndexes.size() &&
                       nextInterstitial < std::size_t(mInterstitialStrings.size()) &&
                       insertionIndexes[nextInterstitial] == std::uint32_t(position)) {
                    flush();
                    if (position > 0)
                        group.prepend(mInterstitialStrings.at(qsizetype(nextInterstitial)));
                    else
                        group.append(mInterstitialStrings.at(qsizetype(nextInterstitial)));
                    ++nextInterstitial;
                }
                const QString placeholder = position < std::max(0, c)                       ? QStringLiteral("0")
                                            : position < std::max(0, c) + std::max(0, q) ? QStringLiteral("?")
                                                                                          : QStringLiteral("#");
                if (placeholder != runPlaceholder)
                    flush();
                runPlaceholder = placeholder;
                ++runCount;
            }
            flush();
            while (nextInterstitial < std::size_t(mInterstitialStrings.size())) {
                group.prepend(mInterstitialStrings.at(qsizetype(nextInterstitial)));
                ++nextInterstitial;
            }
            tokens.append(group);
            continue;
        }
        KRULog(10, "Unexpected character encountered in format pattern while generating custom format tokens!");
        tokens.append(QString(ch));
        ++i;
    }
    if (mScaleFactor != 1.0 && !hasScaleToken)
        tokens.append(KRUCustomNumberFormatTokenStringOfType(KRUCustomNumberFormatTokenTypeScale,
                                                             QString(scaleCharacterForFactor(mScaleFactor))));
    return tokens;
}

bool KRUNumberFormat::customFormatShouldAutoInsertPercentSymbol() const
{
    KRU_ASSERT(mIsCustom, "not a custom format!");
    if (mScaleFactor == 100.0)
        return true;
    for (const QString& token : customNumberFormatTokens()) {
        if (KRUIsSpecialCustomNumberFormatTokenOfType(token, KRUCustomNumberFormatTokenTypeScale) &&
            KRUScaleCharacterInCustomNumberFormatScaleToken(token) == QLatin1Char('%'))
            return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Derived formats

KRUNumberFormat::Definition KRUNumberFormat::derivedDefinition() const
{
    Definition d;
    d.valueType = mValueType;
    d.formatString = mFormatString;
    d.decimalPlaces = decimalPlaces();
    d.currencyCode = mCurrencyCode;
    d.useAccountingStyle = mUseAccountingStyle;
    d.negativeStyle = mNegativeStyle;
    d.showThousandsSeparator = mShowThousandsSeparator;
    d.fractionAccuracy = mFractionAccuracy;
    d.suffixString = mSuffixString;
    d.scaleFactor = mScaleFactor;
    d.base = mBase;
    d.basePlaces = mBasePlaces;
    d.baseUseMinusSign = mBaseUseMinusSign;
    d.isCustom = mIsCustom;
    d.formatName = mFormatName;
    return d;
}

Ref<KRUNumberFormatting> KRUNumberFormat::derived(const Definition& definition) const
{
    return Ref<KRUNumberFormatting>(create(definition));
}

Ref<KRUNumberFormatting> KRUNumberFormat::numberFormatBySettingValueType(std::int32_t valueType) const
{
    if (valueType == mValueType && (valueType == 1 || valueType == 2))
        return Ref<KRUNumberFormatting>(objectCast<KRUNumberFormat>(copy()));
    Definition d = derivedDefinition();
    d.valueType = valueType;
    d.formatString = QString();
    if (valueType == 1) {
        d.decimalPlaces =
            KRUNumberFormatter::defaultDecimalPlacesForCurrencyCode(KRUNumberFormatter::currentLocaleCurrencyCode());
        d.currencyCode = QString();
    }
    if (valueType == 1 || valueType == 2)
        d.showThousandsSeparator = true;
    d.scaleFactor = 1.0;
    d.isCustom = false;
    d.formatName = QString();
    return derived(d);
}

Ref<KRUNumberFormatting> KRUNumberFormat::numberFormatBySettingDecimalPlaces(std::uint16_t places) const
{
    Definition d = derivedDefinition();
    d.decimalPlaces = places;
    return derived(d);
}

Ref<KRUNumberFormatting> KRUNumberFormat::numberFormatBySettingDecimalPlacesAndNegativeStyle(std::uint16_t places,
                                                                                             std::int32_t style) const
{
    Definition d = derivedDefinition();
    d.decimalPlaces = places;
    d.negativeStyle = style;
    return derived(d);
}

Ref<KRUNumberFormatting> KRUNumberFormat::numberFormatBySettingNegativeStyle(std::int32_t style) const
{
    Definition d = derivedDefinition();
    d.negativeStyle = style;
    return derived(d);
}

Ref<KRUNumberFormatting> KRUNumberFormat::numberFormatBySettingCurrencyCode(const QString& code) const
{
    Definition d = derivedDefinition();
    d.currencyCode = code;
    return derived(d);
}

Ref<KRUNumberFormatting> KRUNumberFormat::numberFormatBySettingShowThousandsSeparator(bool show) const
{
    Definition d = derivedDefinition();
    d.showThousandsSeparator = show;
    return derived(d);
}

Ref<KRUNumberFormatting> KRUNumberFormat::numberFormatBySettingFractionAccuracy(std::int32_t accuracy) const
{
    Definition d = derivedDefinition();
    d.fractionAccuracy = accuracy;
    return derived(d);
}

Ref<KRUNumberFormatting> KRUNumberFormat::numberFormatBySettingUseAccountingStyle(bool use) const
{
    Definition d = derivedDefinition();
    d.useAccountingStyle = use;
    return derived(d);
}

Ref<KRUNumberFormatting> KRUNumberFormat::numberFormatBySettingSuffixString(const QString& suffix) const
{
    Definition d = derivedDefinition();
    d.suffixString = suffix;
    return derived(d);
}

Ref<KRUNumberFormatting> KRUNumberFormat::numberFormatBySettingBase(std::uint16_t base) const
{
    Definition d = derivedDefinition();
    d.base = base;
    return derived(d);
}

Ref<KRUNumberFormatting> KRUNumberFormat::numberFormatBySettingBasePlaces(std::uint16_t basePlaces) const
{
    Definition d = derivedDefinition();
    d.basePlaces = basePlaces;
    return derived(d);
}

Ref<KRUNumberFormatting> KRUNumberFormat::numberFormatBySettingBaseRepresentNegativeWithMinus(bool useMinusSign) const
{
    Definition d = derivedDefinition();
    d.baseUseMinusSign = useMinusSign;
    return derived(d);
}

Ref<KRUNumberFormatting> KRUNumberFormat::numberFormatByIncrementingDecimalPlaces(std::int16_t step) const
{
    const int places = decimalPlaces();
    int next = (step < 0 && -step > places) ? 0 : places + step;
    next = std::min<int>(next, kKRUNumberFormatUserMaxNumberOfDecimalPlaces);
    return Ref<KRUNumberFormatting>(create(mValueType, mFormatString, std::uint16_t(next), mCurrencyCode,
                                           mUseAccountingStyle, mNegativeStyle, mShowThousandsSeparator,
                                           mFractionAccuracy, mBase, mBasePlaces, mBaseUseMinusSign));
}

// ---------------------------------------------------------------------------------------------
// Writing text

QString KRUNumberFormat::stringFromDouble(double value) const
{
    return stringFromDoubleDecimalPlacesMinimumDecimalPlacesForceSuppressMinusSign(value, mDecimalPlaces,
                                                                                   mDecimalPlaces, false);
}

QString KRUNumberFormat::stringFromDoubleForceSuppressMinusSign(double value, bool suppress) const
{
    return stringFromDoubleDecimalPlacesMinimumDecimalPlacesForceSuppressMinusSign(value, mDecimalPlaces,
                                                                                   mDecimalPlaces, suppress);
}

QString KRUNumberFormat::stringFromDoubleMinimumDecimalPlaces(double value, std::uint16_t minimum) const
{
    return stringFromDoubleDecimalPlacesMinimumDecimalPlacesForceSuppressMinusSign(value, mDecimalPlaces, minimum,
                                                                                   false);
}

QString KRUNumberFormat::stringFromDoubleMinimumDecimalPlacesForceSuppressMinusSign(double value, std::uint16_t minimum,
                                                                                    bool suppress) const
{
    return stringFromDoubleDecimalPlacesMinimumDecimalPlacesForceSuppressMinusSign(value, mDecimalPlaces, minimum,
                                                                                   suppress);
}

QString KRUNumberFormat::stringFromDoubleDecimalPlacesMinimumDecimalPlaces(double value, std::uint16_t places,
                                                                           std::uint16_t minimum) const
{
    return stringFromDoubleDecimalPlacesMinimumDecimalPlacesForceSuppressMinusSign(value, places, minimum, false);
}

QString KRUNumberFormat::chartLabelStringFromDouble(double value) const
{
    return chartLabelStringFromDoubleForceSuppressMinusSign(value, false);
}

QString KRUNumberFormat::chartLabelStringFromDoubleForceSuppressMinusSign(double value, bool suppress) const
{
    QString text = mDecimalPlaces == kKRUNumberFormatterDecimalPlacesAsManyAsNecessary
                       ? stringFromDoubleDecimalPlacesMinimumDecimalPlacesForceSuppressMinusSign(value, 3, 0, suppress)
                       : stringFromDoubleForceSuppressMinusSign(value, suppress);
    if ((mValueType == 0 || mValueType == 1) && !mSuffixString.isEmpty())
        text += mSuffixString;
    return text;
}

QString KRUNumberFormat::writeStandard(double value, std::uint16_t places, std::uint16_t minimum, bool suppress) const
{
    return KRUNumberFormatterStringFromDoubleWithFormat(value, mValueType, mFormatString, !mIsCustom, minimum, places,
                                                        mShowThousandsSeparator, mCurrencyCode, suppress);
}

QString KRUNumberFormat::stringFromDoubleDecimalPlacesMinimumDecimalPlacesForceSuppressMinusSign(
    double value, std::uint16_t places, std::uint16_t minimum, bool suppress) const
{
    if (value == 0)
        value = +0.0;
    if (!hasValidDecimalPlaces()) {
        places = std::uint16_t(KRUNumberOfDecimalPlacesInValue(value));
        minimum = places;
    }
    value *= mScaleFactor;
    suppress = suppress || mFormatStringRequiresSuppressionOfMinusSign;

    if (mIsTextFormat)
        return KRUNumberFormatterStringFromDoubleWithFormat(value, 0, QStringLiteral("#,##0"), true, 2, 2, true,
                                                            QString(), false);
    if (mIsCustom && !mFormatContainsSpecialTokens)
        return KRUNumberFormatterStringByUnescapingFormatString(mFormatString);
    if (mIsCustom && (!mInterstitialStrings.isEmpty() || mMinimumIntegerWidth != 0 || mDecimalWidth != 0 ||
                      (mRequiresFractionReplacement && mFormatContainsIntegerToken)))
        return writeComposite(value, places, minimum, suppress);
    if (mIsCustom && mRequiresFractionReplacement) {
        QString text = KRUNumberFormatterStringByUnescapingFormatString(mFormatString);
        text.replace(kCurrencySign, KRUNumberFormatter::currencySymbolForCurrencyCode(mCurrencyCode));
        text.replace(kFractionCharacter, fractionStringFromDouble(value));
        return text;
    }

    switch (mValueType) {
    case 4:
        return fractionStringFromDouble(value);
    case 5: {
        const QString text = baseStringFromDouble(value);
        if (!text.isNull())
            return text;
        Ref<KRUNumberFormat> fallback = create(0, QString(), 0, QString(), false, 0, true, -3);
        fallback->setUseScientificFormattingAutomatically(true);
        return fallback->stringFromDouble(value);
    }
    default:
        break;
    }
    if (mValueType == 1 && mUseAccountingStyle) {
        Ref<KRUNumberFormatting> number =
            numberFormatBySettingValueType(0)->numberFormatBySettingNegativeStyle(2);
        const QString text = objectCast<KRUNumberFormat>(number.get())
                                 ->stringFromDoubleDecimalPlacesMinimumDecimalPlacesForceSuppressMinusSign(
                                     value, places, minimum, suppress);
        return KRUNumberFormatter::currencySymbolForCurrencyCode(mCurrencyCode) + QLatin1Char('\t') + text;
    }
    const double magnitude = std::fabs(value);
    if (mValueType == 0 && mUseScientificFormattingAutomatically && !mIsCustom &&
        (magnitude > 999999999999.0 || (magnitude < 1e-07 && value != 0)))
        return KRUNumberFormatterStringFromDoubleWithFormat(value, 3, QStringLiteral("0E0"), true, 0, 5, false,
                                                            QString(), suppress);
    if (value == 0 && mIgnoreDecimalPlacesForZeroValue && !mIsCustom)
        return KRUNumberFormatterStringFromDoubleWithFormat(value, mValueType, mFormatString, true, 0, 0,
                                                            mShowThousandsSeparator, mCurrencyCode, suppress);
    return writeStandard(value, places, minimum, suppress);
}

QString KRUNumberFormat::writeComposite(double value, std::uint16_t places, std::uint16_t minimum, bool suppress) const
{
    const bool wholeOnly = mRequiresFractionReplacement && mFormatContainsIntegerToken;
    const double w = wholeOnly ? std::trunc(value) : value;
    const QString original = writeStandard(w, places, minimum, suppress);
    QString text = original;
    const qsizetype length = original.size();

    if (mMinimumIntegerWidth != 0 || mDecimalWidth != 0) {
        const double magnitude = std::fabs(w);
        const int digits = magnitude < 1 ? 0 : int(std::log10(magnitude)) + 1;
        const int D = std::max(digits, int(mNumberOfNonSpaceIntegerPlaceholderDigits));

        const int integerSpaces = int(mMinimumIntegerWidth) - D;
        if (integerSpaces > 0) {
            qsizetype position = length - mIndexFromRightOfLastDigitPlaceholder - D - 1;
            const int e = KRUNumberOfDecimalPlacesInValue(value);
            const int H = mNumberOfHashDecimalPlaceholders;
            const int N = int(mTotalNumberOfDecimalPlaceholdersInFormat) - H;
            if (e < N + H) {
                position += H - std::max(0, e - N);
                if (e == 0 && N == 0)
                    position += 1;
            }
            const int g = KRUNumberFormatterGroupingSizeForLocale(nullptr);
            if (mShowThousandsSeparator && g > 0)
                position -= std::max(0, int(std::ceil(double(D) / g)) - 1);
            int replaced = 0;
            while (replaced < integerSpaces && position >= 0 && position < length) {
                if (text.at(position) == QLatin1Char('0'))
                    ++replaced;
                text[position] = QLatin1Char(' ');
                --position;
            }
        }

        const int decimalSpaces = int(mDecimalWidth) - int(mNumberOfNonSpaceDecimalPlaceholderDigits);
        if (decimalSpaces > 0) {
            const qsizetype a =
                length - mIndexFromRightOfLastDigitPlaceholder + mNumberOfNonSpaceDecimalPlaceholderDigits + 1;
            for (qsizetype position = a + decimalSpaces - 1; position >= a; --position) {
                if (position < 0 || position >= length)
                    continue;
                if (text.at(position) != QLatin1Char('0'))
                    break;
                text[position] = QLatin1Char(' ');
            }
        }
    }

    if (!mInterstitialStrings.isEmpty()) {
        std::vector<std::uint32_t> indexes;
        if (mInterstitialStringInsertionIndexes) {
            for (std::uint32_t index : *mInterstitialStringInsertionIndexes)
                indexes.push_back(index);
        }
        const std::size_t count = std::min(indexes.size(), std::size_t(mInterstitialStrings.size()));
        std::size_t next = 0;
        std::uint32_t integerDigits = 0;
        QString built;
        for (qsizetype position = text.size() - 1; position >= 0; --position) {
            while (next < count && integerDigits == indexes[next]) {
                built.prepend(mInterstitialStrings.at(qsizetype(next)));
                ++next;
            }
            built.prepend(text.at(position));
            const qsizetype fromEnd = text.size() - 1 - position;
            if (fromEnd >= mIndexFromRightOfLastDigitPlaceholder && position < original.size() &&
                original.at(position).isDigit())
                ++integerDigits;
        }
        for (; next < std::size_t(mInterstitialStrings.size()); ++next)
            built.prepend(mInterstitialStrings.at(qsizetype(next)));
        text = built;
    }

    if (wholeOnly) {
        const double magnitude = std::fabs(value);
        text.replace(kFractionCharacter, fractionStringFromDouble(magnitude - std::floor(magnitude)));
    }
    return text;
}

QString KRUNumberFormat::stringFromString(const QString& text) const
{
    KRU_ASSERT(mIsTextFormat, "Attempt to generate a string from a string with a non-text number format!");
    QString result = mFormatString;
    result.replace(kTextCharacter, text);
    return result;
}

bool KRUNumberFormat::usesTabs() const
{
    return mFormatStringContainsTabCharacter || (mValueType == 1 && mUseAccountingStyle);
}

bool KRUNumberFormat::requiresParensToBeReplacedWithSpacesForDouble(double value) const
{
    return !(value < 0) && (mNegativeStyle == 2 || mNegativeStyle == 3);
}

QString KRUNumberFormat::fractionStringFromDouble(double value) const
{
    const bool negative = value < 0;
    const double n = std::fabs(value);
    double whole = std::floor(n);
    const double f = n - whole;

    std::int32_t low = 2;
    std::int32_t high = 9;
    switch (mFractionAccuracy) {
    case -1:
        break;
    case -2:
        high = 99;
        break;
    case -3:
        high = 999;
        break;
    default:
        low = high = std::max(1, mFractionAccuracy);
        break;
    }
    std::int32_t bestP = 0;
    std::int32_t bestQ = low;
    double bestError = std::numeric_limits<double>::max();
    for (std::int32_t q = low; q <= high; ++q) {
        const std::int32_t p = std::int32_t(std::lround(q * f));
        const double error = std::fabs(f - double(p) / q);
        if (error < bestError) {
            bestError = error;
            bestP = p;
            bestQ = q;
        }
    }
    if (mFractionAccuracy < 0 && mFractionAccuracy >= -3) {
        const std::int32_t divisor = gcd(bestP, bestQ);
        if (divisor > 1) {
            bestP /= divisor;
            bestQ /= divisor;
        }
    }
    if (bestP == bestQ) {
        whole += 1;
        bestP = 0;
    }
    if (whole == 0) {
        if (bestP == 0)
            return QStringLiteral("0");
        return formatted("%d/%d", negative ? -bestP : bestP, bestQ);
    }
    if (negative)
        whole = -whole;
    if (bestP == 0)
        return formatted("%.0f", whole);
    return formatted("%.0f %d/%d", whole, bestP, bestQ);
}

QString KRUNumberFormat::baseStringFromDouble(double value) const
{
    const unsigned b = mBase;
    if (b < 1 || b > 36) {
        KRU_ASSERT(false, "Trying to format a baseFormat cell with an illegal base number");
        return QString(); // written in decimal instead
    }
    // 2^63 itself is beyond a 64-bit integer as well.
    if (!(value < 9.223372036854776e18) || !(value > -9.223372036854776e18))
        return QString();
    const long long n = std::llround(value);
    const unsigned long long m = n < 0 ? 0ULL - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n);
    unsigned long long v = m;

    if (n < 0 && !mBaseUseMinusSign) {
        KRU_ASSERT(b == 2 || b == 8 || b == 16, "Trying to display two's-complement for unsupported base %d", int(b));
        int bits = 32;
        unsigned long long M = 1ULL << 31;
        while (M < m) {
            M *= 2;
            if (double(M) > 1e15)
                return QString();
            ++bits;
        }
        v = 2 * M - m;
        const int wanted = std::max(32, int(mBasePlaces * std::log2(double(b))));
        while (bits < wanted) {
            M *= 2;
            if (double(M) > 1e15)
                return QString();
            v += M;
            ++bits;
        }
    }

    QString digits;
    // Tally marks take one character per unit: beyond the longest text a format pads to, the value
    // is written in decimal rather than as a text of billions of marks.
    constexpr unsigned long long kMostTallyMarks = 65535;
    if (b == 1 && v > kMostTallyMarks)
        return QString();
    if (b == 1) {
        unsigned long long p = 1;
        do {
            digits.prepend(QLatin1Char('1'));
            ++p;
        } while (v / p > 0);
    } else {
        unsigned long long p = 1;
        while (true) {
            const unsigned digit = unsigned((v / p) % b);
            if (b == 26)
                digits.prepend(QChar(u'A' + digit));
            else
                digits.prepend(QChar(digit < 10 ? u'0' + digit : u'A' + (digit - 10)));
            if (p > v / b) // the next place would hold nothing
                break;
            p *= b;
        }
    }
    if (mBasePlaces != 0 && digits.size() < mBasePlaces)
        digits.prepend(QString(mBasePlaces - digits.size(), b == 26 ? QLatin1Char('A') : QLatin1Char('0')));
    if (!mBaseUseMinusSign && n >= 0 && v > 2147483647ULL && digits.at(0) != QLatin1Char('0'))
        digits.prepend(QLatin1Char('0'));
    if (mBaseUseMinusSign && n < 0)
        digits.prepend(QLatin1Char('-'));
    return digits;
}

#include "KRUNumberFormatKRAAdditions.h"

#include "KRACommon.h"
#include "KRAIndexSetAdditions.h"
#include "KRAValueCodingSupport.h"
#include "KRAXMLArchiver.h"
#include "KRAXMLAttributes.h"
#include "KRAXMLUnarchiver.h"

#include "KRUCustomNumberFormatAdditions.h"
#include "KRULog.h"
#include "KRUNumberFormat.h"

#include "Array.h"
#include "Bundle.h"
#include "Exception.h"
#include "MutableIndexSet.h"
#include "MutableSet.h"
#include "String.h"

const char* const kKRUNumberFormatTokensAttribute = "tokens";
const char* const kKRUNumberFormatHasTabAttribute = "has-tab";
const char* const kKRUNumberFormatFractionReplaceAttribute = "fraction-replace";

namespace {

constexpr KRAVersion kGeneration9 = KRA09MinimumDocumentVersion;

[[noreturn]] void raiseWrite(const char* what)
{
    raiseException(ExceptionName::Generic, QString::fromUtf8(what));
}

void setBool(xmlNodePtr node, const char* name, bool value, const char* failure)
{
    if (!kraxmlSetBoolNsProp(node, KeyrackNamespace, name, value))
        raiseWrite(failure);
}

void setString(xmlNodePtr node, const char* name, const QString& value, const char* failure)
{
    if (!kraxmlSetNSStringNsProp(node, KeyrackNamespace, name, value.isNull() ? QStringLiteral("") : value))
        raiseWrite(failure);
}

void warn(KRAXMLArchiver& archiver, const char* key)
{
    Ref<Bundle> bundle = Bundle::forClass(KRAXMLArchiver::staticClass());
    const QString text = QString::fromUtf8(key);
    archiver.reportError(KRAXMLArchiver::exportWarningName(), bundle ? bundle->localizedString(text) : text, 0);
}

/// The pattern without the scale letters outside quoted text.
QString withoutScaleLetters(const QString& pattern)
{
    QString result;
    bool quoted = false;
    for (QChar c : pattern) {
        if (c == u'\'')
            quoted = !quoted;
        if (!quoted && (c == u'C' || c == u'K' || c == u'M' || c == u'B'))
            continue;
        result.append(c);
    }
    return result;
}

struct Fields {
    std::int32_t valueType;
    QString pattern;
    std::uint16_t decimalPlaces;
    QString currencyCode;
    std::int32_t negativeStyle;
    bool grouping;
    bool accounting;
};

void writeCommon(xmlNodePtr node, const Fields& f, std::int32_t fractionAccuracy)
{
    kra_values::setLongOrRaise(node, "format-type", f.valueType, "Couldn't set number format value type attribute.");
    setString(node, "format-string", f.pattern, "Couldn't set number format string attribute.");
    kra_values::setLongOrRaise(node, "format-decimal-places", f.decimalPlaces, "Couldn't set number format decimal places attribute.");
    if (!f.currencyCode.isEmpty())
        setString(node, "format-currency-code", f.currencyCode, "Couldn't set number format currency code attribute.");
    kra_values::setLongOrRaise(node, "format-negative-style", f.negativeStyle, "Couldn't set number format negative style attribute.");
    setBool(node, "format-show-thousands-separator", f.grouping,
            "Couldn't set number format show thousands separator attribute.");
    kra_values::setLongOrRaise(node, "format-fraction-accuracy", fractionAccuracy, "Couldn't set number format fraction accuracy attribute.");
    setBool(node, "format-use-accounting-style", f.accounting,
            "Couldn't set number format use accounting style attribute.");
}

void encodeNumberFormat(Object& self, KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version)
{
    auto& format = static_cast<KRUNumberFormat&>(self);
    Fields f{format.valueType(),
             format.formatString(),
             format.hasValidDecimalPlaces() ? format.decimalPlaces() : kKRUNumberFormatInvalidDecimalPlaces,
             format.currencyCode(),
             format.negativeStyle(),
             format.showThousandsSeparator(),
             format.usesAccountingStyle()};

    if (version < kGeneration9) {
        // Working copies only: the model itself does not change.
        if (f.valueType == 5)
            f.valueType = 0;
        if (format.isCustom()) {
            const QStringList tokens = format.customNumberFormatTokens();
            bool hasDigits = false;
            bool warned = false;
            for (const QString& token : tokens) {
                if (!KRUIsSpecialCustomNumberFormatToken(token)) {
                    if (!warned)
                        warn(archiver, "Text at the beginning or end of formatted numbers isn\\U2019t supported and "
                                       "can\\U2019t be edited.");
                    warned = true;
                    continue;
                }
                hasDigits |= KRUIsSpecialCustomNumberFormatTokenOfType(token, KRUCustomNumberFormatTokenTypeInteger)
                    || KRUIsSpecialCustomNumberFormatTokenOfType(token, KRUCustomNumberFormatTokenTypeDecimal);
            }
            f.negativeStyle = 0;
            if (!hasDigits)
                f.pattern += QStringLiteral(" #");
        }
        if (format.isTextFormat()) {
            f.pattern = QStringLiteral("#,##0");
            f.decimalPlaces = 2;
            f.valueType = 0;
            f.currencyCode.clear();
            f.negativeStyle = 0;
            f.accounting = false;
            f.grouping = true;
        }
        const QChar tab(KRUCustomNumberFormatSpaceFlexibleCharacter);
        const QChar fraction(KRUCustomNumberFormatFractionReplacementCharacter);
        if (f.pattern.contains(tab) || f.pattern.contains(fraction)) {
            f.pattern.remove(tab);
            f.pattern.remove(fraction);
        }
        if (format.scaleFactor() != 1.0) {
            f.pattern = withoutScaleLetters(f.pattern);
            warn(archiver, "Scale in custom number formatting isn\\U2019t supported and was removed.");
        }
        if (!format.interstitialStrings().isEmpty())
            warn(archiver, "Custom number formats that include text between numbers aren\\U2019t supported. The text "
                           "was removed.");
        writeCommon(node, f, format.fractionAccuracy());
        return;
    }

    writeCommon(node, f, format.fractionAccuracy());
    if (format.isCustom())
        setBool(node, "custom", true, "Couldn't set number format is custom attribute.");
    if (format.scaleFactor() != 1.0 && !kraxmlSetDoubleNsProp(node, KeyrackNamespace, "scale", format.scaleFactor()))
        raiseWrite("Couldn't set number format scale factor attribute.");
    if (!format.interstitialStrings().isEmpty()) {
        Ref<Array> texts = Array::fromStrings(format.interstitialStrings());
        if (!archiver.encodeObjectAsChildOf(texts.get(), node, "interstitial-strings", KeyrackNamespace))
            raiseWrite("Couldn't set number format interstitial strings attribute.");
    }
    if (IndexSet* indexes = format.interstitialStringInsertionIndexes()) {
        Ref<MutableSet> numbers = setOfNSNumbers(*indexes);
        if (!archiver.encodeObjectAsChildOf(numbers.get(), node, "interstitial-indexes", KeyrackNamespace))
            raiseWrite("Couldn't set number format interstitial strings indexes attribute.");
    }
    if (format.indexFromRightOfLastDigitPlaceholder() != 0)
        kra_values::setLongOrRaise(node, "last-digit-index", format.indexFromRightOfLastDigitPlaceholder(),
                "Couldn't set number format index of last digit placeholder attribute.");
    if (format.isTextFormat() && !kraxmlSetBoolNsProp(node, KeyrackNamespace, "is-text", true))
        raiseException(ExceptionName::Generic, QStringLiteral("Couldn't set number format is text attribute."));
    if (format.minimumIntegerWidth() != 0)
        kra_values::setLongOrRaise(node, "min-integer-width", format.minimumIntegerWidth(),
                "Couldn't set number format min integer width attribute.");
    if (format.decimalWidth() != 0)
        kra_values::setLongOrRaise(node, "decimal-width", format.decimalWidth(), "Couldn't set number format decimal width attribute.");
    if (format.numberOfNonSpaceIntegerPlaceholderDigits() != 0)
        kra_values::setLongOrRaise(node, "non-space-integer-placeholders", format.numberOfNonSpaceIntegerPlaceholderDigits(),
                "Couldn't set number format non space integer placeholder attribute.");
    if (format.numberOfNonSpaceDecimalPlaceholderDigits() != 0)
        kra_values::setLongOrRaise(node, "non-space-decimal-placeholders", format.numberOfNonSpaceDecimalPlaceholderDigits(),
                "Couldn't set number format non space decimal placeholder attribute.");
    if (format.base() != 10)
        kra_values::setLongOrRaise(node, "format-base", format.base(), "Couldn't set number format base attribute.");
    if (format.basePlaces() != 0)
        kra_values::setLongOrRaise(node, "format-base-places", format.basePlaces(), "Couldn't set number format base places attribute.");
    if (!format.baseUseMinusSign())
        setBool(node, "format-base-use-minus-sign", false, "Couldn't set number format base use minus sign attribute.");
    if (!format.formatName().isEmpty())
        setString(node, "format-name", format.formatName(), "Couldn't set number format name.");
    if (!format.suffixString().isEmpty())
        setString(node, "format-suffix", format.suffixString(), "Couldn't set number format suffix.");
}

std::int32_t longAttribute(xmlNodePtr node, const char* name, std::int32_t defaultValue)
{
    return kraxmlLongNsPropDefault(node, KeyrackNamespace, name, defaultValue);
}

Ref<Object> initNumberFormat(Object&, KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion)
{
    const bool fromThemeOrTemplate = unarchiver.fromThemeOrTemplate();
    KRUNumberFormat::Definition d;
    d.isCustom = kraxmlBoolNsPropDefault(node, KeyrackNamespace, "custom", false);
    if (!kraxmlGetLongNsProp(node, KeyrackNamespace, "format-type", &d.valueType)) {
        KRULog(1, "Could not unarchive number format value type!");
        return nullptr;
    }
    // Standard formats of themes and templates take the current locale's pattern and currency.
    if (d.isCustom || !fromThemeOrTemplate) {
        kraxmlGetNSStringNsProp(node, KeyrackNamespace, "format-string", &d.formatString);
        kraxmlGetNSStringNsProp(node, KeyrackNamespace, "format-currency-code", &d.currencyCode);
    }
    d.decimalPlaces = std::uint16_t(longAttribute(node, "format-decimal-places", kKRUNumberFormatInvalidDecimalPlaces));
    d.negativeStyle = longAttribute(node, "format-negative-style", 0);
    d.showThousandsSeparator = kraxmlBoolNsPropDefault(node, KeyrackNamespace, "format-show-thousands-separator", true);
    d.fractionAccuracy = longAttribute(node, "format-fraction-accuracy", -1);
    d.useAccountingStyle = kraxmlBoolNsPropDefault(node, KeyrackNamespace, "format-use-accounting-style", false);
    d.scaleFactor = kraxmlDoubleNsPropDefault(node, KeyrackNamespace, "scale", 1.0);
    if (xmlNodePtr child = kraxmlFirstChildNsNamed(node, KeyrackNamespace, "interstitial-strings")) {
        Ref<Array> texts = objectCast<Array>(unarchiver.createObjectOfClass(&Array::staticClass(), child));
        if (!texts) {
            KRULog(1, "Could not unarchive format interstitial strings.");
            return nullptr;
        }
        for (const Ref<Object>& text : *texts) {
            if (auto* string = objectCast<String>(text.get()))
                d.interstitialStrings.append(string->string());
        }
    }
    if (xmlNodePtr child = kraxmlFirstChildNsNamed(node, KeyrackNamespace, "interstitial-indexes")) {
        Ref<Set> numbers = objectCast<Set>(unarchiver.createObjectOfClass(&Set::staticClass(), child));
        if (!numbers) {
            KRULog(1, "Could not unarchive interstitial string insertion indexes.");
            return nullptr;
        }
        d.interstitialStringInsertionIndexes = indexSetFromSetOfNSNumbers(*numbers);
    }
    d.indexFromRightOfLastDigitPlaceholder = std::uint16_t(longAttribute(node, "last-digit-index", 0));
    d.isTextFormat = kraxmlBoolNsPropDefault(node, KeyrackNamespace, "is-text", false);
    d.minimumIntegerWidth = std::uint8_t(longAttribute(node, "min-integer-width", 0));
    d.decimalWidth = std::uint8_t(longAttribute(node, "decimal-width", 0));
    d.numberOfNonSpaceIntegerPlaceholderDigits = std::uint8_t(longAttribute(node, "non-space-integer-placeholders", 0));
    d.numberOfNonSpaceDecimalPlaceholderDigits = std::uint8_t(longAttribute(node, "non-space-decimal-placeholders", 0));
    d.base = std::uint8_t(longAttribute(node, "format-base", 10));
    d.basePlaces = std::uint16_t(longAttribute(node, "format-base-places", 0));
    d.baseUseMinusSign = kraxmlBoolNsPropDefault(node, KeyrackNamespace, "format-base-use-minus-sign", true);
    kraxmlGetNSStringNsProp(node, KeyrackNamespace, "format-name", &d.formatName);
    kraxmlGetNSStringNsProp(node, KeyrackNamespace, "format-suffix", &d.suffixString);
    return KRUNumberFormat::create(d);
}

} // namespace

void kraRegisterNumberFormatCoding()
{
    kra_values::registerCoding(KRUNumberFormat::staticClass(), encodeNumberFormat, initNumberFormat,
                               [] { return Ref<Object>(KRUNumberFormat::create()); });
}

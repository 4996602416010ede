#include "KRWPCharacterStyle.h"

#include "KRWPBundle.h"
#include "KRWPCharacterStyleValidateFontResult.h"
#include "KRWPFontError.h"
#include "KRWPFontResolution.h"
#include "KRWPLanguageNames.h"
#include "KRWPStyles.h"
#include "KRWPTextStyleProperties.h"

#include "KRRShadow.h"

#include "KRAXMLUnarchiver.h"

#include "KRUAssert.h"
#include "KRULog.h"
#include "KRUNotificationCenter.h"

#include "Bundle.h"
#include "Color.h"
#include "Data.h"
#include "Font.h"
#include "FontManager.h"
#include "MutableDictionary.h"
#include "Null.h"
#include "Number.h"
#include "PropertyList.h"
#include "Set.h"
#include "String.h"
#include "UserDefaults.h"

TV_DEFINE_CLASS(KRWPCharacterStyle, KRWPTextStyle)

namespace {

// Fonts of the system's own interface family are never replaced while this switch is on.
const QString characterStyleSystemFontPrefix = QStringLiteral("LucidaGrande");

const Number* characterStyleNumber(const Ref<Object>& value)
{
    return dynamic_cast<const Number*>(value.get());
}

bool characterStyleBool(const Ref<Object>& value)
{
    const Number* number = characterStyleNumber(value);
    return number && number->boolValue();
}

QString characterStyleText(const char* english)
{
    return KRWPLocalizedString(QString::fromUtf8(english));
}

// A localised phrase with "%@" filled in after localising.
QString characterStylePhrase(const char* format, const QString& argument)
{
    QString text = characterStyleText(format);
    const qsizetype at = text.indexOf(QLatin1String("%@"));
    if (at >= 0)
        text.replace(at, 2, argument);
    return text;
}

QString characterStyleNumberText(const Number& number)
{
    return number.stringValue();
}

const Dictionary& characterStyleDefaults()
{
    static const Ref<Dictionary> defaults = KRWPCharacterStyle::defaultExplicitOverrides();
    return *defaults;
}

Ref<Dictionary> characterStyleReplacementTable()
{
    static const Ref<Dictionary> table = [] {
        Ref<Dictionary> loaded;
        const Ref<Bundle> bundle = KRWPBundle();
        const QString path = bundle ? bundle->pathForResource(QStringLiteral("ReplacementFontMap"), QStringLiteral("plist"))
                                    : QString();
        if (!path.isEmpty())
            loaded = objectCast<Dictionary>(PropertyList::readFile(path));
        if (!loaded) {
            KRU_CFAIL("Couldn't load ReplacementFontMap.plist");
            loaded = Dictionary::make();
        }
        return loaded;
    }();
    return table;
}

QString characterStyleFoldedName(const QString& name)
{
    QString folded;
    for (QChar c : name)
        if (c != QLatin1Char(' ') && c != QLatin1Char('-'))
            folded.append(c.toLower());
    return folded;
}

} // namespace

void KRWPCharacterStyle::registerClass()
{
    static const bool registered = [] {
        KRSStyle::registerStyleClass<KRWPCharacterStyle>();
        return true;
    }();
    (void)registered;
}

QStringList KRWPCharacterStyle::characterPropertyKeys()
{
    static const QStringList keys = {
        KRWPFontNameProperty(),        KRWPFontSizeProperty(),       KRWPFontColorProperty(),
        KRWPFontBoldProperty(),        KRWPFontItalicProperty(),     KRWPCapitalizationProperty(),
        KRWPUnderlineProperty(),       KRWPUnderlineWidthProperty(), KRWPUnderlineColorProperty(),
        KRWPWordUnderlineProperty(),   KRWPStrikethruProperty(),     KRWPStrikethruWidthProperty(),
        KRWPStrikethruColorProperty(), KRWPWordStrikethruProperty(), KRWPHiddenProperty(),
        KRWPOutlineProperty(),         KRWPOutlineColorProperty(),   KRWPBaselineShiftProperty(),
        KRWPKerningProperty(),         KRWPTrackingProperty(),       KRWPSuperscriptProperty(),
        KRWPTextBackgroundProperty(),  KRWPTextBordersProperty(),    KRWPLanguageProperty(),
        KRWPShadowProperty(),          KRWPDropCapProperty(),        KRWPLigaturesProperty(),
        KRWPKEMBFontFeaturesProperty(), KRWPHotKeyProperty(),
    };
    return keys;
}

Ref<Set> KRWPCharacterStyle::pseudoProperties()
{
    static const Ref<Set> keys = Set::make({str(KRWPChangeFont()), str(KRWPChangeAttributes())});
    return keys;
}

Ref<MutableDictionary> KRWPCharacterStyle::defaultExplicitOverrides()
{
    Object* nothing = KRSStyle::nullValue();
    Ref<MutableDictionary> map = MutableDictionary::make();
    auto put = [&](const QString& key, Ref<Object> value) { map->setObject(std::move(value), key); };
    put(KRWPFontNameProperty(), str(normalFontName()));
    put(KRWPFontSizeProperty(), Number::fromFloat(normalFontSize()));
    put(KRWPFontColorProperty(), Color::calibratedWhite(0, 1));
    put(KRWPFontBoldProperty(), Number::fromBool(false));
    put(KRWPFontItalicProperty(), Number::fromBool(false));
    put(KRWPCapitalizationProperty(), Number::fromInt(0));
    put(KRWPUnderlineProperty(), Number::fromInt(0));
    put(KRWPUnderlineWidthProperty(), Number::fromFloat(1));
    put(KRWPUnderlineColorProperty(), Ref<Object>::retain(nothing));
    put(KRWPWordUnderlineProperty(), Number::fromBool(false));
    put(KRWPStrikethruProperty(), Number::fromInt(0));
    put(KRWPStrikethruWidthProperty(), Number::fromFloat(1));
    put(KRWPStrikethruColorProperty(), Ref<Object>::retain(nothing));
    put(KRWPWordStrikethruProperty(), Number::fromBool(false));
    put(KRWPHiddenProperty(), Number::fromBool(false));
    put(KRWPOutlineProperty(), Number::fromFloat(0));
    put(KRWPOutlineColorProperty(), Ref<Object>::retain(nothing));
    put(KRWPBaselineShiftProperty(), Number::fromFloat(0));
    put(KRWPKerningProperty(), Number::fromFloat(0));
    put(KRWPTrackingProperty(), Number::fromFloat(0));
    put(KRWPSuperscriptProperty(), Number::fromInt(0));
    put(KRWPTextBackgroundProperty(), Ref<Object>::retain(nothing));
    put(KRWPLanguageProperty(), Ref<Object>::retain(nothing));
    put(KRWPShadowProperty(), KRRShadow::nullShadow());
    put(KRWPDropCapProperty(), Number::fromBool(false));
    put(KRWPLigaturesProperty(), Number::fromInt(1));
    put(KRWPKEMBFontFeaturesProperty(), Data::make());
    return map;
}

Ref<KRWPCharacterStyle> KRWPCharacterStyle::nullStyle()
{
    registerClass();
    return createAs<KRWPCharacterStyle>(KRWPLocalizedString(QStringLiteral("None")), nullStyleIdentifier(), QString(),
                                        nullptr);
}

Ref<KRWPCharacterStyle> KRWPCharacterStyle::defaultStyle()
{
    registerClass();
    const Ref<MutableDictionary> defaults = defaultExplicitOverrides();
    return createAs<KRWPCharacterStyle>(KRWPLocalizedString(QStringLiteral("Normal")), defaultStyleIdentifier(),
                                        QString(), defaults.get());
}

QString KRWPCharacterStyle::userVisibleClassName()
{
    return KRWPLocalizedString(QStringLiteral("Character"));
}

QString KRWPCharacterStyle::stylePropertiesChangedNotificationName() const
{
    return KRWPTextStylePropertiesChangedNotification();
}

bool KRWPCharacterStyle::isDisplayable(bool hideHiddenStyles) const
{
    if (!isIdentified() || name().isEmpty())
        return false;
    return !hideHiddenStyles || !characterStyleBool(valueForProperty(KRWPHiddenProperty()));
}

void KRWPCharacterStyle::setFont(const Font& font)
{
    Ref<MutableDictionary> values = MutableDictionary::make();
    values->setObject(str(font.fontName()), KRWPFontNameProperty());
    values->setObject(Number::fromFloat(font.pointSize()), KRWPFontSizeProperty());
    setValuesForProperties(*values);
}

QString KRWPCharacterStyle::overrideDescription() const
{
    if (!name().isEmpty())
        return name();
    const Ref<Dictionary> overrides = overridePropertyMap();
    if (!overrides || overrides->count() == 0)
        return QString();
    Object* nothing = KRSStyle::nullValue();
    QString text;
    auto append = [&](const QString& phrase) {
        KRWPAppendPropertyNameSeparator(text);
        text += phrase;
    };
    // One phrase of a table of enumeration words; an unknown value is reported and, its
    // separator written, adds nothing.
    auto appendWord = [&](const Ref<Object>& value, std::initializer_list<const char*> words, const char* failure) {
        KRWPAppendPropertyNameSeparator(text);
        const Number* number = characterStyleNumber(value);
        const int index = number ? number->intValue() : -1;
        if (index < 0 || index >= int(words.size())) {
            KRU_FAIL(failure);
            return;
        }
        text += characterStyleText(words.begin()[index]);
    };
    auto pointText = [&](const Ref<Object>& value) {
        const Number* number = characterStyleNumber(value);
        return KRWPValueAndPoint(number ? characterStyleNumberText(*number) : QString());
    };
    auto colorText = [&](const Ref<Object>& value) {
        const auto* color = dynamic_cast<const Color*>(value.get());
        return color ? KRWPColorName(*color) : QString();
    };
    auto yesNo = [&](const Ref<Object>& value, const char* yes, const char* no) {
        append(characterStyleText(characterStyleBool(value) ? yes : no));
    };

    for (const auto& [keyObject, value] : *overrides) {
        const QString key = keyObject->description();
        const bool removed = value.get() == nothing;
        if (key == KRWPFontNameProperty()) {
            if (removed) {
                append(characterStyleText("Removed Font"));
                continue;
            }
            const auto* fontName = dynamic_cast<const String*>(value.get());
            const FontManager& manager = FontManager::shared();
            const Ref<Font> font = fontName ? manager.fontWithName(fontName->string(), 12) : nullptr;
            if (!font) {
                append(fontName ? fontName->string() : QString());
                continue;
            }
            const QString family = manager.familyName(*font);
            if (const KRSStyle* base = parent()) {
                const Ref<Font> baseFont = KRWPResolveFontForStyle(base, nullptr);
                if (manager.familyName(*baseFont) == family) {
                    KRULog(10, "KRWPCharacterStyle:overrideDescription - Style override for font name matches base "
                               "style font name.");
                    continue;
                }
            }
            append(manager.localizedNameForFamily(family));
        } else if (key == KRWPFontBoldProperty()) {
            removed ? append(characterStyleText("Removed Bold")) : yesNo(value, "Bold", "Not Bold");
        } else if (key == KRWPFontItalicProperty()) {
            removed ? append(characterStyleText("Removed Italic")) : yesNo(value, "Italic", "Not Italic");
        } else if (key == KRWPFontSizeProperty()) {
            if (removed) {
                append(characterStyleText("Removed Font Size"));
                continue;
            }
            if (const KRSStyle* base = parent()) {
                const Ref<Object> baseSize = base->valueForProperty(key);
                if (baseSize && baseSize->isEqual(value.get())) {
                    KRULog(10, "KRWPCharacterStyle:overrideDescription - Style override for font size matches base "
                               "style font size.");
                    continue;
                }
            }
            append(pointText(value));
        } else if (key == KRWPFontColorProperty()) {
            append(removed ? characterStyleText("Removed Font Color") : colorText(value));
        } else if (key == KRWPCapitalizationProperty()) {
            removed ? append(characterStyleText("Removed Capitalization"))
                    : appendWord(value, {"No Caps", "All Caps", "Small Caps", "Title"},
                                 "overrideDescription: unknown KRWPCapitalizationProperty.");
        } else if (key == KRWPUnderlineProperty()) {
            removed ? append(characterStyleText("Removed Underline"))
                    : appendWord(value, {"No Underline", "Underline", "Double Underline", "Triple Underline"},
                                 "overrideDescription: unknown KRWPUnderlineProperty.");
        } else if (key == KRWPUnderlineWidthProperty()) {
            append(removed ? characterStyleText("Removed Underline Width")
                           : characterStylePhrase("%@ Underline", pointText(value)));
        } else if (key == KRWPUnderlineColorProperty()) {
            append(removed ? characterStyleText("Removed Underline Color")
                           : characterStylePhrase("%@ Underline", colorText(value)));
        } else if (key == KRWPWordUnderlineProperty()) {
            removed ? append(characterStyleText("Removed Word Underline"))
                    : yesNo(value, "Word Underline", "No Word Underline");
        } else if (key == KRWPStrikethruProperty()) {
            removed ? append(characterStyleText("Removed Strikethrough"))
                    : appendWord(value, {"No Strikethrough", "Strikethrough", "Double Strikethrough",
                                         "Triple Strikethrough"},
                                 "overrideDescription: unknown KRWPStrikethruProperty.");
        } else if (key == KRWPStrikethruWidthProperty()) {
            append(removed ? characterStyleText("Removed Strikethrough Width")
                           : characterStylePhrase("%@ Strikethrough", pointText(value)));
        } else if (key == KRWPStrikethruColorProperty()) {
            append(removed ? characterStyleText("Removed Strikethrough Color")
                           : characterStylePhrase("%@ Strikethrough", colorText(value)));
        } else if (key == KRWPWordStrikethruProperty()) {
            removed ? append(characterStyleText("Removed Word Strikethrough"))
                    : yesNo(value, "Word Strikethrough", "No Word Strikethrough");
        } else if (key == KRWPHiddenProperty()) {
            removed ? append(characterStyleText("Removed Hidden")) : yesNo(value, "Hidden", "Not Hidden");
        } else if (key == KRWPOutlineProperty()) {
            if (removed) {
                append(characterStyleText("Removed Outline"));
                continue;
            }
            const Number* width = characterStyleNumber(value);
            append(characterStyleText(width && width->floatValue() != 0 ? "Outline" : "No Outline"));
        } else if (key == KRWPOutlineColorProperty()) {
            append(removed ? characterStyleText("Removed Outline Color")
                           : characterStylePhrase("%@ Outline", colorText(value)));
        } else if (key == KRWPBaselineShiftProperty()) {
            append(removed ? characterStyleText("Removed Baseline Shift")
                           : characterStylePhrase("%@ Baseline Shift", pointText(value)));
        } else if (key == KRWPKerningProperty()) {
            append(removed ? characterStyleText("Removed Kerning")
                           : characterStylePhrase("%@ Kerning", pointText(value)));
        } else if (key == KRWPTrackingProperty()) {
            if (removed) {
                append(characterStyleText("Removed Spacing"));
                continue;
            }
            const Number* tracking = characterStyleNumber(value);
            const Ref<Number> percent = Number::fromFloat(tracking ? tracking->floatValue() * 100.0f : 0.0f);
            append(characterStyleNumberText(*percent) + characterStyleText("% Spacing"));
        } else if (key == KRWPSuperscriptProperty()) {
            removed ? append(characterStyleText("Removed Superscript"))
                    : appendWord(value, {"No Script", "Superscript", "Subscript"},
                                 "overrideDescription: unknown KRWPSuperscriptProperty.");
        } else if (key == KRWPTextBordersProperty()) {
            append(characterStyleText(removed ? "Removed Text Borders" : "Text Borders"));
        } else if (key == KRWPTextBackgroundProperty()) {
            if (removed)
                append(characterStyleText("Removed Background"));
            else if (dynamic_cast<const Color*>(value.get()))
                append(characterStylePhrase("%@ Background", colorText(value)));
            else
                append(characterStyleText("Background"));
        } else if (key == KRWPLanguageProperty()) {
            if (removed) {
                append(characterStyleText("Removed Language"));
                continue;
            }
            const auto* code = dynamic_cast<const String*>(value.get());
            const QString language = code ? KRWPLanguageNameForCode(code->string()) : QString();
            append(language.isEmpty() ? characterStyleText("Language") : language);
        } else if (key == KRWPShadowProperty()) {
            if (removed) {
                append(characterStyleText("Removed Shadow"));
                continue;
            }
            const auto* shadow = dynamic_cast<const KRRShadow*>(value.get());
            append(characterStyleText(shadow && shadow->enabled() ? "Shadow" : "No Shadow"));
        } else if (key == KRWPDropCapProperty()) {
            removed ? append(characterStyleText("Removed Drop Cap")) : yesNo(value, "Drop Cap", "No Drop Cap");
        } else if (key == KRWPLigaturesProperty()) {
            removed ? append(characterStyleText("Removed Ligatures"))
                    : appendWord(value, {"No Ligatures", "Ligatures", "All Ligatures"},
                                 "overrideDescription: unknown KRWPLigaturesProperty.");
        }
        // Font features and hot keys have no words of their own.
    }
    return text;
}

Ref<Object> KRWPCharacterStyle::defaultValueForProp(const QString& key) const
{
    return characterStyleDefaults().objectForKey(key);
}

bool KRWPCharacterStyle::hasDefaultValueForProp(const QString& key) const
{
    const Ref<Object> value = valueForProperty(key);
    if (!value)
        return false;
    const Ref<Object> standard = defaultValueForProp(key);
    return standard && value->isEqual(standard.get());
}

bool KRWPCharacterStyle::canConstructStyleFromIdentifier(const QString& identifier) const
{
    if (isPlainCharacterStyle() && (identifier == defaultStyleIdentifier() || identifier == nullStyleIdentifier()))
        return true;
    return KRWPTextStyle::canConstructStyleFromIdentifier(identifier);
}

bool KRWPCharacterStyle::initWithIdentifier(const QString& identifier)
{
    if (!canConstructStyleFromIdentifier(identifier)) {
        KRU_FAIL("-[%@ %s] called for identifier %@ which is unsupported", className(), "initWithIdentifier:", identifier);
        return true;
    }
    if (identifier == defaultStyleIdentifier()) {
        const Ref<MutableDictionary> defaults = defaultExplicitOverrides();
        return initWithName(KRWPLocalizedString(QStringLiteral("Normal")), identifier, QString(), defaults.get(), false);
    }
    return initWithName(KRWPLocalizedString(QStringLiteral("None")), identifier, QString(), nullptr, false);
}

QByteArray KRWPCharacterStyle::swappedFontFeatures(const QByteArray& data)
{
    QByteArray swapped = data;
    for (qsizetype i = 0; i + 1 < swapped.size(); i += 2)
        std::swap(swapped[i], swapped[i + 1]);
    return swapped;
}

Ref<Dictionary> KRWPCharacterStyle::archivedPropertiesForVersion(KRAVersion version, KRAXMLArchiver& archiver)
{
    if (version < KRA07MinimumDocumentVersion)
        KRU_FAIL("Unexpected version");
    Ref<Dictionary> own = KRWPTextStyle::archivedPropertiesForVersion(version, archiver);
    if (!own)
        return own;
    const auto* features = dynamic_cast<const Data*>(own->objectForKey(KRWPKEMBFontFeaturesProperty()).get());
    if (!features || features->length() == 0)
        return own;
    // The archive holds the 16-bit values big-endian; this host is little-endian.
    Ref<MutableDictionary> copy = objectCast<MutableDictionary>(own->mutableCopy());
    copy->setObject(Data::make(swappedFontFeatures(features->bytes())), KRWPKEMBFontFeaturesProperty());
    return copy;
}

int KRWPCharacterStyle::pGuessByteOrderOfFontFeatures(const QByteArray& data)
{
    if (data.size() % 4 != 0)
        KRU_CFAIL("font features data is expected to be a multiple of 4 bytes");
    qsizetype zeroFirst = 0;
    qsizetype zeroSecond = 0;
    for (qsizetype i = 0; i + 1 < data.size(); i += 2) {
        if (data.at(i) == 0)
            ++zeroFirst;
        if (data.at(i + 1) == 0)
            ++zeroSecond;
    }
    return zeroFirst > zeroSecond ? 2 : 1;
}

void KRWPCharacterStyle::pConformFontFeaturesByteOrderForHostWithDocumentVersion(KRAVersion version)
{
    const Ref<Object> value = overrideValueForProperty(KRWPKEMBFontFeaturesProperty());
    const auto* features = dynamic_cast<const Data*>(value.get());
    if (!features || features->length() == 0)
        return;
    if (version <= 92008101399ULL && pGuessByteOrderOfFontFeatures(features->bytes()) == 1)
        return;
    p_setValue(Data::make(swappedFontFeatures(features->bytes())), KRWPKEMBFontFeaturesProperty());
}

QString KRWPCharacterStyle::p_replacementForMissingFontName(const QString& fontName, bool* bold, bool* italic,
                                                            bool* quiet)
{
    if (fontName.startsWith(characterStyleSystemFontPrefix)
        && UserDefaults::standard().boolForKey(QStringLiteral("DontReplace") + characterStyleSystemFontPrefix))
        return QString();
    const Ref<Object> entry = characterStyleReplacementTable()->objectForKey(fontName);
    if (const auto* name = dynamic_cast<const String*>(entry.get()))
        return name->string();
    const auto* details = dynamic_cast<const Dictionary*>(entry.get());
    if (!details)
        return QString();
    auto flag = [&](const char* key, bool* out) {
        if (const Number* number = characterStyleNumber(details->objectForKey(QString::fromLatin1(key))); number && out)
            *out = number->boolValue();
    };
    flag("bold", bold);
    flag("italic", italic);
    flag("quiet", quiet);
    const auto* name = dynamic_cast<const String*>(details->objectForKey(QStringLiteral("font")).get());
    return name ? name->string() : QString();
}

bool KRWPCharacterStyle::initMoreWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node)
{
    if (!KRWPTextStyle::initMoreWithXMLUnarchiver(unarchiver, node))
        return false;
    pConformFontFeaturesByteOrderForHostWithDocumentVersion(unarchiver.documentVersion());

    Ref<MutableDictionary> fontMap = objectCast<MutableDictionary>(unarchiver.metadataForKey(validateFontMapKey()));
    if (!fontMap) {
        fontMap = MutableDictionary::make();
        unarchiver.setMetadata(fontMap, validateFontMapKey());
    }

    const auto* storedName = dynamic_cast<const String*>(overrideValueForProperty(KRWPFontNameProperty()).get());
    if (!storedName)
        return true;
    QString fontName = storedName->string();
    bool changed = false;
    const QString localized = unarchiver.localizedStringForKey(fontName, fontNameLocalizationKeyPrefix());
    if (!localized.isEmpty() && localized != fontName) {
        p_setValue(str(localized), KRWPFontNameProperty());
        fontName = localized;
        changed = true;
    }

    Ref<KRWPCharacterStyleValidateFontResult> result =
        objectCast<KRWPCharacterStyleValidateFontResult>(fontMap->objectForKey(fontName));
    // A name is validated and reported once per read; every later style with the name takes the
    // same mapping, so that the styles of one font do not end up drawn in different ones.
    Ref<KRAError> error;
    if (!result) {
        if (fontName == QLatin1String("Invis") || fontName == QLatin1String(".Invis"))
            return false;
        result = KRWPCharacterStyleValidateFontResult::make();
        fontMap->setObject(result, fontName);

        const Number* sizeValue = characterStyleNumber(valueForProperty(KRWPFontSizeProperty()));
        const float size = sizeValue ? sizeValue->floatValue() : normalFontSize();
        const FontManager& manager = FontManager::shared();
        Ref<Font> font = manager.fontWithFamily(fontName, 0, 5, size);
        if (!font)
            font = manager.fontWithName(fontName, size);
        bool reportSubstitution = true;
        if (!font) {
            bool bold = characterStyleBool(valueForProperty(KRWPFontBoldProperty()));
            bool italic = characterStyleBool(valueForProperty(KRWPFontItalicProperty()));
            const bool wasBold = bold;
            const bool wasItalic = italic;
            bool quiet = false;
            const QString replacement = p_replacementForMissingFontName(fontName, &bold, &italic, &quiet);
            if (!replacement.isNull()) {
                font = manager.fontWithName(replacement, size);
                if (bold != wasBold)
                    p_setValue(Number::fromBool(bold), KRWPFontBoldProperty());
                if (italic != wasItalic)
                    p_setValue(Number::fromBool(italic), KRWPFontItalicProperty());
                reportSubstitution = !quiet;
            }
        }
        if (font) {
            const QString found = font->fontName();
            if (found == fontName) {
                // Nothing to map.
            } else if (characterStyleFoldedName(found) == characterStyleFoldedName(fontName)) {
                result->setMappedName(found);
            } else {
                bool bold = false;
                bool italic = false;
                bool quiet = false;
                const QString replacement = p_replacementForMissingFontName(fontName, &bold, &italic, &quiet);
                // A quiet entry of the table is substituted without a report. The face is still
                // stored: the font service has no silent fallback of its own that would draw
                // the missing name in the replacement.
                result->setMappedName(found);
                changed = true;
                if (!(found == replacement && quiet)) {
                    if (reportSubstitution) {
                        // The format's two "%@" take the found and the missing name in turn.
                        QString description = characterStyleText("The font \u201C%@\u201D was substituted for the "
                                                                 "missing font \u201C%@.\u201D");
                        const qsizetype first = description.indexOf(QLatin1String("%@"));
                        if (first >= 0) {
                            description.replace(first, 2, found);
                            const qsizetype second = description.indexOf(QLatin1String("%@"), first + found.size());
                            if (second >= 0)
                                description.replace(second, 2, fontName);
                        }
                        result->setError(
                            KRAError::errorWithName(characterStyleText("Substituted Font"), description, 0));
                    }
                }
            }
        } else {
            result->setError(KRWPFontError::errorWithName(characterStyleText("Missing Font"), fontName, fontName, 1));
        }
        error = Ref<KRAError>::retain(result->error());
    }

    if (!result->mappedName().isNull() && result->mappedName() != fontName) {
        KRUNotificationCenter::turnOffNotifications();
        setValue(str(result->mappedName()), KRWPFontNameProperty());
        KRUNotificationCenter::turnOnNotifications();
    }
    if (error || changed)
        unarchiver.setMetadata(Number::fromBool(true), fontValidationChangedLayoutKey());
    if (error)
        unarchiver.reportError(error.get());
    return true;
}

void KRWPCharacterStyle::upgradeStyleWithUnarchiver(KRAXMLUnarchiver& unarchiver, KRAVersion version)
{
    KRWPTextStyle::upgradeStyleWithUnarchiver(unarchiver, version);
    if (overrideValueForProperty(KRWPShadowProperty()).get() == KRSStyle::nullValue())
        p_setValue(KRRShadow::nullShadow(), KRWPShadowProperty());
    if (KRWPShouldUpgradeFontWeight(version) && definesProperty(KRWPFontNameProperty())
        && definesProperty(KRWPFontBoldProperty())) {
        const QString upgraded = KRWPUpgradeFontWeight(this, nullptr);
        if (!upgraded.isNull())
            p_setValue(str(upgraded), KRWPFontNameProperty());
    }
}

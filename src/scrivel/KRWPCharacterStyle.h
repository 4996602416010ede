#pragma once

#include "KRWPTextStyle.h"

#include "KRAVersion.h"

#include <QByteArray>

class Font;
class KRWPStorage;
class MutableDictionary;

/// The style of a run of characters: font, size, colour, weight and slant, underline,
/// strike-through, capitalisation, baseline shift, kerning, tracking, shadow, language and a few
/// more. Its default style holds every default value as an override; it has no class default
/// for a value nobody sets, so such a value resolves to none. Paragraph styles carry these
/// properties too and are its subclass.
///
/// Reading a style from a document validates its font name against the installed fonts: a name
/// that changed is mapped, a missing font is replaced from the library's replacement table, and
/// what was done is reported once per name and read.
class KRWPCharacterStyle : public KRWPTextStyle {
    TV_OBJECT(KRWPCharacterStyle)
    friend class KRSStyle;

public:
    static QString defaultStyleIdentifier() { return defaultIdentifierForKind(QStringLiteral("character")); }
    static QString nullStyleIdentifier() { return nullIdentifierForKind(QStringLiteral("character")); }
    QString instanceNullStyleIdentifier() const override { return nullStyleIdentifier(); }
    /// Gives the class record its factory; safe to call more than once.
    static void registerClass();
    /// Makes sure the stylesheet holds this class's default and null styles, as asked.
    static void ensureStylesInStylesheet(KRSStylesheet* stylesheet, bool withDefault, bool withNull,
                                         const Dictionary* defaultOverrides = nullptr)
    {
        registerClass();
        KRWPTextStyle::ensureStylesInStylesheet(staticClass(), QStringLiteral("character"), stylesheet, withDefault, withNull,
                                                defaultOverrides ? defaultOverrides : defaultExplicitOverrides().get());
    }
    /// The 29 character properties; paragraph styles carry them too.
    static QStringList characterPropertyKeys();
    /// "changeFont" and "changeAttributes": accepted by inspectors, never stored.
    static Ref<Set> pseudoProperties();
    /// A new map of the 27 default values (every property but "textBorders" and "hotKey").
    static Ref<MutableDictionary> defaultExplicitOverrides();
    /// What a font lookup takes when the styles name no font or no size.
    static QString normalFontName() { return QStringLiteral("Helvetica"); }
    static float normalFontSize() { return 12.0f; }
    /// New styles: "None" without overrides, and "Normal" with the default values.
    static Ref<KRWPCharacterStyle> nullStyle();
    static Ref<KRWPCharacterStyle> defaultStyle();
    /// The localised "Character".
    static QString userVisibleClassName();
    /// Character styles live in the storage's table of type 1.
    static int attributeTableType() { return 1; }
    static QString fontNameLocalizationKeyPrefix() { return QStringLiteral("FONT_"); }
    /// The unarchiver metadata key of the fonts validated during one read.
    static QString validateFontMapKey() { return QStringLiteral("KRWPCharacterStyleValidateFontMap"); }
    /// The unarchiver metadata key set to YES when validation changed a style or found a fault.
    static QString fontValidationChangedLayoutKey() { return QStringLiteral("KRWPFontValidationChangedLayout"); }

    QStringList propertyKeys() const override { return characterPropertyKeys(); }
    QString stylePropertiesChangedNotificationName() const override;

    /// Whether the style may be listed: identified, named, and (when hidden styles are hidden)
    /// not resolving "hidden" to YES.
    bool isDisplayable(bool hideHiddenStyles) const;
    /// Sets "fontName" and "fontSize" from the font as one undoable change.
    void setFont(const Font& font);
    /// Character and paragraph styles skip the styles library's consistency check.
    void validate() override {}
    /// The name, or for an unnamed style a localised description of its overrides ("Bold,
    /// 14 point, Red"); none for an unnamed style without overrides.
    QString overrideDescription() const override;

    // Persistence.
    Ref<Object> defaultValueForProp(const QString& key) const override;
    bool hasDefaultValueForProp(const QString& key) const override;
    bool canConstructStyleFromIdentifier(const QString& identifier) const override;
    bool initWithIdentifier(const QString& identifier) override;
    /// The own map, with packed font features big-endian as the archive holds them.
    Ref<Dictionary> archivedPropertiesForVersion(KRAVersion version, KRAXMLArchiver& archiver) override;
    /// False for a style that must be dropped (the invisible font's styles).
    bool initMoreWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node) override;
    void upgradeStyleWithUnarchiver(KRAXMLUnarchiver& unarchiver, KRAVersion version) override;

    /// The replacement table's font for a missing one, or null. A table entry may also set the
    /// bold, italic and quiet flags; absent keys leave them as they are.
    static QString p_replacementForMissingFontName(const QString& fontName, bool* bold, bool* italic, bool* quiet);
    /// 1 when packed feature values look like host (little-endian) order, 2 for big-endian.
    static int pGuessByteOrderOfFontFeatures(const QByteArray& data);
    void pConformFontFeaturesByteOrderForHostWithDocumentVersion(KRAVersion version);
    /// The packed values with every 16-bit value byte-swapped.
    static QByteArray swappedFontFeatures(const QByteArray& data);

protected:
    KRWPCharacterStyle() = default;
    ~KRWPCharacterStyle() override = default;
    /// The class whose default and null styles an identifier rebuilds; this class only.
    virtual bool isPlainCharacterStyle() const { return true; }
};

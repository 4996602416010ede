#pragma once

#include "KRWPTextStyle.h"

#include "KRAVersion.h"

#include <array>

class KRWPStorage;
class KRWPCharacterStyle;
class KRWPListLevel;
class MutableDictionary;

/// The list numbering and labels of paragraphs, for nine nesting levels (0 to 8). The per-level
/// values are four parallel arrays (text indents measured from the label, label indents, label
/// types, label geometries) and one label character style per level; `listLevelForLevel` makes
/// the resolved view of one level on request. The style also makes the inspector's variations,
/// carries a paragraph's level overrides to a new level and recognises a typed label.
class KRWPListStyle : public KRWPTextStyle {
    TV_OBJECT(KRWPListStyle)
    friend class KRSStyle;

public:
    static QString defaultStyleIdentifier() { return defaultIdentifierForKind(QStringLiteral("list")); }
    static QString nullStyleIdentifier() { return nullIdentifierForKind(QStringLiteral("list")); }
    QString instanceNullStyleIdentifier() const override { return nullStyleIdentifier(); }
    /// Gives the class record its factory; safe to call more than once.
    static void registerClass();
    /// Makes sure the stylesheet holds this class's default and null styles, as asked. The
    /// default style holds the normal per-level arrays unless other overrides are given.
    static void ensureStylesInStylesheet(KRSStylesheet* stylesheet, bool withDefault, bool withNull,
                                         const Dictionary* defaultOverrides = nullptr);

    /// New styles: the default ("None", holding the normal arrays, no parent) and the null style
    /// (no overrides).
    static Ref<KRWPListStyle> defaultStyle();
    static Ref<KRWPListStyle> nullStyle();
    /// The localised "List".
    static QString userVisibleClassName();
    /// The four normal per-level arrays, made once and shared.
    static Ref<Dictionary> defaultExplicitOverrides();
    static Ref<Array> p_normalTextIndents();
    static Ref<Array> p_normalLabelLevels();
    static Ref<Array> p_normalLabelTypes();
    static Ref<Array> p_normalLabelGeometries();
    /// A level without a label character style: the explicit null.
    static Object* p_normalCharacterStyle() { return KRSStyle::nullValue(); }
    /// The fourteen keys that address one level: the list level's nine and five font keys.
    static const QStringList& pseudoPropertyKeys();

    /// The four per-level arrays, the hot key and the nine label character styles.
    QStringList propertyKeys() const override;
    /// The nine label character styles, in level order.
    QStringList styleReferenceKeys() const override;
    QString stylePropertiesChangedNotificationName() const override;

    /// The number of levels a list style has.
    static constexpr unsigned kLevelCount = 9;
    /// The key of a level's label character style: "labelCharacterStyle1" … "labelCharacterStyle9".
    static QString nameOfCharacterStylePropertyForLevel(unsigned level);

    // Per-level questions.

    /// The resolved level, or null when the style has no label type for it or its type is not
    /// one of the three.
    Ref<KRWPListLevel> listLevelForLevel(unsigned level) const;
    /// The label character style of the level; a level above 8 is a programming error and answers
    /// level 8's.
    Ref<KRWPCharacterStyle> characterStyleForLevel(unsigned level) const;
    /// 0 when the style has no label indents.
    float labelIndentForLevel(unsigned level) const;
    /// 0 when the style has no text indents.
    float textIndentFromLabelForLevel(unsigned level) const;
    /// Where the level's text starts: text indent + label indent.
    float adjustedTextIndentForLevel(unsigned level) const;
    /// The number of entries of the text-indent array.
    unsigned levelCount() const;
    /// The first number of the level's text label; 0 without one.
    std::int32_t firstTopicForLevel(unsigned level) const;
    /// Whether each level's label type is not none; answered from a cache that every change of
    /// the style empties.
    const std::array<bool, kLevelCount>& levelsNeedsLabel() const;
    bool anyLevelNeedsLabel() const;
    QString stringForTopicNumber(std::uint32_t number, unsigned level) const;
    QString uiStringForTopicNumber(std::uint32_t number, unsigned level) const;
    bool topicNumberForString(const QString& string, unsigned level, long long* number) const;
    /// Nine entries: each level's label character style, the explicit null for none.
    Ref<Array> allCharacterStyles() const;
    /// The level's stored values under its pseudo-property keys ("textPosition" from the label).
    Ref<MutableDictionary> pseudoPropertiesForLevel(unsigned level) const;
    /// A pseudo-property's effective value for a paragraph of the style and its text's character
    /// style.
    Ref<Object> valueForPseudoProperty(const QString& key, unsigned level, const KRSStyle* paragraphStyle,
                                       const KRSStyle* characterStyle) const;
    /// Whether taking the list style away from a paragraph of the level loses anything visible: a
    /// label or a positive indent.
    bool shouldWarnForRemovedListStyleWithLevel(unsigned level) const;

    // Changes.

    void setCharacterStyleForLevel(Object* style, unsigned level);
    void setAllCharacterStyles(Object* style);
    /// The list-style property map that a change of one level's values (in the vocabulary of the
    /// level and its label) amounts to. Label font keys become a variation of the level's label
    /// character style.
    Ref<MutableDictionary> listStylePropertiesFromProperties(const Dictionary& properties, unsigned level,
                                                             KRSStyle* paragraphStyle, KRSStylesheet* stylesheet) const;
    /// The variation of this style with one level changed; the list style the paragraph style
    /// names is preferred.
    Ref<KRSStyle> variationWithProperties(const Dictionary& properties, unsigned level, KRSStyle* paragraphStyle,
                                          KRSStylesheet* stylesheet);
    /// The variation with every level changed alike (label character styles excepted).
    Ref<KRSStyle> variationWithProperties(const Dictionary& properties, KRSStyle* paragraphStyle,
                                          KRSStylesheet* stylesheet);
    /// For a paragraph moving from one level to another: a variation of the parent carrying this
    /// variation's overrides of the old level to the new one; null when there is nothing to carry.
    Ref<KRSStyle> createVariationForNewLevel(unsigned newLevel, unsigned oldLevel);
    /// Whether a label typed at the start of a paragraph is level 0's label, and the number it
    /// starts at.
    bool autoStyleMatchesLabelString(const QString& string, unsigned* outLevel, long long* outStartValue) const;
    /// The name, or for an unnamed style a localised list of what it overrides.
    QString overrideDescription() const override;

    /// The level's entry of a per-level array; a damaged array that is too short answers the
    /// normal entry rather than reading past its end.
    Ref<Object> entryForLevel(const QString& arrayKey, unsigned level) const;
    /// Stores a changed copy of the array with the level's entry replaced; missing entries of a
    /// short array are filled with the normal ones first.
    void setEntryForLevel(Ref<Object> entry, const QString& arrayKey, unsigned level);
    /// The entry that a level takes in one of the four per-level arrays when the style sets
    /// nothing: text indents level × 36, label indents 0, no label, a label of scale 1.0 that
    /// scales with the text.
    static Ref<Object> normalEntryForLevel(const QString& arrayKey, unsigned level);

    void stylePropertiesChanged(KRSStyleChangeInfo& changeInfo) override;
    /// A style without label geometries (logged) gets the normal ones.
    Ref<Object> defaultValueForNilStyleProperty(const QString& key) const override;

    // Persistence.
    bool canConstructStyleFromIdentifier(const QString& identifier) const override;
    /// Rebuilds the default or the null style; any other identifier raises.
    bool initWithIdentifier(const QString& identifier) override;
    /// The own map; raises for a document version of 62005061099 or older.
    Ref<Dictionary> archivedPropertiesForVersion(KRAVersion version, KRAXMLArchiver& archiver) override;
    /// Converts the single array of list levels of older documents into the four arrays.
    bool initMoreWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node) override;

protected:
    KRWPListStyle() = default;
    ~KRWPListStyle() override = default;

private:
    /// The array of the key and the entry of the level as float, or `fallback` without an array.
    float floatEntryForLevel(const QString& arrayKey, unsigned level, float fallback) const;
    Ref<KRSStyle> preferredStyleForParagraphStyle(const KRSStyle* paragraphStyle) const;

    mutable std::array<bool, kLevelCount> m_levelNeedsLabel{};
    mutable bool m_levelCacheIsValid = false;
};

#pragma once

#include "KRWPCharacterStyle.h"
#include "KRWPTextStyleProperties.h"

#include "WeakRef.h"

#include <cstdint>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class Font;
class KRSDowngradeStylesheet;
class KRUTextServices;
class KRWPListStyle;
class KRWPTab;
class KRWPStorage;
class TextLayoutStyle;

/// The style of a paragraph: the paragraph table's objects. It carries the character properties
/// (the paragraph's default character formatting) and 28 of its own: indents, tabs, spacing,
/// alignment, keep and break rules, borders, fill, rules, outline level and role, list style,
/// table-of-contents settings and the style of the paragraph that follows it.
///
/// A value nobody sets resolves, in this order, to the stylesheet host's default for it, to the
/// stylesheet's default list style (list style) or the user's decimal separator (decimal tab).
///
/// It also keeps the typesetter's attributes for each character style of its text and each text
/// scale it was asked for, built on first use and emptied whenever a property changes or the
/// typesetter kind changes. The cache keys are character styles, compared by identity and not
/// kept alive; an entry whose style has gone is built again rather than handed to a newcomer at
/// the same address.
class KRWPParagraphStyle : public KRWPCharacterStyle {
    TV_OBJECT(KRWPParagraphStyle)
    friend class KRSStyle;

public:
    static QString defaultStyleIdentifier() { return defaultIdentifierForKind(QStringLiteral("paragraph")); }
    static QString nullStyleIdentifier() { return nullIdentifierForKind(QStringLiteral("paragraph")); }
    QString instanceNullStyleIdentifier() const override { return nullStyleIdentifier(); }
    /// Gives the class record its factory; safe to call more than once.
    static void registerClass();
    /// Makes sure the stylesheet holds this class's default style (with every default value, or
    /// the given overrides) and null style, as asked.
    static void ensureStylesInStylesheet(KRSStylesheet* stylesheet, bool withDefault, bool withNull,
                                         const Dictionary* defaultOverrides = nullptr);

    /// New styles: "Free Form" with every default value, and "None" without overrides.
    static Ref<KRWPParagraphStyle> defaultStyle();
    static Ref<KRWPParagraphStyle> nullStyle();
    /// The localised "Paragraph".
    static QString userVisibleClassName();
    /// Paragraph styles live in the storage's table of type 0.
    static int attributeTableType() { return 0; }
    /// The 28 paragraph properties, in their order.
    static QStringList paragraphPropertyKeys();
    /// The character style's default values and the 27 paragraph defaults (all but the
    /// separator line); a new map.
    static Ref<MutableDictionary> defaultExplicitOverrides();
    /// Each paragraph default on its own.
    static Ref<Object> p_normalFirstLineIndent();
    static Ref<Object> p_normalLeftIndent();
    static Ref<Object> p_normalRightIndent();
    static Ref<Object> p_normalDefaultTabStops();
    static Ref<Object> p_normalTabs();
    static Ref<Object> p_normalLineSpacing();
    static Ref<Object> p_normalAlignment();
    static Ref<Object> p_normalSpaceBefore();
    static Ref<Object> p_normalSpaceAfter();
    static Ref<Object> p_normalKeepLinesTogether();
    static Ref<Object> p_normalKeepWithNext();
    static Ref<Object> p_normalPageBreakBefore();
    static Ref<Object> p_normalWidowControl();
    static Ref<Object> p_normalHyphenate();
    static Ref<Object> p_normalFill();
    static Ref<Object> p_normalParagraphBorders();
    static Ref<Object> p_normalStroke();
    static Ref<Object> p_normalParagraphRuleWidth();
    static Ref<Object> p_normalParagraphRuleOffset();
    static Ref<Object> p_normalFollowingParagraphStyle();
    static Ref<Object> p_normalOutlineLevel();
    static Ref<Object> p_normalOutlineStyleType();
    static Ref<Object> p_normalListStyle();
    static Ref<Object> p_normalListFirstTopicNumber();
    /// The user's decimal separator now.
    static Ref<Object> p_normalDecimalTab();
    static Ref<Object> p_normalTOCParagraphStyle();
    static Ref<Object> p_normalShowInTOC();

    QStringList propertyKeys() const override;
    /// List style, following paragraph style, table-of-contents style.
    QStringList referencedStyleProperties() const override;
    /// List style and table-of-contents style: they make the style they name used.
    QStringList strongReferencedStyleProperties() const override;
    /// The following paragraph style: counted in the usage count, but it does not make its style
    /// used.
    QStringList weakReferencedStyleProperties() const override;

    // Queries.

    /// The resolved outline level, -1 when none.
    int outlineLevel() const;
    /// 0 for every style with a parent; otherwise the resolved outline style type, 0 when none.
    int outlineStyleType() const;
    Ref<Object> defaultValueForNilStyleProperty(const QString& key) const override;
    /// The resolved map restricted to the character keys; null when the style and its ancestors
    /// override nothing.
    Ref<Dictionary> characterStyleProperties() const;
    /// The values of the other style's resolved map that differ from this style's resolved ones;
    /// null when the other style resolves nothing.
    Ref<Dictionary> characterStyleOverrides(const KRSStyle* other) const;
    /// Whether removing the list style would lose the level's label or indents; NO without one.
    bool shouldWarnForRemovedListStyleWithLevel(int level) const;
    /// Whether the style may be listed. With `hideUnusedHeadings`, an outline heading below the
    /// second level that nothing uses is listed only while the heading above it or one of those
    /// below it is used, so that a menu offers the next heading level and no more.
    bool isDisplayable(bool hideUnusedHeadings) const;
    /// The name, or for an unnamed style a localised description of its overrides; none for an
    /// unnamed style without overrides.
    QString overrideDescription() const override;
    /// Whether the document has a main body text, as its text services say; the last answer
    /// while there is nobody to ask.
    bool p_HasBody() const;

    // Changes.

    /// Inserts a copy of the tab list with the tab. Mutating: applied to this style (undoable),
    /// answering null; otherwise the stylesheet's unlocked variation with the new list, this
    /// style unchanged.
    Ref<KRSStyle> addTab(KRWPTab* tab, bool mutating);
    /// Removes the first tab within 0.0001 of the location. Mutating: applied to this style,
    /// answering it; otherwise answering the variation. Null, and nothing changed, when no tab
    /// lies there.
    Ref<KRSStyle> removeTabAtLocation(float location, bool mutating);
    /// For a document written for an older version: the downgrade stylesheet's stand-in for this
    /// style loses its list style when this style overrides one.
    void removeListStylePropertyWithDowngradeStylesheet(KRSDowngradeStylesheet* downgradeStylesheet);
    void setStylesheet(KRSStylesheet* stylesheet) override;
    void archivingSetStylesheet(KRSStylesheet* stylesheet) override;
    void incrementUsageCount() override;
    void decrementUsageCount() override;
    /// Posts the usage-count notification (coalesced) for an outline heading of a document with
    /// a body text whose level is not the top one.
    void styleUsageCountChanged();
    /// Empties the typesetter caches and the fast-path answers, then passes the change on.
    void stylePropertiesChanged(KRSStyleChangeInfo& changeInfo) override;

    // Persistence.

    Ref<Object> defaultValueForProp(const QString& key) const override;
    bool hasDefaultValueForProp(const QString& key) const override;
    bool canConstructStyleFromIdentifier(const QString& identifier) const override;
    bool initWithIdentifier(const QString& identifier) override;
    Ref<Dictionary> archivedPropertiesForVersion(KRAVersion version, KRAXMLArchiver& archiver) override;
    /// Styles of a theme or template take the user's decimal separator for their decimal tabs.
    bool initMoreWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node) override;
    /// A parentless style without border settings gets the defaults for them, and an explicit
    /// nil text background.
    void upgradeStyleWithUnarchiver(KRAXMLUnarchiver& unarchiver, KRAVersion version) override;

    // Typesetter attributes.

    /// `mFlags` bits.
    enum : std::uint32_t {
        kFlagTypeweftAttributes = 1,
        kFlagFastDrawComputed = 2,
        kFlagFastDrawAllowed = 4,
        kFlagFastMeasureComputed = 8,
        kFlagFastMeasureAllowed = 16,
    };
    /// The program kind for which the fast drawing and measuring paths are open: another program
    /// of the family, never this one.
    static std::uint32_t fastPathApplicationKind();

    /// The typesetter's attributes for a run of the character style (or none) at the scale
    /// (40 … 100): a `TextLayoutStyle` for the older typesetter, a `Dictionary` for the newer
    /// one. The same object for the same pair and scale until the caches are emptied.
    Ref<Object> getTypesetterAttributes(const KRSStyle* characterStyle, int scalePercent);
    /// The font of the attributes, or the font resolved afresh when they carry none.
    Ref<Font> fastFindFontForCharacterStyle(const KRSStyle* characterStyle, int scalePercent);
    Ref<Font> font();
    void clearStyleCaches();
    /// Empties every cache when the unscaled one has an entry for the character style.
    void clearStyleCacheIfContains(const KRSStyle* characterStyle);
    bool canUseFastDraw();
    bool canUseFastMeasure();
    std::uint32_t flags() const noexcept { return mFlags; }
    /// Whether the unscaled cache or the one of the scale holds attributes for the key.
    bool hasCachedAttributes(const KRSStyle* characterStyle, int scalePercent) const;
    /// New attributes for the older and the newer typesetter.
    Ref<TextLayoutStyle> pCreateKEMBStyle(const KRSStyle* characterStyle, bool allowLigatures, int scalePercent) const;
    Ref<Dictionary> pCreateTypeweftAttributes(const KRSStyle* characterStyle, bool allowLigatures,
                                              int scalePercent) const;

protected:
    KRWPParagraphStyle() = default;
    ~KRWPParagraphStyle() override = default;
    bool isPlainCharacterStyle() const override { return false; }

private:
    struct CacheEntry {
        WeakRef<KRSStyle> key;
        Ref<Object> attributes;
    };
    using StyleCache = std::unordered_map<const KRSStyle*, CacheEntry>;

    /// The text services of the stylesheet's document, or null.
    KRUTextServices* p_textServices() const;
    bool p_isUsedStyle(const KRSStyle* style) const;
    Ref<KRWPListStyle> p_resolvedListStyle() const;

    StyleCache mStyleCache;
    std::map<int, StyleCache> mScalePercentStyleCaches;
    std::uint32_t mFlags = 0;
    mutable bool mHasBodyCached = false;
    mutable bool mHasBody = false;
    mutable std::unordered_set<const KRSStyle*> mVisitedUsedStyles;
    mutable std::unordered_set<const KRSStyle*> mVisitedNonUsedStyles;
    mutable std::unordered_set<const KRSStyle*> mVisitingStyles;
};

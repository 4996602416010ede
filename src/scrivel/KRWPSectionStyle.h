#pragma once

#include "KRWPTextStyle.h"

#include "KRSStylesheetObserver.h"

class KRWPController;
class KRWPPageMaster;
class KRWPSection;
class KRWPStorage;
class KRWPStylesheetHost;
class MutableDictionary;

inline QString KRWPOddPageMasterProperty() { return QStringLiteral("oddPageMaster"); }
inline QString KRWPEvenPageMasterProperty() { return QStringLiteral("evenPageMaster"); }
inline QString KRWPFirstPageMasterProperty() { return QStringLiteral("firstPageMaster"); }
/// Whether even pages use the even master.
inline QString KRWPPageMasterLeftRightPagesDifferentProperty() { return QStringLiteral("pageMasterLeftRightPagesDifferent"); }
/// Whether the section's first page uses the first-page master.
inline QString KRWPPageMasterFirstPageDifferentProperty() { return QStringLiteral("pageMasterFirstPageDifferent"); }
inline QString KRWPSectionPageNumberStartProperty() { return QStringLiteral("sectionPageNumberStart"); }
/// 0 the numbering continues, 1 it restarts at the start number.
inline QString KRWPSectionPageNumberKindProperty() { return QStringLiteral("sectionPageNumberKind"); }
inline QString KRWPInheritPreviousHeadersAndFootersProperty() { return QStringLiteral("inheritPreviousHF"); }
/// 0 next page, 1 next odd page, 2 next even page.
inline QString KRWPStartKindProperty() { return QStringLiteral("startKind"); }

// The identifiers of the default headers and footers.
inline QString KRWPDefaultOddHeaderIdentifier() { return QStringLiteral("KRWPDefaultOddHeaderIdentifier"); }
inline QString KRWPDefaultOddFooterIdentifier() { return QStringLiteral("KRWPDefaultOddFooterIdentifier"); }
inline QString KRWPDefaultEvenHeaderIdentifier() { return QStringLiteral("KRWPDefaultEvenHeaderIdentifier"); }
inline QString KRWPDefaultEvenFooterIdentifier() { return QStringLiteral("KRWPDefaultEvenFooterIdentifier"); }
inline QString KRWPDefaultFirstHeaderIdentifier() { return QStringLiteral("KRWPDefaultFirstHeaderIdentifier"); }
inline QString KRWPDefaultFirstFooterIdentifier() { return QStringLiteral("KRWPDefaultFirstFooterIdentifier"); }

/// Posted with the section style when the order of its page masters may have changed.
inline QString KRWPSectionPageMasterOrderChangedNotification()
{
    return QStringLiteral("KRWPSectionPageMasterOrderChangedNotification");
}
/// Posted with the stylesheet's document when the page count may have changed.
inline QString kKRWPPageCountChangedNotification() { return QStringLiteral("kKRWPPageCountChangedNotification"); }
/// Posted with the section style when its first page number may have changed.
inline QString kKRWPPageStartChangedNotification() { return QStringLiteral("kKRWPPageStartChangedNotification"); }

/// How a section's pages are numbered, where it starts, which layout style it uses and which
/// headers and footers its pages show. Headers and footers are storages that the stylesheet's
/// host keeps (`KRWPStylesheetHost`); the style names them through three page masters, for odd,
/// even and first pages. Header and footer slots are numbered 0 to 5: odd header and footer,
/// even header and footer, first-page header and footer. Without such a host every header and
/// footer operation finds nothing and changes only the masters.
class KRWPSectionStyle : public KRWPTextStyle, public KRSStylesheetObserver {
    TV_OBJECT(KRWPSectionStyle)
    friend class KRSStyle;

public:
    static constexpr unsigned kMasterCount = 3;
    static constexpr unsigned kSlotCount = 6;

    static QString defaultStyleIdentifier() { return defaultIdentifierForKind(QStringLiteral("section")); }
    static QString nullStyleIdentifier() { return nullIdentifierForKind(QStringLiteral("section")); }
    QString instanceNullStyleIdentifier() const override { return nullStyleIdentifier(); }
    /// Gives the class record its factory; safe to call more than once.
    static void registerClass();
    /// Makes sure the stylesheet holds this class's default and null styles, as asked. The
    /// default style holds the normal values, with the given overrides over them.
    static void ensureStylesInStylesheet(KRSStylesheet* stylesheet, bool withDefault, bool withNull,
                                         const Dictionary* defaultOverrides = nullptr);

    /// New styles: the default ("Normal", the normal values, no parent) and the null style
    /// ("[Null]", no overrides).
    static Ref<KRWPSectionStyle> defaultStyle();
    static Ref<KRWPSectionStyle> nullStyle();
    /// The localised "Section".
    static QString userVisibleClassName();
    static Ref<MutableDictionary> defaultExplicitOverrides();
    static Ref<KRWPPageMaster> p_normalOddPageMaster();
    static Ref<KRWPPageMaster> p_normalEvenPageMaster();
    static Ref<KRWPPageMaster> p_normalFirstPageMaster();
    /// An index above 2 is a programming error and answers the first-page master.
    static Ref<KRWPPageMaster> p_normalMasterForIndex(unsigned masterIndex);
    static bool p_normalPageMasterLeftRightPagesDifferent() { return false; }
    static bool p_normalPageMasterFirstPageDifferent() { return false; }
    static Object* p_normalLayoutStyle() { return KRSStyle::nullValue(); }
    static int p_normalPageNumberStart() { return 1; }
    static int p_normalPageNumberKind() { return 0; }
    static bool p_normalInheritPreviousHF() { return true; }
    static int p_normalStartKind() { return 0; }
    /// "oddPageMaster", "evenPageMaster", "firstPageMaster" for master indexes 0 to 2.
    static QString masterKeyForIndex(unsigned masterIndex);
    /// "odd-header" … "first-page-footer"; null for another slot.
    static QString slotName(unsigned slot);

    QStringList propertyKeys() const override;
    QStringList styleReferenceKeys() const override;
    QString stylePropertiesChangedNotificationName() const override;

    // Changes, with their side effects on headers, footers and page numbering.
    void setValue(Ref<Object> value, const QString& key) override;
    using KRWPTextStyle::setValue;
    /// Before the value is stored: a changed inherit flag removes (YES) or creates (NO) this
    /// style's headers and footers; a change of start kind or of either "different" flag clears
    /// the page indexes of the headers' and footers' changes and announces the new master order;
    /// a change of page numbering announces the page count and start.
    void setValueWithContext(Ref<Object> value, const QString& key, Object* context);
    /// The same side effects, the announcements after the values are stored.
    void setValuesForProperties(const Dictionary& values) override;
    using KRWPTextStyle::setValuesForProperties;

    /// The stylesheet's default layout style for a style without one.
    Ref<Object> defaultValueForNilStyleProperty(const QString& key) const override;
    /// When this style leaves its stylesheet without inheriting the previous headers and
    /// footers, its own headers and footers go too.
    void removedStyle(KRSStyle* style, KRSStylesheet* stylesheet) override;

    // Headers and footers by slot.
    /// The identifier in the slot's master; another slot is reported and answers null.
    QString headerOrFooterIdentifierForIndex(unsigned slot) const;
    /// The host's storage for the slot's identifier, or none.
    KRWPStorage* headerOrFooterForIndex(unsigned slot) const;
    /// "<style identifier>-<slot name>".
    QString uniqueHeaderOrFooterIdentifierForIndex(unsigned slot) const;
    /// Names the slot's header or footer with this style's own unique identifier.
    void forceUniqueHeaderOrFooterIdentifierForIndex(unsigned slot);

    // Passed to the stylesheet's host; nothing without one.
    KRWPStorage* headerForIdentifier(const QString& identifier) const;
    KRWPStorage* footerForIdentifier(const QString& identifier) const;
    void addHeader(KRWPStorage* storage, const QString& identifier, Object* context);
    void addFooter(KRWPStorage* storage, const QString& identifier, Object* context);
    Ref<KRWPStorage> removeHeaderForIdentifier(const QString& identifier);
    Ref<KRWPStorage> removeFooterForIdentifier(const QString& identifier);
    Object* printInfo() const;
    /// The host of the style's stylesheet when it keeps headers and footers.
    KRWPStylesheetHost* stylesheetHost() const;

    /// The name, or for an unnamed style a localised list of what it overrides.
    QString overrideDescription() const override;

    // Copies. Each copy gets a fresh name and identifier and masters of its own.
    /// A copy added to this style's stylesheet; with the flag its headers and footers are copies
    /// of this style's (unless it inherits the previous ones).
    Ref<KRWPSectionStyle> copyWithHeadersAndFooters(bool copyHeadersAndFooters) const;
    /// The plain style copy: same identity and values, in no stylesheet.
    Ref<KRWPSectionStyle> shallowCopy() const;
    /// A copy of the source in the target stylesheet, added undoably, with copies of its headers
    /// and footers; a layout style of another stylesheet is mapped into the target.
    static Ref<KRWPSectionStyle> copyFromSrcStyle(const KRWPSectionStyle* source, KRSStylesheet* target,
                                                  Object* context);
    /// A copy of the source in this style's stylesheet, named after this style.
    Ref<KRWPSectionStyle> copyFromSrcStyle(const KRWPSectionStyle* source) const;
    /// Run on a new copy: gives it masters of its own for each index, with copies of the source's
    /// headers and footers when asked and it does not inherit the previous ones.
    void p_copyPageMastersFromSectionStyle(const KRWPSectionStyle* source, KRSStylesheet* target,
                                           bool includeHeadersAndFooters, Object* context);
    /// Adds the style to the stylesheet with the stylesheet's own undo off and registers the
    /// removal as the undo; nothing for no style or one already in a stylesheet.
    static void p_safeAddStyle(KRSStyle* style, KRSStylesheet* stylesheet);
    /// The reverse; nothing unless the style is in that stylesheet.
    static void p_safeRemoveStyle(KRSStyle* style, KRSStylesheet* stylesheet);

    // Steps of the side effects, open to the copies and the tests.
    void p_postPageCountAndStartChangedNotifications();
    void p_clearPageIndexForAllChangesInHeadersAndFooters();
    void p_removeHeadersAndFooters();
    void p_createNewHeadersAndFootersWithContext(Object* context);
    /// The section style whose headers a new one copies: the one of the body's section at the
    /// insertion point when it has a first-page header, else the stylesheet's default.
    KRWPSectionStyle* p_sectionStyleForCurrentHeaderSection() const;
    /// Copies a header or footer storage (or makes an empty one without a source) into the
    /// target stylesheet's host under the identifier, or under this style's unique identifier of
    /// the slot when a master is given, which then names it.
    void p_copyStorage(KRWPStorage* source, const QString& identifier, KRSStylesheet* targetStylesheet,
                       KRWPPageMaster* master, bool isHeader, unsigned slot, Object* context);

    // Persistence.
    Ref<Object> defaultValueForProp(const QString& key) const override;
    bool hasDefaultValueForProp(const QString& key) const override;
    bool canConstructStyleFromIdentifier(const QString& identifier) const override;
    /// Rebuilds the default or the null style; any other identifier raises.
    bool initWithIdentifier(const QString& identifier) override;

protected:
    KRWPSectionStyle() = default;
    ~KRWPSectionStyle() override = default;

private:
    /// The resolved master of the index, or none.
    Ref<KRWPPageMaster> masterForIndex(unsigned masterIndex) const;
    /// A copy of the resolved master to change and store: changing the resolved one in place
    /// would change the parent's master when this style inherits it.
    Ref<KRWPPageMaster> ownMasterForIndex(unsigned masterIndex) const;
    bool resolvedBool(const QString& key) const;
    /// The style's own value for the key, or the source's resolved one: a copy not yet in a
    /// stylesheet cannot resolve what its parent holds, and resolves as its source does.
    Ref<Object> valueOrSourceValue(const QString& key, const KRWPSectionStyle* source) const;
    /// Records the reverse of an add or a remove with the stylesheet's undo manager.
    static void registerSafeUndo(const char* selector, KRSStyle* style, KRSStylesheet* stylesheet);
};

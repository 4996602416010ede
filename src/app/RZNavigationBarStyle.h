#pragma once

#include "KRSAggregateStyle.h"

#include <QString>
#include <QStringList>

class MutableDictionary;

// The keys of a navigation bar style.
extern const QString RZNavigationBarMinimumHeightProperty;     // "navbar-minimum-height"
extern const QString RZNavigationBarMinimumWidthProperty;      // "navbar-minimum-width"
extern const QString RZNavigationBarGraphicStyleProperty;      // "navbar-graphic-style"
extern const QString RZNavigationBarMarginsProperty;           // "navbar-margins"
extern const QString RZNavigationBarOrientationProperty;       // "navbar-orientation": 0 vertical, 1 horizontal
extern const QString RZNavigationBarParagraphStyleProperty;    // "navbar-paragraph-style"
extern const QString RZNavigationBarLayoutStyleProperty;       // "navbar-layout-style"
extern const QString RZNavigationBarNormalAttributesProperty;  // "navbar-normal-attributes"
extern const QString RZNavigationBarSelectedAttributesProperty; // "navbar-selected-attributes"
extern const QString RZNavigationBarRolloverAttributesProperty; // "navbar-rollover-attributes"
extern const QString RZNavigationBarSeparatorAttributesProperty; // "navbar-separator-attributes"
extern const QString RZNavigationBarHorizontalRowSpacingProperty; // "navbar-horizontal-rowspacing"
extern const QString RZNavigationBarTextMarginsProperty;       // "navbar-text-margins"
extern const QString RZNavigationBarHorizontalAlignmentProperty; // "navbar-horizontal-alignment": 2 centre, 4 right

/// Every navigation-bar style class posts its changes under this name.
extern const QString RZNavigationBarStylePropertiesChangedNotification; // "RZNavigationBarStylePropertiesChangedNotification"

/// The look of a navigation bar: its size limits, margins, orientation, row spacing and alignment,
/// and references to the styles of its background, text layout and paragraph, of its items in
/// the normal, selected and rollover states and of its separators. A reference left null falls
/// back first to the stylesheet host's answer, then to a fixed default style of the stylesheet.
class RZNavigationBarStyle : public KRSAggregateStyle {
    TV_OBJECT(RZNavigationBarStyle)
    friend class KRSStyle;

public:
    static void registerClass();

    static QString defaultStyleIdentifier() { return QStringLiteral("navbar-style-default"); }
    static QString nullStyleIdentifier() { return QStringLiteral("navbar-style-null"); }
    /// A new unlocked style named "Normal" with the default identifier and the default overrides.
    static Ref<RZNavigationBarStyle> defaultStyle();
    /// A new unlocked style named "[Null]" with the null identifier and no overrides.
    static Ref<RZNavigationBarStyle> nullStyle();
    static Ref<MutableDictionary> defaultExplicitOverrides();
    static Ref<Set> barStyleProperties();
    /// The identifier of the stylesheet's style a null reference falls back to; a null string for
    /// a key that is no reference.
    static QString defaultIdentifierForReferencedProperty(const QString& key);

    Ref<Set> properties() const override { return barStyleProperties(); }
    QString stylePropertiesChangedNotificationName() const override;
    /// The graphic, paragraph, layout, normal, selected, rollover and separator references.
    QStringList referencedStyleProperties() const override;
    /// Removes every own value but the references, then clears the referenced styles.
    void clearOverriddenPropertyValues() override;
    bool validateValue(const Object* value, const QString& key) const override;
    Ref<Object> defaultValueForNilStyleProperty(const QString& key) const override;

protected:
    RZNavigationBarStyle() = default;
    ~RZNavigationBarStyle() override = default;
};

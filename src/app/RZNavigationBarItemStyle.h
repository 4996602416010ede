#pragma once

#include "KRSAggregateStyle.h"

#include <QString>
#include <QStringList>

class MutableDictionary;

extern const QString RZNavigationBarItemCharacterStyleProperty; // "navbaritem-character-style"

/// The look of one navigation-bar entry in one state: its background fill, border, shadow and
/// the character style of its text.
class RZNavigationBarItemStyle : public KRSAggregateStyle {
    TV_OBJECT(RZNavigationBarItemStyle)
    friend class KRSStyle;

public:
    static void registerClass();

    static QString defaultStyleIdentifier() { return QStringLiteral("navbaritem-style-default"); }
    /// The same string as the bar style's null identifier.
    static QString nullStyleIdentifier() { return QStringLiteral("navbar-style-null"); }
    static Ref<RZNavigationBarItemStyle> defaultStyle();
    static Ref<RZNavigationBarItemStyle> nullStyle();
    /// An unnamed, unlocked item style with the identifier and the default overrides.
    static Ref<RZNavigationBarItemStyle> defaultStyleWithIdentifier(const QString& identifier);
    static Ref<MutableDictionary> defaultExplicitOverrides();
    static Ref<Set> itemStyleProperties();

    Ref<Set> properties() const override { return itemStyleProperties(); }
    QString stylePropertiesChangedNotificationName() const override;
    QStringList referencedStyleProperties() const override;
    /// Removes every own value but the character style, then clears the character style.
    void clearOverriddenPropertyValues() override;
    /// Every value is taken for every key.
    bool validateValue(const Object* value, const QString& key) const override { return true; }

protected:
    RZNavigationBarItemStyle() = default;
    ~RZNavigationBarItemStyle() override = default;
};

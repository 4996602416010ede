#pragma once

#include "KRSStyle.h"

#include <QString>

class MutableDictionary;

/// The separator's extent in the direction the entries run: its height in a vertical bar, its
/// width in a horizontal one.
extern const QString RZNavigationBarSeparatorMinimumSizeProperty; // "navbarseparator-minimum-size"

/// The look of the separators between navigation-bar entries: their size, fill, border and
/// shadow.
class RZNavigationBarSeparatorStyle : public KRSStyle {
    TV_OBJECT(RZNavigationBarSeparatorStyle)
    friend class KRSStyle;

public:
    static void registerClass();

    static QString defaultStyleIdentifier() { return QStringLiteral("navbarseparator-style-default"); }
    static QString nullStyleIdentifier() { return QStringLiteral("navbarseparator-style-null"); }
    static Ref<RZNavigationBarSeparatorStyle> defaultStyle();
    static Ref<RZNavigationBarSeparatorStyle> nullStyle();
    static Ref<MutableDictionary> defaultExplicitOverrides();
    static Ref<Set> separatorStyleProperties();

    Ref<Set> properties() const override { return separatorStyleProperties(); }
    QString stylePropertiesChangedNotificationName() const override;
    /// Any value for one of the separator's keys; the style model refuses everything otherwise.
    bool validateValue(const Object* value, const QString& key) const override { return isValidProperty(key); }

protected:
    RZNavigationBarSeparatorStyle() = default;
    ~RZNavigationBarSeparatorStyle() override = default;
};

#pragma once

#include "KRSAggregateStyle.h"

#include <QStringList>

class KRSStylesheet;

/// What the five text style classes share: a fixed list of keys that they accept, and a default
/// and a null style with fixed identifiers built from the kind of style ("paragraph-style-default",
/// "paragraph-style-null"). The default style has no parent; the null style has no overrides.
class KRWPTextStyle : public KRSAggregateStyle {
    TV_OBJECT(KRWPTextStyle)
    friend class KRSStyle;

public:
    Ref<Set> properties() const override;
    bool validateValue(const Object* value, const QString& key) const override;
    QStringList referencedStyleProperties() const override { return styleReferenceKeys(); }

    /// The keys of this class.
    virtual QStringList propertyKeys() const { return {}; }
    /// The null style identifier of the style's own class.
    virtual QString instanceNullStyleIdentifier() const { return QString(); }
    /// A user-visible description of the style's overrides; none here.
    virtual QString overrideDescription() const { return QString(); }
    /// The keys whose values are styles this one refers to.
    virtual QStringList styleReferenceKeys() const { return {}; }

    /// Makes sure the stylesheet holds the default style (and, when asked, the null style) of the
    /// class, adding new ones when missing.
    static void ensureStylesInStylesheet(const Class& cls, const QString& kind, KRSStylesheet* stylesheet,
                                         bool withDefault, bool withNull, const Dictionary* defaultOverrides = nullptr);
    /// "<kind>-style-default" and "<kind>-style-null".
    static QString defaultIdentifierForKind(const QString& kind);
    static QString nullIdentifierForKind(const QString& kind);

protected:
    KRWPTextStyle() = default;
    ~KRWPTextStyle() override = default;
};

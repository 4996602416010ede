#pragma once

#include "KRSStyle.h"

class MutableDictionary;

/// The style of a printed page: its margins, the borders around it, its fill and its page-level
/// drawables. A plain style: it refers to no other styles. Fill and drawables are stored and
/// handed out as they are given.
class KRWPPageStyle : public KRSStyle {
    TV_OBJECT(KRWPPageStyle)
    friend class KRSStyle;

public:
    static QString defaultStyleIdentifier() { return QStringLiteral("page-style-default"); }
    static QString nullStyleIdentifier() { return QStringLiteral("page-style-null"); }
    /// Gives the class record its factory; safe to call more than once.
    static void registerClass();
    /// Makes sure the stylesheet holds this class's default and null styles, as asked.
    static void ensureStylesInStylesheet(KRSStylesheet* stylesheet, bool withDefault, bool withNull);
    /// New styles: the default ("Normal", the normal values, no parent) and the null style
    /// ("[Null]", no overrides).
    static Ref<KRWPPageStyle> defaultStyle();
    static Ref<KRWPPageStyle> nullStyle();
    /// The localised "Page".
    static QString userVisibleClassName();
    static Ref<MutableDictionary> defaultExplicitOverrides();
    static Ref<Object> p_normalMargins();
    static Ref<Object> p_normalPageBorders();
    static Object* p_normalPageFill() { return KRSStyle::nullValue(); }
    static Object* p_normalDrawables() { return KRSStyle::nullValue(); }

    /// Exactly the four keys.
    Ref<Set> properties() const override;
    bool validateValue(const Object* value, const QString& key) const override;

protected:
    KRWPPageStyle() = default;
    ~KRWPPageStyle() override = default;
};

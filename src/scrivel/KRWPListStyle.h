#pragma once

#include "KRWPTextStyle.h"

class KRWPStorage;

/// The list numbering and labels of paragraphs.
class KRWPListStyle : public KRWPTextStyle {
    TV_OBJECT(KRWPListStyle)
    friend class KRSStyle;

public:
    static QString defaultStyleIdentifier() { return defaultIdentifierForKind(QStringLiteral("list")); }
    static QString nullStyleIdentifier() { return nullIdentifierForKind(QStringLiteral("list")); }
    QString instanceNullStyleIdentifier() const override { return nullStyleIdentifier(); }
    /// Gives the class record its factory; safe to call more than once.
    static void registerClass();
    /// Makes sure the stylesheet holds this class's default and null styles, as asked.
    static void ensureStylesInStylesheet(KRSStylesheet* stylesheet, bool withDefault, bool withNull,
                                         const Dictionary* defaultOverrides = nullptr)
    {
        registerClass();
        KRWPTextStyle::ensureStylesInStylesheet(staticClass(), QStringLiteral("list"), stylesheet, withDefault, withNull,
                                                defaultOverrides);
    }

protected:
    KRWPListStyle() = default;
    ~KRWPListStyle() override = default;
};

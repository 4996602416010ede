#pragma once

#include "KRWPTextStyle.h"

class KRWPStorage;

/// The columns, margins and flow of a part of a text: the layout-style table's objects.
class KRWPLayoutStyle : public KRWPTextStyle {
    TV_OBJECT(KRWPLayoutStyle)
    friend class KRSStyle;

public:
    static QString defaultStyleIdentifier() { return defaultIdentifierForKind(QStringLiteral("layout")); }
    static QString nullStyleIdentifier() { return nullIdentifierForKind(QStringLiteral("layout")); }
    QString instanceNullStyleIdentifier() const override { return nullStyleIdentifier(); }
    /// Gives the class record its factory; safe to call more than once.
    static void registerClass();
    /// Makes sure the stylesheet holds this class's default and null styles, as asked.
    static void ensureStylesInStylesheet(KRSStylesheet* stylesheet, bool withDefault, bool withNull,
                                         const Dictionary* defaultOverrides = nullptr)
    {
        registerClass();
        KRWPTextStyle::ensureStylesInStylesheet(staticClass(), QStringLiteral("layout"), stylesheet, withDefault, withNull,
                                                defaultOverrides);
    }
    /// The layout-style table has taken the style into a storage.
    virtual void didAddToStorage(KRWPStorage* storage) {}
    QStringList propertyKeys() const override { return {QStringLiteral("layoutParagraphStyle")}; }
    QStringList styleReferenceKeys() const override { return {QStringLiteral("layoutParagraphStyle")}; }

protected:
    KRWPLayoutStyle() = default;
    ~KRWPLayoutStyle() override = default;
};

#pragma once

#include "KRWPTextStyle.h"

class KRWPStorage;

/// The page masters and layout of a section.
class KRWPSectionStyle : public KRWPTextStyle {
    TV_OBJECT(KRWPSectionStyle)
    friend class KRSStyle;

public:
    static QString defaultStyleIdentifier() { return defaultIdentifierForKind(QStringLiteral("section")); }
    static QString nullStyleIdentifier() { return nullIdentifierForKind(QStringLiteral("section")); }
    QString instanceNullStyleIdentifier() const override { return nullStyleIdentifier(); }
    /// Gives the class record its factory; safe to call more than once.
    static void registerClass();
    /// Makes sure the stylesheet holds this class's default and null styles, as asked.
    static void ensureStylesInStylesheet(KRSStylesheet* stylesheet, bool withDefault, bool withNull,
                                         const Dictionary* defaultOverrides = nullptr)
    {
        registerClass();
        KRWPTextStyle::ensureStylesInStylesheet(staticClass(), QStringLiteral("section"), stylesheet, withDefault, withNull,
                                                defaultOverrides);
    }

    QStringList propertyKeys() const override { return {QStringLiteral("sectionLayoutStyle")}; }
    QStringList styleReferenceKeys() const override { return {QStringLiteral("sectionLayoutStyle")}; }

protected:
    KRWPSectionStyle() = default;
    ~KRWPSectionStyle() override = default;
};

#pragma once

#include "KRWPTextStyle.h"

class KRWPStorage;

/// The style of a run of characters.
class KRWPCharacterStyle : public KRWPTextStyle {
    TV_OBJECT(KRWPCharacterStyle)
    friend class KRSStyle;

public:
    static QString defaultStyleIdentifier() { return defaultIdentifierForKind(QStringLiteral("character")); }
    static QString nullStyleIdentifier() { return nullIdentifierForKind(QStringLiteral("character")); }
    /// Gives the class record its factory; safe to call more than once.
    static void registerClass();
    /// Makes sure the stylesheet holds this class's default and null styles, as asked.
    static void ensureStylesInStylesheet(KRSStylesheet* stylesheet, bool withDefault, bool withNull,
                                         const Dictionary* defaultOverrides = nullptr)
    {
        registerClass();
        KRWPTextStyle::ensureStylesInStylesheet(staticClass(), QStringLiteral("character"), stylesheet, withDefault, withNull,
                                                defaultOverrides);
    }
    /// The character properties; paragraph styles carry them too.
    static QStringList characterPropertyKeys();
    /// What a font lookup takes when the styles name no font or no size.
    static QString normalFontName() { return QStringLiteral("Helvetica"); }
    static float normalFontSize() { return 12.0f; }
    QStringList propertyKeys() const override { return characterPropertyKeys(); }

protected:
    KRWPCharacterStyle() = default;
    ~KRWPCharacterStyle() override = default;
};

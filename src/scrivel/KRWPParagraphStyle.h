#pragma once

#include "KRWPCharacterStyle.h"
#include "KRWPTextStyleProperties.h"

class KRWPStorage;

/// The style of a paragraph: the paragraph table's objects. Its following paragraph style is the one a new paragraph typed at its end takes.
class KRWPParagraphStyle : public KRWPCharacterStyle {
    TV_OBJECT(KRWPParagraphStyle)
    friend class KRSStyle;

public:
    static QString defaultStyleIdentifier() { return defaultIdentifierForKind(QStringLiteral("paragraph")); }
    static QString nullStyleIdentifier() { return nullIdentifierForKind(QStringLiteral("paragraph")); }
    QString instanceNullStyleIdentifier() const override { return nullStyleIdentifier(); }
    /// Gives the class record its factory; safe to call more than once.
    static void registerClass();
    /// Makes sure the stylesheet holds this class's default and null styles, as asked.
    static void ensureStylesInStylesheet(KRSStylesheet* stylesheet, bool withDefault, bool withNull,
                                         const Dictionary* defaultOverrides = nullptr)
    {
        registerClass();
        KRWPTextStyle::ensureStylesInStylesheet(staticClass(), QStringLiteral("paragraph"), stylesheet, withDefault, withNull,
                                                defaultOverrides);
    }
    /// The resolved outline level, -1 when none.
    int outlineLevel() const;
    /// Its own keys after the character properties, which a paragraph style supplies to the
    /// character styles of its text.
    QStringList propertyKeys() const override;
    QStringList styleReferenceKeys() const override { return {QStringLiteral("followingParagraphStyle")}; }
    /// Paragraph styles have no built-in styles to rebuild from an identifier yet.
    bool canConstructStyleFromIdentifier(const QString&) const override { return false; }
    bool initWithIdentifier(const QString& identifier) override { return KRSStyle::initWithIdentifier(identifier); }

protected:
    KRWPParagraphStyle() = default;
    ~KRWPParagraphStyle() override = default;
    bool isPlainCharacterStyle() const override { return false; }
};

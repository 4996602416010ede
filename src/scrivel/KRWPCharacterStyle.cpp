#include "KRWPCharacterStyle.h"

#include "KRWPTextStyleProperties.h"

TV_DEFINE_CLASS(KRWPCharacterStyle, KRWPTextStyle)

void KRWPCharacterStyle::registerClass()
{
    static const bool registered = [] {
        KRSStyle::registerStyleClass<KRWPCharacterStyle>();
        return true;
    }();
    (void)registered;
}

QStringList KRWPCharacterStyle::characterPropertyKeys()
{
    static const QStringList keys = {
        KRWPFontNameProperty(),        KRWPFontSizeProperty(),     QStringLiteral("fontColor"),
        KRWPFontBoldProperty(),        KRWPFontItalicProperty(),   QStringLiteral("capitalization"),
        QStringLiteral("underline"),   QStringLiteral("underlineWidth"), QStringLiteral("underlineColor"),
        QStringLiteral("word_underline"), QStringLiteral("strikethru"), QStringLiteral("strikethruWidth"),
        QStringLiteral("strikethruColor"), QStringLiteral("word_strikethrough"), QStringLiteral("hidden"),
        QStringLiteral("outline"),     QStringLiteral("outlineColor"), QStringLiteral("baselineShift"),
        QStringLiteral("kerning"),     QStringLiteral("tracking"), KRWPSuperscriptProperty(),
        KRWPTextBackgroundProperty(),  QStringLiteral("textBorders"), QStringLiteral("language"),
        QStringLiteral("textShadow"),  QStringLiteral("dropCap"),  QStringLiteral("ligatures"),
        QStringLiteral("kembFontFeatures"), QStringLiteral("hotKey"),
    };
    return keys;
}

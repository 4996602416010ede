#include "KRWPParagraphStyle.h"

#include "KRWPCharacterStyle.h"

#include "Number.h"

TV_DEFINE_CLASS(KRWPParagraphStyle, KRWPCharacterStyle)

void KRWPParagraphStyle::registerClass()
{
    static const bool registered = [] {
        KRSStyle::registerStyleClass<KRWPParagraphStyle>();
        return true;
    }();
    (void)registered;
}

int KRWPParagraphStyle::outlineLevel() const
{
    Ref<Object> value = valueForProperty(QStringLiteral("outlineLevel"));
    if (auto* number = dynamic_cast<const Number*>(value.get()))
        return number->intValue();
    return -1;
}

QStringList KRWPParagraphStyle::propertyKeys() const
{
    static const QStringList keys = KRWPCharacterStyle::characterPropertyKeys() +
                                    QStringList{KRWPFollowingParagraphStyleProperty(), KRWPOutlineLevelProperty(),
                                                KRWPFillProperty()};
    return keys;
}

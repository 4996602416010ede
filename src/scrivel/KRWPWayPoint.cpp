#include "KRWPWayPoint.h"

TV_DEFINE_CLASS(KRWPWayPoint, Object)

Ref<KRWPWayPoint> KRWPWayPoint::create(std::uint32_t charIndex)
{
    return Ref<KRWPWayPoint>::adopt(new KRWPWayPoint(charIndex));
}

Ref<KRWPWayPoint> KRWPWayPoint::create(std::uint32_t charIndex, xmlNodePtr element)
{
    Q_UNUSED(element);
    return create(charIndex);
}

QString KRWPWayPoint::description() const
{
    return QStringLiteral("<%1 %2>").arg(className()).arg(mCharIndex);
}

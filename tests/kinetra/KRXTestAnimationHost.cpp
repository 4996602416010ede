#include "KRXTestAnimationHost.h"

#include "Number.h"

KRXTestAnimationHost::KRXTestAnimationHost(KRXSessionContext* session, Rect destination, int direction, int animationType,
                                           double duration)
    : m_attributes(MutableDictionary::make()), m_destination(destination), m_session(session), m_duration(duration)
{
    setDirection(direction);
    m_attributes->setObject(Number::fromInt(animationType), QStringLiteral("animationType"));
}

void KRXTestAnimationHost::setDirection(int direction)
{
    m_attributes->setObject(Number::fromInt(direction), QStringLiteral("direction"));
}

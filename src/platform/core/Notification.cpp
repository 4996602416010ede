#include "Notification.h"

#include "Dictionary.h"

TV_DEFINE_CLASS(Notification, Object)

Notification::Notification(const QString& name, Object* sender, Ref<Dictionary> userInfo)
    : m_name(name), m_sender(sender), m_userInfo(std::move(userInfo))
{
    if (sender && !sender->isBeingDestroyed())
        m_retainedSender = Ref<Object>::retain(sender);
}

Notification::~Notification() = default;

Ref<Notification> Notification::make(const QString& name, Object* sender, Ref<Dictionary> userInfo)
{
    return Ref<Notification>::adopt(new Notification(name, sender, std::move(userInfo)));
}

QString Notification::description() const
{
    return QStringLiteral("<%1: 0x%2> name = %3; object = %4; userInfo = %5")
        .arg(className())
        .arg(quintptr(this), 0, 16)
        .arg(m_name, m_sender ? m_sender->description() : QStringLiteral("(null)"),
            m_userInfo ? m_userInfo->description() : QStringLiteral("(null)"));
}

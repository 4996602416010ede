#include "NotificationToken.h"

#include "NotificationCenter.h"

#include <utility>

NotificationToken::NotificationToken(NotificationCenter* center, std::uint64_t id) : m_center(center), m_id(id) {}

NotificationToken::NotificationToken(NotificationToken&& other) noexcept
    : m_center(std::move(other.m_center)), m_id(std::exchange(other.m_id, 0))
{
}

NotificationToken& NotificationToken::operator=(NotificationToken&& other) noexcept
{
    if (this != &other) {
        reset();
        m_center = std::move(other.m_center);
        m_id = std::exchange(other.m_id, 0);
    }
    return *this;
}

void NotificationToken::reset()
{
    const std::uint64_t id = std::exchange(m_id, 0);
    WeakRef<NotificationCenter> center = std::move(m_center);
    if (!id)
        return;
    if (Ref<NotificationCenter> strong = center.lock())
        strong->removeToken(id);
}

#pragma once

#include "Object.h"

#include <cstdint>

class NotificationCenter;

/// The registration of one callback observer. Dropping the token removes the observer, so an
/// owner that keeps its tokens as members is unregistered before its other members go.
///
/// Move-only. A token outliving its centre is harmless: it then removes nothing. Removing from
/// another thread waits for a delivery of this observer that is under way there to finish, so once
/// `reset()` returns the callback is not running and will not run again. The one exception is a
/// removal made from inside a delivery (a callback dropping a token): it does not wait, because the
/// other thread may be waiting for this one, and the removed callback is then only sure not to be
/// called again.
class NotificationToken {
public:
    NotificationToken() noexcept = default;
    NotificationToken(NotificationToken&& other) noexcept;
    NotificationToken& operator=(NotificationToken&& other) noexcept;
    NotificationToken(const NotificationToken&) = delete;
    NotificationToken& operator=(const NotificationToken&) = delete;
    ~NotificationToken() { reset(); }

    /// Removes the observer now; the token becomes empty.
    void reset();
    /// Whether the token still holds a registration (its centre may be gone meanwhile).
    bool isActive() const noexcept { return m_id != 0; }

private:
    friend class NotificationCenter;
    NotificationToken(NotificationCenter* center, std::uint64_t id);

    WeakRef<NotificationCenter> m_center;
    std::uint64_t m_id = 0;
};

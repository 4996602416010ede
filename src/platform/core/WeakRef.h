#pragma once

// Weak references to objects: see Object.h for when to hold one rather than a plain pointer.

#include "Object.h"

#include <atomic>

namespace detail {
/// Shared by an object and its weak references; outlives the object while weak references remain.
struct WeakControl {
    std::atomic<int> holders{1}; // the object itself, plus one per WeakRef
    std::atomic<bool> alive{true};
    // Set once every destructor of the object has run; `alive` turns false before the first.
    std::atomic<bool> destroyed{false};
    Object* object = nullptr;
    std::atomic_flag lock = ATOMIC_FLAG_INIT;

    void acquire() noexcept;
    void drop() noexcept;
    void spinLock() noexcept;
    void spinUnlock() noexcept;
};
} // namespace detail

/// A non-owning reference that turns null when the last strong reference goes away. Taking one on
/// an object whose last strong reference is already gone (from inside its destructor) is a
/// programming error: the platform's assertion handler reports it and the reference is not made.
template <class T>
class WeakRef {
public:
    WeakRef() noexcept = default;
    WeakRef(std::nullptr_t) noexcept {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    WeakRef(const Ref<U>& ref) : WeakRef(static_cast<T*>(ref.get()))
    {
    }
    explicit WeakRef(T* object);
    WeakRef(const WeakRef& other) noexcept : m_control(other.m_control), m_ptr(other.m_ptr)
    {
        if (m_control)
            m_control->acquire();
    }
    WeakRef(WeakRef&& other) noexcept
        : m_control(std::exchange(other.m_control, nullptr)), m_ptr(std::exchange(other.m_ptr, nullptr))
    {
    }
    ~WeakRef()
    {
        if (m_control)
            m_control->drop();
    }
    WeakRef& operator=(WeakRef other) noexcept
    {
        std::swap(m_control, other.m_control);
        std::swap(m_ptr, other.m_ptr);
        return *this;
    }

    /// A strong reference to the target, or null once the target's last strong reference is gone.
    [[nodiscard]] Ref<T> lock() const noexcept;
    bool expired() const noexcept { return !m_control || !m_control->alive.load(std::memory_order_acquire); }
    /// Whether the target's destructors have all run. An expired target that is not destroyed yet
    /// is still inside its destructors, where it may be unregistering itself.
    bool isDestroyed() const noexcept { return !m_control || m_control->destroyed.load(std::memory_order_acquire); }

private:
    detail::WeakControl* m_control = nullptr;
    T* m_ptr = nullptr;
};

template <class T>
WeakRef<T>::WeakRef(T* object)
{
    if (!object)
        return;
    m_control = static_cast<const Object*>(object)->weakControl();
    m_control->acquire();
    m_ptr = object;
}

template <class T>
Ref<T> WeakRef<T>::lock() const noexcept
{
    if (!m_control)
        return nullptr;
    m_control->spinLock();
    Ref<T> result;
    if (m_control->alive.load(std::memory_order_acquire) && static_cast<const Object*>(m_ptr)->tryRetain())
        result = Ref<T>::adopt(m_ptr);
    m_control->spinUnlock();
    return result;
}

#pragma once

// The owning handle of an `Object`; Object.h says who owns what. This header is light on purpose:
// a header that only holds, passes or answers references to classes it forward-declares includes
// this one rather than Object.h, and its users pay for nothing else.

#include <cstddef>
#include <type_traits>
#include <utility>

/// The owning handle of an `Object`. Null is a valid value and means "nil".
template <class T>
class Ref {
public:
    constexpr Ref() noexcept = default;
    constexpr Ref(std::nullptr_t) noexcept {}
    Ref(T*) = delete; // say adopt() or retain()

    /// Takes over a count the caller already owns (a new object, a "create" result).
    [[nodiscard]] static Ref adopt(T* object) noexcept
    {
        // Every owned object is made here (makeRef comes through too), so this is where a class
        // that would let anybody `delete` it is refused.
        static_assert(!std::is_destructible_v<T>,
            "an Object class keeps its destructor protected: only its last release() destroys it");
        Ref ref;
        ref.m_ptr = object;
        return ref;
    }
    /// Adds a count of its own to an object somebody else owns.
    [[nodiscard]] static Ref retain(T* object) noexcept
    {
        if (object)
            object->retain();
        return adopt(object);
    }

    Ref(const Ref& other) noexcept : m_ptr(other.m_ptr)
    {
        if (m_ptr)
            m_ptr->retain();
    }
    Ref(Ref&& other) noexcept : m_ptr(std::exchange(other.m_ptr, nullptr)) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) noexcept : m_ptr(other.get())
    {
        if (m_ptr)
            m_ptr->retain();
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(Ref<U>&& other) noexcept : m_ptr(other.leak())
    {
    }
    ~Ref()
    {
        if (m_ptr)
            m_ptr->release();
    }

    Ref& operator=(const Ref& other) noexcept
    {
        Ref(other).swap(*this);
        return *this;
    }
    Ref& operator=(Ref&& other) noexcept
    {
        Ref(std::move(other)).swap(*this);
        return *this;
    }
    Ref& operator=(std::nullptr_t) noexcept
    {
        reset();
        return *this;
    }

    /// Publishes null first, then releases, so a destructor that reaches back into the holder
    /// finds it already empty.
    void reset() noexcept
    {
        T* old = std::exchange(m_ptr, nullptr);
        if (old)
            old->release();
    }
    /// Gives up ownership without releasing; the caller now owns the count.
    [[nodiscard]] T* leak() noexcept { return std::exchange(m_ptr, nullptr); }
    void swap(Ref& other) noexcept { std::swap(m_ptr, other.m_ptr); }

    T* get() const noexcept { return m_ptr; }
    T* operator->() const noexcept { return m_ptr; }
    T& operator*() const noexcept { return *m_ptr; }
    explicit operator bool() const noexcept { return m_ptr != nullptr; }
    bool isNull() const noexcept { return m_ptr == nullptr; }

    template <class U>
    bool operator==(const Ref<U>& other) const noexcept
    {
        return m_ptr == other.get();
    }
    bool operator==(std::nullptr_t) const noexcept { return m_ptr == nullptr; }
    bool operator==(const T* other) const noexcept { return m_ptr == other; }

private:
    T* m_ptr = nullptr;
};

/// Makes a new object; the returned Ref holds its first count.
template <class T, class... Args>
[[nodiscard]] Ref<T> makeRef(Args&&... args)
{
    return Ref<T>::adopt(new T(std::forward<Args>(args)...));
}

/// A checked downcast: null when the object is not a T.
template <class T, class U>
[[nodiscard]] Ref<T> objectCast(const Ref<U>& ref) noexcept
{
    return Ref<T>::retain(dynamic_cast<T*>(ref.get()));
}
template <class T, class U>
[[nodiscard]] T* objectCast(U* object) noexcept
{
    return dynamic_cast<T*>(object);
}

#pragma once

// Who owns an Object
// ==================
//
// Every model, value and controller object of the system derives from `Object`, which carries an
// intrusive, thread-safe reference count. A new object starts with a count of 1 that belongs to
// whoever made it, so an object never exists without an owner:
//
//     Ref<String> name = String::make(QStringLiteral("Home")); // the count is 1 and `name` holds it
//     Ref<Object> other = name;                        // 2: copying a Ref retains
//     other.reset();                                   // 1 again
//
// `Ref<T>` is the owning handle. It is never made implicitly from a raw `T*`: say which you mean,
// `Ref<T>::adopt(p)` for a pointer whose count you already own (a fresh `new`, a "create" result),
// `Ref<T>::retain(p)` for one somebody else owns. Nobody calls `delete`: the destructor is protected
// and the last `release()` destroys the object.
//
// A reference that must not keep its target alive (a delegate, an owner, a parent, an observer) is
// either a plain non-owning pointer, when the target is known to outlive the holder, or a
// `WeakRef<T>`, when it may not. A WeakRef turns null the moment the last strong reference goes,
// before any destructor runs, and `lock()` hands out a strong `Ref<T>` or null; it never brings back
// an object whose count reached zero.
//
// Any thread may retain and release. The thread that drops the last reference runs the destructor,
// so objects that belong to the main thread (views, documents) must not be handed to other threads
// as their only owner.
//
// Copying is explicit: `copy()` answers an immutable copy (immutable values answer themselves),
// `mutableCopy()` a mutable one, for the classes that have both kinds.

#include <QString>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

class Object;
class Class;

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

/// A non-owning reference that turns null when the last strong reference goes away.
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

/// An interned method name ("performAction:", "undo"). Two selectors with the same text are the
/// same value, so comparing them is comparing pointers.
class Selector {
public:
    constexpr Selector() noexcept = default;
    explicit Selector(const char* name);
    explicit Selector(const QString& name);

    QString name() const;
    bool isNull() const noexcept { return m_entry == nullptr; }
    /// The number of arguments the name takes: the count of ':' in it.
    int argumentCount() const;
    bool operator==(const Selector& other) const noexcept { return m_entry == other.m_entry; }
    const void* key() const noexcept { return m_entry; }

private:
    const QString* m_entry = nullptr;
};

struct SelectorHash {
    std::size_t operator()(const Selector& selector) const noexcept { return std::hash<const void*>()(selector.key()); }
};

using Arguments = std::vector<Ref<Object>>;

/// The run-time record of a class: its name, its superclass, a method table that methods can be
/// added to and replaced in at run time, and an optional factory for making instances by name.
class Class {
public:
    /// What a method invoked by name runs. Arguments and result are boxed objects.
    using Implementation = std::function<Ref<Object>(Object& self, const Arguments& arguments)>;
    using Factory = std::function<Ref<Object>()>;

    /// Registers the class under its name; the first class of a name keeps it.
    Class(const char* name, const Class* superclass);
    /// Classes normally live for the process; one that goes (a test's local class) leaves the
    /// registry.
    ~Class();
    Class(const Class&) = delete;
    Class& operator=(const Class&) = delete;

    QString name() const { return m_name; }
    const Class* superclass() const noexcept { return m_superclass; }
    bool isSubclassOf(const Class& other) const noexcept;

    // Method tables are run-time state of a class record, so they can change through a const Class.
    void addMethod(Selector selector, Implementation implementation) const;
    /// Puts a new implementation in this class's own table and answers the one that this class
    /// used before (its own or an inherited one; empty when there was none).
    Implementation replaceMethod(Selector selector, Implementation implementation) const;
    /// The implementation that instances of this class run, searching superclasses; empty if none.
    Implementation implementation(Selector selector) const;
    /// Whether this class's own table (not a superclass's) defines the selector.
    bool definesMethod(Selector selector) const;
    /// The class in this class's chain whose own table defines the selector, or null.
    const Class* definingClass(Selector selector) const;
    bool instancesRespondTo(Selector selector) const { return bool(implementation(selector)); }
    std::vector<Selector> methodSelectors() const;

    void setFactory(Factory factory) const;
    /// A new instance made by the factory, or null when the class has none.
    Ref<Object> createInstance() const;

    /// The registered class of that name, or null.
    static const Class* named(const QString& name);
    static std::vector<const Class*> allClasses();

private:
    struct Private;
    QString m_name;
    const Class* m_superclass;
    Private* d;
};

/// Declares the run-time class record of an Object subclass. Put it first in the class body and
/// TV_DEFINE_CLASS(Name, Super) in its .cpp file.
#define TV_OBJECT(Name)                                                                                                \
public:                                                                                                                \
    static const ::Class& staticClass();                                                                               \
    const ::Class& objectClass() const override;                                                                       \
                                                                                                                       \
private:

#define TV_DEFINE_CLASS(Name, Super)                                                                                   \
    const ::Class& Name::staticClass()                                                                                 \
    {                                                                                                                  \
        static ::Class record(#Name, &Super::staticClass());                                                           \
        return record;                                                                                                 \
    }                                                                                                                  \
    const ::Class& Name::objectClass() const { return staticClass(); }                                                 \
    [[maybe_unused]] static const ::Class& tvClassRegistration_##Name = Name::staticClass();

/// The root of every shared object. See the top of this file for ownership.
class Object {
public:
    static const Class& staticClass();
    virtual const Class& objectClass() const;
    QString className() const { return objectClass().name(); }

    void retain() const noexcept { m_refCount.fetch_add(1, std::memory_order_relaxed); }
    void release() const noexcept;
    int refCount() const noexcept { return m_refCount.load(std::memory_order_relaxed); }

    /// Identity by default; value classes compare by value.
    virtual bool isEqual(const Object* other) const { return other == this; }
    /// Must agree with isEqual: equal objects hash alike.
    virtual std::size_t hash() const;
    virtual QString description() const;
    /// An immutable copy. Immutable classes answer themselves; the default asserts that the
    /// class can be copied at all and answers null.
    virtual Ref<Object> copy() const;
    /// A mutable copy, for classes with a mutable kind; the default answers null.
    virtual Ref<Object> mutableCopy() const;

    bool isKindOfClass(const Class& cls) const noexcept { return objectClass().isSubclassOf(cls); }
    bool isMemberOfClass(const Class& cls) const noexcept { return &objectClass() == &cls; }
    bool respondsToSelector(Selector selector) const { return objectClass().instancesRespondTo(selector); }
    /// Runs the method named by the selector; an unknown selector raises
    /// NSInvalidArgumentException ("-[Class selector]: unrecognized selector sent to instance 0x…").
    Ref<Object> perform(Selector selector, const Arguments& arguments = {});

    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    Object(Object&&) = delete;
    Object& operator=(Object&&) = delete;

protected:
    Object() noexcept = default;
    virtual ~Object();

private:
    template <class>
    friend class WeakRef;
    detail::WeakControl* weakControl() const;
    bool tryRetain() const noexcept;

    mutable std::atomic<int> m_refCount{1};
    mutable std::atomic<detail::WeakControl*> m_weak{nullptr};
};

/// Performs a selector on a target that may be nil. A nil target answers null, as a message to
/// nil does; the nil-receiver hook (when set) hears of it first.
Ref<Object> performSelector(Object* target, Selector selector, const Arguments& arguments = {});
using NilReceiverHook = std::function<void(Selector selector)>;
/// Installs the hook that hears of selectors performed on a nil target; answers the previous one.
NilReceiverHook setNilReceiverHook(NilReceiverHook hook);

/// Hash and equality by value, for standard containers keyed by objects.
struct ObjectHash {
    std::size_t operator()(const Ref<Object>& object) const { return object ? object->hash() : 0; }
};
struct ObjectEqual {
    bool operator()(const Ref<Object>& a, const Ref<Object>& b) const
    {
        if (a.get() == b.get())
            return true;
        return a && b && a->isEqual(b.get());
    }
};
/// Whether two possibly-nil objects are equal (both nil counts as equal).
bool objectsEqual(const Object* a, const Object* b);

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

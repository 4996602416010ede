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
// The handle, weak references and class records have their own headers, for files that need only
// one: `Ref.h` (the handle alone, light enough for any header), `WeakRef.h`, and `Class.h`
// (selectors, class records, the TV_OBJECT macros). This header gives `Object` with `Ref` and `Class`, which is what most files use.
//
// Copying is explicit: `copy()` answers an immutable copy (immutable values answer themselves),
// `mutableCopy()` a mutable one, for the classes that have both kinds.

#include "Class.h"
#include "Ref.h"

#include <QString>

#include <atomic>
#include <cstddef>
#include <new>

namespace detail {
struct WeakControl;
} // namespace detail

/// The root of every shared object. See the top of this file for ownership.
class Object {
public:
    static const Class& staticClass();
    virtual const Class& objectClass() const;
    QString className() const { return objectClass().name(); }

    /// Adds a count. Retaining an object whose count is already zero (from its destructor) is a
    /// programming error that the assertion handler reports, ending the process.
    void retain() const noexcept
    {
        if (m_refCount.fetch_add(1, std::memory_order_relaxed) <= 0)
            failCountChange("retain");
    }
    /// Drops a count; the last one destroys the object. Releasing more counts than were taken is
    /// reported as retaining at zero is.
    void release() const noexcept;
    /// The current count, for tests and diagnostics only: another thread may change it at any
    /// moment, so no program decision may rest on it.
    int refCount() const noexcept { return m_refCount.load(std::memory_order_relaxed); }
    /// Whether the last strong reference has gone and the object is being destroyed. Code that a
    /// destructor may reach (registering an observer, making a notification) asks this before it
    /// takes a new reference, which would otherwise destroy the object twice or dangle.
    bool isBeingDestroyed() const noexcept { return m_refCount.load(std::memory_order_acquire) <= 0; }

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

    /// Objects of up to 128 bytes (most values, strings, numbers and collections) take their
    /// memory from the node pools, by size in steps of 16 bytes: readers make and free them by
    /// the hundred thousand. The last release deletes through the virtual destructor, which
    /// hands the object's own size back.
    static void* operator new(std::size_t size);
    static void operator delete(void* pointer, std::size_t size) noexcept;
    static void* operator new(std::size_t size, std::align_val_t alignment) { return ::operator new(size, alignment); }
    static void operator delete(void* pointer, std::size_t size, std::align_val_t alignment) noexcept
    {
        ::operator delete(pointer, size, alignment);
    }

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
    [[noreturn]] void failCountChange(const char* operation) const noexcept;

    mutable std::atomic<int> m_refCount{1};
    mutable std::atomic<detail::WeakControl*> m_weak{nullptr};
};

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

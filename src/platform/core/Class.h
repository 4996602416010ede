#pragma once

// The run-time of classes: selectors, the class record with its method table and factory, the
// macros that give an Object subclass its record, and performing a selector on a possibly nil
// target.

#include "Ref.h"

#include <QString>

#include <cstddef>
#include <functional>
#include <vector>

class Object;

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

/// Performs a selector on a target that may be nil. A nil target answers null, as a message to
/// nil does; the nil-receiver hook (when set) hears of it first.
Ref<Object> performSelector(Object* target, Selector selector, const Arguments& arguments = {});
using NilReceiverHook = std::function<void(Selector selector)>;
/// Installs the hook that hears of selectors performed on a nil target; answers the previous one.
NilReceiverHook setNilReceiverHook(NilReceiverHook hook);

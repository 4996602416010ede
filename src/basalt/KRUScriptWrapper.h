#pragma once

#include "Class.h"
#include "Object.h"

class Array;
class KRUScriptWrapper;

/// A model object that a script may see: it keeps its one wrapper, so wrapping it again gives the
/// same wrapper.
class KRUScriptWrapped {
public:
    virtual KRUScriptWrapper* scriptWrapper() const = 0;
    virtual void setScriptWrapper(KRUScriptWrapper* wrapper) = 0;

protected:
    ~KRUScriptWrapped() = default;
};

/// The base of the objects that stand for model objects in scripts. Each subclass wraps objects
/// of one class and numbers its wrappers from a counter of its own, from 0, so a script can tell
/// them apart. The wrapper does not retain the object it wraps; the object keeps its wrapper.
/// A subclass answers the static members `wrappedClass()` (the class it wraps) and
/// `uidCounter()` (its own counter). Main thread only.
class KRUScriptWrapper : public Object {
    TV_OBJECT(KRUScriptWrapper)
public:
    /// The object's wrapper of class W: the one it has, or a new one taking the next identifier.
    template <class W>
    static Ref<W> initWithWrappedObject(Object* object)
    {
        return objectCast<W>(wrap(W::staticClass(), W::wrappedClass(), W::uidCounter(), object,
            [] { return Ref<KRUScriptWrapper>(Ref<W>::adopt(new W)); }));
    }
    /// The wrapper of each object, in order; wrappers the objects have are reused.
    template <class W>
    static Ref<Array> arrayOfWrappersFromArray(const Array& objects)
    {
        return wrappersFromArray(W::staticClass(), W::wrappedClass(), W::uidCounter(), objects,
            [] { return Ref<KRUScriptWrapper>(Ref<W>::adopt(new W)); });
    }

    long uniqueID() const noexcept { return m_UID; }
    Object* wrappedObject() const noexcept { return m_wrapped; }

    /// For subclasses to replace: the base wraps nothing and shares one counter.
    static const Class* wrappedClass();
    static long* uidCounter();

protected:
    KRUScriptWrapper();
    ~KRUScriptWrapper() override;

private:
    using Maker = Ref<KRUScriptWrapper> (*)();
    static Ref<KRUScriptWrapper> wrap(const Class& wrapperClass, const Class* wrappedClass, long* counter,
        Object* object, Maker make);
    static Ref<Array> wrappersFromArray(const Class& wrapperClass, const Class* wrappedClass, long* counter,
        const Array& objects, Maker make);

    long m_UID = 0;
    Object* m_wrapped = nullptr; // not retained: the wrapped object keeps this wrapper
};

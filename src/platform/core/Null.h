#pragma once

#include "Object.h"

/// The one object that stands for "nothing" where nil cannot be stored (in collections).
/// Never destroyed; `copy()` answers itself; described as "<null>".
class Null : public Object {
    TV_OBJECT(Null)
public:
    static Null* null();
    static Ref<Null> ref() { return Ref<Null>::retain(null()); }

    QString description() const override { return QStringLiteral("<null>"); }
    Ref<Object> copy() const override { return ref(); }

private:
    Null() = default;
protected:
    ~Null() override = default;
};

/// Whether the object is the null object.
inline bool isNullObject(const Object* object)
{
    return object == Null::null();
}

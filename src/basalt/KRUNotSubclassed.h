#pragma once

#include "Object.h"

/// An empty class that exists so that this library's bundle can be found from a class in it.
class KRUNotSubclassed final : public Object {
    TV_OBJECT(KRUNotSubclassed)
protected:
    ~KRUNotSubclassed() override = default;

private:
    KRUNotSubclassed() = default;
};

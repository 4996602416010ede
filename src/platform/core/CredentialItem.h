#pragma once

#include "Object.h"

/// One item of a credential store, as a store hands it out: an opaque handle that only the store
/// that made it understands. Holding it keeps nothing locked; the item may vanish from the store
/// meanwhile, which the store reports when the handle is used.
class CredentialItem : public Object {
    TV_OBJECT(CredentialItem)
protected:
    CredentialItem() = default;
protected:
    ~CredentialItem() override = default;
};

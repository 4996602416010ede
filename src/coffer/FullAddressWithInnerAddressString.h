#pragma once

#include "Object.h"

#include <QString>

class KRAUIDNamespace;

/// An object whose parts are addressed inside it: an error's affected identifier
/// "<identifier>#<inner address>" resolves through the object registered under the identifier.
class FullAddressWithInnerAddressString {
public:
    virtual ~FullAddressWithInnerAddressString() = default;
    /// The object that the inner address designates inside the receiver, or null.
    virtual Ref<Object> fullAddressWithInnerAddressString(const QString& innerAddress, KRAUIDNamespace& ns) = 0;
};

#pragma once

#include "Object.h"

/// An ordered stream of media entries held in memory.
class KRDMutableArrayMediaStream : public Object {
    TV_OBJECT(KRDMutableArrayMediaStream)
protected:
    KRDMutableArrayMediaStream() = default;
    ~KRDMutableArrayMediaStream() override = default;
};

#pragma once

#include "Object.h"

/// The record that one drawable is connected to another by a connection line.
class KRDConnectionInfo : public Object {
    TV_OBJECT(KRDConnectionInfo)
protected:
    KRDConnectionInfo() = default;
    ~KRDConnectionInfo() override = default;
};

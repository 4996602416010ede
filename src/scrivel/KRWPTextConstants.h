#pragma once

#include "Object.h"

/// The platform's shared null object, fetched once when the library loads: the record object
/// that stands for a missing object in the storage's object arrays, compared by identity.
extern Object* const gNull;

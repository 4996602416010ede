#pragma once

#include "Object.h"

class Bundle;

/// This library's bundle (the one that holds `KRUNotSubclassed`): the anchor of its strings,
/// property lists and images. Found on first call and kept; the main bundle when the library's
/// resource folder is missing, so never null.
Bundle* GetKRUBundle();
/// The program's main bundle, found on first call and kept.
Bundle* GetMainBundle();

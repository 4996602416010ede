#pragma once

#include "Object.h"

#include <QString>

class Bundle;

/// The word-processing library's own bundle, made once: its localised texts (style names,
/// description fragments, menu titles) are looked up in it. Null only when its resource folder
/// is missing.
Ref<Bundle> KRWPBundle();
/// The library's localised text for an English key; the key itself without an entry (or without
/// the bundle).
QString KRWPLocalizedString(const QString& english);

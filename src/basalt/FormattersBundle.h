#pragma once

// Where the formatters find this library's resources: the "DateTimeFormats" lists and the
// default strings table.

#include "Bundle.h"

#include <QString>

namespace formattersbundle {

inline Ref<Bundle> bundle()
{
    return Bundle::forLibrary(QStringLiteral("Basalt"));
}

/// The text of the key in the default strings table; the key itself without a bundle or entry.
inline QString localizedString(const QString& key)
{
    const Ref<Bundle> library = bundle();
    return library ? library->localizedString(key) : key;
}

} // namespace formattersbundle

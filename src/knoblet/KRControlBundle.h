#pragma once

#include "Object.h"

#include <QString>

class Bundle;

/// The bundle that holds the controls library's classes and resources, found once and kept for
/// the life of the process; null when the library's resources cannot be found.
Bundle* KRControlBundle();

/// The text of the key in the default strings table of the controls library's bundle; `value`
/// (empty by default) when the table has no entry, the key itself without a bundle.
QString KRCLocalizedString(const QString& key, const QString& value = QString());

#pragma once

// The application frame's own bundle and its string table. Texts shown by the frame are looked
// up with their English text as key and an empty default, so that a missing entry shows the key.

#include "Ref.h"

#include <QString>

class Bundle;

/// The frame's bundle, looked up once; null when its resources are not installed.
Bundle* KRAppBundle();
/// The frame's text for the key (its English text), or the key itself when the table lacks it.
QString KRAppLocalizedString(const QString& key);
/// The same with a fallback used when the table lacks the key.
QString KRAppLocalizedString(const QString& key, const QString& fallback);
/// Fills the "%@" placeholders of a format in order.
QString KRAppFormat(QString format, std::initializer_list<QString> arguments);

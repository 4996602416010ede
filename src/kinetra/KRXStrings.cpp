#include "KRXStrings.h"

#include "Bundle.h"

QString KRXLocalizedString(const QString& key, const QString& defaultValue)
{
    static const Ref<Bundle> bundle = Bundle::forLibrary(QStringLiteral("Kinetra"));
    if (!bundle)
        return defaultValue;
    const QString text = bundle->localizedString(key, defaultValue);
    // An entry with an empty value or none at all: the bundle answers the key for an empty default.
    if (defaultValue.isEmpty() && text == key)
        return defaultValue;
    return text;
}

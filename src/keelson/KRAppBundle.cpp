#include "KRAppBundle.h"

#include "Bundle.h"

Bundle* KRAppBundle()
{
    static const Ref<Bundle> bundle = Bundle::forLibrary(QStringLiteral("Keelson"));
    return bundle.get();
}

QString KRAppLocalizedString(const QString& key)
{
    return KRAppLocalizedString(key, key);
}

QString KRAppLocalizedString(const QString& key, const QString& fallback)
{
    Bundle* bundle = KRAppBundle();
    if (!bundle)
        return fallback;
    // A value no table holds tells a missing entry from one whose text is its key.
    static const QString missing = QStringLiteral("\u0001missing");
    const QString text = bundle->localizedString(key, missing);
    return text == missing ? fallback : text;
}

QString KRAppFormat(QString format, std::initializer_list<QString> arguments)
{
    qsizetype from = 0;
    for (const QString& argument : arguments) {
        const qsizetype at = format.indexOf(QStringLiteral("%@"), from);
        if (at < 0)
            break;
        format.replace(at, 2, argument);
        from = at + argument.size();
    }
    return format;
}

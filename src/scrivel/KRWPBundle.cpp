#include "KRWPBundle.h"

#include "Bundle.h"

Ref<Bundle> KRWPBundle()
{
    static const Ref<Bundle> bundle = Bundle::forLibrary(QStringLiteral("Scrivel"));
    return bundle;
}

QString KRWPLocalizedString(const QString& english)
{
    const Ref<Bundle> bundle = KRWPBundle();
    return bundle ? bundle->localizedString(english) : english;
}

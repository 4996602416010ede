#include "KRUUserDefaultsAdditions.h"

#include "Bundle.h"
#include "Dictionary.h"
#include "PropertyList.h"
#include "UserDefaults.h"

void KRURegisterDefaultsFromBundle(UserDefaults& defaults, const Bundle* bundle)
{
    if (!bundle)
        return;
    const QString path = bundle->pathForResource(QStringLiteral("Defaults"), QStringLiteral("plist"));
    if (path.isNull())
        return;
    if (const Ref<Dictionary> entries = objectCast<Dictionary>(PropertyList::readFile(path)))
        defaults.registerDefaults(*entries);
}

void registerDefaultsFromFrameworksAndApplication(UserDefaults& defaults)
{
    registerDefaultsFromFrameworksAndApplication(defaults, Bundle::main().get());
}

void registerDefaultsFromFrameworksAndApplication(UserDefaults& defaults, const Bundle* mainBundle)
{
    if (!mainBundle)
        return;
    const QString frameworksPath = mainBundle->privateFrameworksPath();
    if (!frameworksPath.isEmpty()) {
        for (const Ref<Bundle>& framework : Bundle::allFrameworks()) {
            if (framework.get() != mainBundle && framework->bundlePath().startsWith(frameworksPath))
                KRURegisterDefaultsFromBundle(defaults, framework.get());
        }
    }
    KRURegisterDefaultsFromBundle(defaults, mainBundle);
}

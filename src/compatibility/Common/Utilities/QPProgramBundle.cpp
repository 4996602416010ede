#include "QPProgramBundle.h"

Ref<Bundle> QPProgramBundle()
{
    static const Ref<Bundle> bundle = Bundle::forLibrary(QStringLiteral("Tolvane"));
    return bundle;
}

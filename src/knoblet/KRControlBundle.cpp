#include "KRControlBundle.h"

#include "Bundle.h"
#include "HUDView.h"

Bundle* KRControlBundle()
{
    // Kept for the process: the bundle of a library does not change while it is loaded.
    static Bundle* const controls = [] {
        Ref<Bundle> found = Bundle::forClass(HUDView::staticClass());
        return found ? found.leak() : nullptr;
    }();
    return controls;
}

QString KRCLocalizedString(const QString& key, const QString& value)
{
    Bundle* bundle = KRControlBundle();
    return bundle ? bundle->localizedString(key, value) : key;
}

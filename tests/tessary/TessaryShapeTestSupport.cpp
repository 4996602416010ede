#include "TessaryShapeTestSupport.h"

#include "KRDGraphicStyle.h"

#include "KRSStyle.h"
#include "KRSStylesheet.h"
#include "KRWPLayoutStyle.h"

namespace tessarytest {

KRSStylesheet& shapeTestStylesheet()
{
    static const Ref<KRSStylesheet> sheet = [] {
        KRWPLayoutStyle::registerClass();
        Ref<KRSStylesheet> made = KRSStylesheet::make();
        made->createStyleOfClass(KRWPLayoutStyle::staticClass(), QStringLiteral("Layout"),
            KRWPLayoutStyle::defaultStyleIdentifier(), QString(), nullptr, false);
        return made;
    }();
    return *sheet;
}

Ref<KRSStyle> shapeTestGraphicStyle()
{
    return shapeTestStylesheet().createStyleOfClass(KRDGraphicStyle::staticClass(), QString(), QString(), QString(), nullptr,
        false);
}

} // namespace tessarytest

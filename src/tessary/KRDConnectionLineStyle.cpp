#include "KRDConnectionLineStyle.h"

#include "MutableSet.h"
#include "Number.h"
#include "String.h"

#include <mutex>

const QString KRDHeadOffsetProperty = QStringLiteral("headOffset");
const QString KRDTailOffsetProperty = QStringLiteral("tailOffset");

TV_DEFINE_CLASS(KRDConnectionLineStyle, KRDGraphicStyle)

namespace {

[[maybe_unused]] const bool gKRDConnectionLineStyleRegistered = [] {
    KRDConnectionLineStyle::registerClass();
    return true;
}();

bool connectionLineStyleIsOffset(const QString& key)
{
    return key == KRDHeadOffsetProperty || key == KRDTailOffsetProperty;
}

} // namespace

void KRDConnectionLineStyle::registerClass()
{
    static std::once_flag once;
    std::call_once(once, [] { KRSStyle::registerStyleClass<KRDConnectionLineStyle>(); });
}

Ref<Set> KRDConnectionLineStyle::properties() const
{
    // The graphic style's set is the same for every instance, so the joined set is made once.
    static const Ref<Set> keys = [](const Ref<Set>& graphic) {
        Ref<MutableSet> all = MutableSet::make();
        if (graphic)
            all->unionSet(*graphic);
        all->addObject(String::make(KRDHeadOffsetProperty));
        all->addObject(String::make(KRDTailOffsetProperty));
        return objectCast<Set>(all->copy());
    }(KRDGraphicStyle::properties());
    return keys;
}

bool KRDConnectionLineStyle::validateValue(const Object* value, const QString& key) const
{
    if (connectionLineStyleIsOffset(key) && dynamic_cast<const Number*>(value))
        return true;
    return KRDGraphicStyle::validateValue(value, key);
}

Ref<Object> KRDConnectionLineStyle::defaultValueForProp(const QString& key) const
{
    if (connectionLineStyleIsOffset(key))
        return Ref<Object>(Number::fromFloat(0.0f));
    return KRDGraphicStyle::defaultValueForProp(key);
}

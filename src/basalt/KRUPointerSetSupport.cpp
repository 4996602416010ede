#include "KRUPointerSetSupport.h"

#include "Exception.h"
#include "Set.h"

namespace kru_detail {

void raiseIfNilObject(const char* className, Object* const* objects, unsigned count)
{
    for (unsigned index = 0; index < count; ++index) {
        if (!objects[index]) {
            raiseException(ExceptionName::InvalidArgument,
                QStringLiteral("*** -[%1 initWithObjects:count:]: attempt to insert nil").arg(QLatin1String(className)));
        }
    }
}

void raiseIfInvalidCapacity(unsigned capacity)
{
    if (capacity > 0x0FFFFFFFu)
        raiseException(ExceptionName::InvalidArgument, QStringLiteral("invalid capacity: %1").arg(capacity));
}

std::vector<Object*> rawObjects(const std::vector<Ref<Object>>& objects)
{
    std::vector<Object*> raw;
    raw.reserve(objects.size());
    for (const Ref<Object>& object : objects)
        raw.push_back(object.get());
    return raw;
}

std::vector<Object*> rawObjects(const Set& set)
{
    std::vector<Object*> raw;
    raw.reserve(set.count());
    for (Object* object : set)
        raw.push_back(object);
    return raw;
}

} // namespace kru_detail

#include "MethodSignature.h"

#include "Exception.h"

#include <map>
#include <mutex>
#include <utility>

namespace {

struct Declarations {
    std::mutex mutex;
    std::map<std::pair<const Class*, const void*>, QStringList> types;
};

Declarations& declarations()
{
    static Declarations table;
    return table;
}

} // namespace

void MethodSignature::declare(const Class& cls, Selector selector, const QStringList& argumentTypes)
{
    if (int(argumentTypes.size()) != selector.argumentCount()) {
        raiseException(ExceptionName::InvalidArgument,
            QStringLiteral("The selector %1 takes %2 arguments, but %3 types were declared")
                .arg(selector.name())
                .arg(selector.argumentCount())
                .arg(argumentTypes.size()));
    }
    Declarations& table = declarations();
    std::lock_guard lock(table.mutex);
    table.types[{&cls, selector.key()}] = argumentTypes;
}

std::optional<MethodSignature> MethodSignature::forTarget(const Object* target, Selector selector)
{
    if (!target || selector.isNull() || !target->respondsToSelector(selector))
        return std::nullopt;
    Declarations& table = declarations();
    {
        std::lock_guard lock(table.mutex);
        for (const Class* cls = &target->objectClass(); cls; cls = cls->superclass()) {
            auto it = table.types.find({cls, selector.key()});
            if (it != table.types.end())
                return MethodSignature(it->second);
        }
    }
    QStringList objects;
    for (int index = 0; index < selector.argumentCount(); ++index)
        objects.append(QStringLiteral("@"));
    return MethodSignature(objects);
}

QString MethodSignature::argumentType(int index) const
{
    if (index == 0)
        return QStringLiteral("@");
    if (index == 1)
        return QStringLiteral(":");
    if (index - 2 < 0 || index - 2 >= m_argumentTypes.size())
        return QString();
    return m_argumentTypes.at(index - 2);
}

#include "MethodSignature.h"

#include "Exception.h"

#include <map>
#include <mutex>
#include <utility>

TV_DEFINE_CLASS(MethodSignature, Object)

namespace {

using Key = std::pair<const Class*, const void*>; // (class, selector)

struct Declarations {
    std::mutex mutex;
    std::map<Key, QStringList> argumentTypes;
    std::map<Key, QByteArray> returnTypes;
};

Declarations& declarations()
{
    static Declarations* table = new Declarations; // lives for the process, like the classes
    return *table;
}

QStringList objects(int count)
{
    QStringList types;
    for (int index = 0; index < count; ++index)
        types.append(QStringLiteral("@"));
    return types;
}

} // namespace

Ref<MethodSignature> MethodSignature::make(QByteArray returnType, int argumentCount)
{
    return make(std::move(returnType), objects(argumentCount));
}

Ref<MethodSignature> MethodSignature::make(QByteArray returnType, QStringList argumentTypes)
{
    return Ref<MethodSignature>::adopt(new MethodSignature(std::move(returnType), std::move(argumentTypes)));
}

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
    table.argumentTypes[{&cls, selector.key()}] = argumentTypes;
}

void MethodSignature::setReturnType(const Class& cls, Selector selector, QByteArray returnType)
{
    Declarations& table = declarations();
    std::lock_guard lock(table.mutex);
    table.returnTypes[{&cls, selector.key()}] = std::move(returnType);
}

Ref<MethodSignature> MethodSignature::instanceMethodSignature(const Class& cls, Selector selector)
{
    if (selector.isNull())
        return nullptr;
    const Class* definer = cls.definingClass(selector);
    if (!definer)
        return nullptr;
    Declarations& table = declarations();
    std::lock_guard lock(table.mutex);
    QStringList arguments = objects(selector.argumentCount());
    for (const Class* each = &cls; each; each = each->superclass()) {
        auto it = table.argumentTypes.find({each, selector.key()});
        if (it != table.argumentTypes.end()) {
            arguments = it->second;
            break;
        }
    }
    QByteArray returnType = QByteArrayLiteral("@");
    auto it = table.returnTypes.find({definer, selector.key()});
    if (it != table.returnTypes.end())
        returnType = it->second;
    return make(std::move(returnType), std::move(arguments));
}

Ref<MethodSignature> MethodSignature::forTarget(const Object* target, Selector selector)
{
    if (!target || selector.isNull() || !target->respondsToSelector(selector))
        return nullptr;
    return instanceMethodSignature(target->objectClass(), selector);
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

#include "Invocation.h"

#include "Exception.h"

TV_DEFINE_CLASS(Invocation, Object)

Invocation::Invocation(Object* target, Selector selector, Arguments arguments)
    : m_target(target), m_selector(selector), m_arguments(std::move(arguments))
{
}

Ref<Invocation> Invocation::make(Object* target, Selector selector, Arguments arguments)
{
    if (selector.isNull())
        raiseException(ExceptionName::InvalidArgument, QStringLiteral("An invocation needs a selector"));
    if (int(arguments.size()) != selector.argumentCount()) {
        raiseException(ExceptionName::InvalidArgument,
            QStringLiteral("The selector %1 takes %2 arguments, but an invocation of it was given %3")
                .arg(selector.name())
                .arg(selector.argumentCount())
                .arg(arguments.size()));
    }
    return Ref<Invocation>::adopt(new Invocation(target, selector, std::move(arguments)));
}

Ref<Object> Invocation::invoke() const
{
    return invokeWithTarget(m_target);
}

Ref<Object> Invocation::invokeWithTarget(Object* target) const
{
    return performSelector(target, m_selector, m_arguments);
}

QString Invocation::description() const
{
    return QStringLiteral("<%1: 0x%2> target: %3 0x%4 -- selector:%5")
        .arg(className())
        .arg(quintptr(this), 0, 16)
        .arg(m_target ? m_target->className() : QStringLiteral("nil"))
        .arg(quintptr(m_target), 0, 16)
        .arg(m_selector.name());
}

#include "KRUUndoLightInvocation.h"

#include "Number.h"

TV_DEFINE_CLASS(KRUUndoLightInvocation, KRUUndoObject)

namespace {
const Selector& willBePrunedFromUndoSelector()
{
    static const Selector selector("willBePrunedFromUndo");
    return selector;
}
const Selector& isMakeEmptySelector()
{
    static const Selector selector("isMakeEmpty");
    return selector;
}
} // namespace

KRUUndoLightInvocation::KRUUndoLightInvocation(Object* target, Selector selector, Ref<Object> object)
    : KRUUndoObject(target), m_selector(selector), m_argument(std::move(object))
{
}

KRUUndoLightInvocation::~KRUUndoLightInvocation() = default;

Ref<KRUUndoLightInvocation> KRUUndoLightInvocation::make(Object* target, Selector selector, Ref<Object> object)
{
    return Ref<KRUUndoLightInvocation>::adopt(new KRUUndoLightInvocation(target, selector, std::move(object)));
}

void KRUUndoLightInvocation::invoke(KRUUndoSession*)
{
    if (isDeactivated())
        return;
    // The argument is held for the length of the call: the message may drop the last record
    // that keeps it.
    const Ref<Object> argument = m_argument;
    performSelector(target(), m_selector, {argument});
}

void KRUUndoLightInvocation::willBePruned()
{
    if (m_argument && m_argument->respondsToSelector(willBePrunedFromUndoSelector()))
        m_argument->perform(willBePrunedFromUndoSelector());
}

QString KRUUndoLightInvocation::description() const
{
    bool makeEmpty = false;
    if (m_argument && m_argument->respondsToSelector(isMakeEmptySelector())) {
        const Ref<Number> answer = objectCast<Number>(m_argument->perform(isMakeEmptySelector()));
        makeEmpty = answer && answer->boolValue();
    }
    return QStringLiteral("target: %1 -- Deactivated: %2 -- %3 -- selector:%4 -- arg:%5 0x%6")
        .arg(classAndAddress(target()))
        .arg(int(isDeactivated()))
        .arg(makeEmpty ? QStringLiteral("MakeEmpty") : QString())
        .arg(m_selector.name())
        .arg(m_argument ? m_argument->className() : QStringLiteral("none"))
        .arg(quintptr(m_argument.get()), 0, 16);
}

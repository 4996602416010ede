#include "KRUScriptWrapper.h"

#include "Array.h"
#include "KRUAssertionHandler.h"
#include "KRULog.h"

TV_DEFINE_CLASS(KRUScriptWrapper, Object)

namespace {

const QString scriptWrapperFile = QStringLiteral("src/basalt/KRUScriptWrapper");

void scriptWrapperCheckSubclass(const Class& wrapperClass, const char* method)
{
    if (&wrapperClass == &KRUScriptWrapper::staticClass())
        KRUAssertionHandler::currentHandler().handleFailureInFunction(QString::fromLatin1(method), scriptWrapperFile,
            __LINE__, QStringLiteral("Can only call KRUScriptWrapper methods on instances of subclasses."));
}

} // namespace

KRUScriptWrapper::KRUScriptWrapper() = default;
KRUScriptWrapper::~KRUScriptWrapper() = default;

const Class* KRUScriptWrapper::wrappedClass()
{
    scriptWrapperCheckSubclass(staticClass(), "wrappedClass");
    return nullptr;
}

long* KRUScriptWrapper::uidCounter()
{
    static long sharedCounter = 0;
    scriptWrapperCheckSubclass(staticClass(), "uidCounter");
    return &sharedCounter;
}

Ref<KRUScriptWrapper> KRUScriptWrapper::wrap(const Class& wrapperClass, const Class* wrappedClass, long* counter,
    Object* object, Maker make)
{
    KRULogIf("DebugVS", 1, "Entered -[%@ %s]", wrapperClass.name(), "initWithWrappedObject:");
    scriptWrapperCheckSubclass(wrapperClass, "initWithWrappedObject:");
    if (!object || !wrappedClass || !object->objectClass().isSubclassOf(*wrappedClass))
        KRUAssertionHandler::currentHandler().handleFailureInFunction(QStringLiteral("initWithWrappedObject:"),
            scriptWrapperFile, __LINE__,
            QStringLiteral("Called -[%1 %2] with an object of class %3")
                .arg(wrapperClass.name(), QStringLiteral("initWithWrappedObject:"),
                    object ? object->objectClass().name() : QStringLiteral("nil")));
    auto* wrapped = dynamic_cast<KRUScriptWrapped*>(object);
    if (!wrapped)
        return {};
    if (KRUScriptWrapper* existing = wrapped->scriptWrapper()) {
        if (!existing->objectClass().isSubclassOf(wrapperClass))
            KRUAssertionHandler::currentHandler().handleFailureInFunction(QStringLiteral("initWithWrappedObject:"),
                scriptWrapperFile, __LINE__, QStringLiteral("in_object had a wrapper, but it wasn't of the right kind."));
        return Ref<KRUScriptWrapper>::retain(existing);
    }
    Ref<KRUScriptWrapper> wrapper = make();
    wrapper->m_wrapped = object;
    wrapped->setScriptWrapper(wrapper.get());
    wrapper->m_UID = *counter;
    ++*counter;
    return wrapper;
}

Ref<Array> KRUScriptWrapper::wrappersFromArray(const Class& wrapperClass, const Class* wrappedClass, long* counter,
    const Array& objects, Maker make)
{
    KRULogIf("DebugVS", 1, "Entered -[%@ %s]", wrapperClass.name(), "arrayOfWrappersFromArray:");
    scriptWrapperCheckSubclass(wrapperClass, "arrayOfWrappersFromArray:");
    std::vector<Ref<Object>> wrappers;
    wrappers.reserve(objects.count());
    for (std::size_t index = 0; index < objects.count(); ++index) {
        Object* object = objects.objectAtIndex(index).get();
        auto* wrapped = dynamic_cast<KRUScriptWrapped*>(object);
        KRUScriptWrapper* existing = wrapped ? wrapped->scriptWrapper() : nullptr;
        if (existing) {
            if (!existing->objectClass().isSubclassOf(wrapperClass))
                KRUAssertionHandler::currentHandler().handleFailureInFunction(
                    QStringLiteral("arrayOfWrappersFromArray:"), scriptWrapperFile, __LINE__,
                    QStringLiteral("-[%1 %2] on %3 got back a wrapper of a different class.")
                        .arg(wrapperClass.name(), QStringLiteral("arrayOfWrappersFromArray:"), object->description()));
            wrappers.push_back(Ref<Object>::retain(existing));
        } else if (Ref<KRUScriptWrapper> made = wrap(wrapperClass, wrappedClass, counter, object, make)) {
            wrappers.push_back(std::move(made));
        }
    }
    return Array::make(std::move(wrappers));
}

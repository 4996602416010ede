#include "KRWPDocumentObject.h"

#include "Exception.h"

TV_DEFINE_CLASS(KRWPDocumentObject, Object)

Ref<KRWPDocumentObject> KRWPDocumentObject::create(Object* object)
{
    auto wrapper = Ref<KRWPDocumentObject>::adopt(new KRWPDocumentObject);
    wrapper->mObject = Ref<Object>::retain(object);
    return wrapper;
}

Ref<Object> KRWPDocumentObject::copy() const
{
    Ref<Object> instance = objectClass().createInstance();
    Ref<KRWPDocumentObject> wrapper = objectCast<KRWPDocumentObject>(instance);
    if (!wrapper)
        wrapper = Ref<KRWPDocumentObject>::adopt(new KRWPDocumentObject);
    if (mObject) {
        // A class that makes no copies raises; the wrapper then shares the object.
        Ref<Object> copied;
        try {
            copied = mObject->copy();
        } catch (const Exception&) {
        }
        wrapper->mObject = copied ? copied : mObject;
    }
    return wrapper;
}

QString KRWPDocumentObject::description() const
{
    return QStringLiteral("KRWPDocumentObject with %1: %2")
        .arg(mObject ? mObject->className() : QStringLiteral("(null)"),
             mObject ? mObject->description() : QStringLiteral("(null)"));
}

#include "RZStorageTestDrawable.h"

#include "KRDGraphicStyle.h"

#include "KRArchivingUtils.h"

#include <mutex>

TV_DEFINE_CLASS(RZStorageTestDrawable, KRDDrawableInfo)

Ref<RZStorageTestDrawable> RZStorageTestDrawable::make(const KRDAffineGeometry* geometry)
{
    Ref<RZStorageTestDrawable> drawable = Ref<RZStorageTestDrawable>::adopt(new RZStorageTestDrawable);
    drawable->initWithGeometry(geometry, nullptr);
    return drawable;
}

void RZStorageTestDrawable::registerArchiving()
{
    static std::once_flag once;
    std::call_once(once, [] {
        staticClass().setFactory([] { return Ref<Object>(Ref<RZStorageTestDrawable>::adopt(new RZStorageTestDrawable)); });
        kraxmlRegisterClassNamePair(staticClass(), "storage-test-drawable");
    });
}

const Class& RZStorageTestDrawable::preferredStyleClass() const
{
    return KRDGraphicStyle::staticClass();
}

void RZStorageTestDrawable::willBeAddedToDocument(Object* document, Object* context)
{
    documentCalls << (context ? QStringLiteral("will-add+context") : QStringLiteral("will-add"));
    KRDDrawableInfo::willBeAddedToDocument(document, context);
}

void RZStorageTestDrawable::wasAddedToDocument(Object* document, Object* context)
{
    documentCalls << (context ? QStringLiteral("was-add+context") : QStringLiteral("was-add"));
}

void RZStorageTestDrawable::willBeRemovedFromDocument(Object* document)
{
    documentCalls << QStringLiteral("will-remove");
}

void RZStorageTestDrawable::wasRemovedFromDocument(Object* document)
{
    documentCalls << QStringLiteral("was-remove");
    KRDDrawableInfo::wasRemovedFromDocument(document);
}

Ref<KRSStyle>& RZStorageTestDrawable::styleForNextRead()
{
    static Ref<KRSStyle> style;
    return style;
}

Ref<Object> RZStorageTestDrawable::initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version)
{
    Ref<Object> read = KRDDrawableInfo::initWithXMLUnarchiver(unarchiver, node, version);
    if (read && styleForNextRead()) {
        setStyle(styleForNextRead().get());
        styleForNextRead() = nullptr;
    }
    return read;
}

#include "RZPageTestDrawable.h"

#include "KRDGraphicStyle.h"

#include "KRArchivingUtils.h"

#include <mutex>

TV_DEFINE_CLASS(RZPageTestDrawable, KRDDrawableInfo)

Ref<RZPageTestDrawable> RZPageTestDrawable::make(const KRDAffineGeometry* geometry)
{
    Ref<RZPageTestDrawable> drawable = Ref<RZPageTestDrawable>::adopt(new RZPageTestDrawable);
    drawable->initWithGeometry(geometry, nullptr);
    return drawable;
}

void RZPageTestDrawable::registerArchiving()
{
    static std::once_flag once;
    std::call_once(once, [] {
        staticClass().setFactory([] { return Ref<Object>(Ref<RZPageTestDrawable>::adopt(new RZPageTestDrawable)); });
        kraxmlRegisterClassNamePair(staticClass(), "page-test-drawable");
    });
}

const Class& RZPageTestDrawable::preferredStyleClass() const
{
    return KRDGraphicStyle::staticClass();
}

void RZPageTestDrawable::willBeAddedToDocument(Object* document, Object* context)
{
    documentCalls << (context ? QStringLiteral("will-add+context") : QStringLiteral("will-add"));
    KRDDrawableInfo::willBeAddedToDocument(document, context);
}

void RZPageTestDrawable::wasAddedToDocument(Object* document, Object* context)
{
    documentCalls << (context ? QStringLiteral("was-add+context") : QStringLiteral("was-add"));
}

void RZPageTestDrawable::willBeRemovedFromDocument(Object* document)
{
    documentCalls << QStringLiteral("will-remove");
}

void RZPageTestDrawable::wasRemovedFromDocument(Object* document)
{
    documentCalls << QStringLiteral("was-remove");
    KRDDrawableInfo::wasRemovedFromDocument(document);
}

#include "RZWidgetInfo.h"

#include "RZArchiveNamespaces.h"
#include "RZWidget.h"
#include "RZWidgetRegistry.h"
#include "RZWidgetHost.h"

#include "KRDGraphicStyle.h"

#include "KRArchivingUtils.h"
#include "KRAXMLAttributes.h"

#include "MutableArray.h"
#include "String.h"

#include <mutex>

TV_DEFINE_CLASS(RZWidgetInfo, KRDDrawableInfo)
TV_DEFINE_CLASS(RZHTMLRegionWidgetInfo, RZWidgetInfo)

namespace {
const char* const kWidgetAttribute = "widget";
}

void RZWidgetInfo::initWithIdentifier(const QString& widgetIdentifier, const KRDAffineGeometry* geometry, KRSStyle* style)
{
    initWithGeometry(geometry, style);
    mWidgetIdentifier = widgetIdentifier;
}

RZWidgetHost* RZWidgetInfo::widgetHost() const
{
    if (!mWidgetHost)
        mWidgetHost = RZWidgetHost::make();
    return mWidgetHost.get();
}

Ref<RZWidgetInfo> RZWidgetInfo::create(const QString& widgetIdentifier, const KRDAffineGeometry* geometry, KRSStyle* style)
{
    Ref<RZWidgetInfo> widget = Ref<RZWidgetInfo>::adopt(new RZWidgetInfo);
    widget->initWithIdentifier(widgetIdentifier, geometry, style);
    return widget;
}

Ref<RZHTMLRegionWidgetInfo> RZHTMLRegionWidgetInfo::create(const KRDAffineGeometry* geometry, KRSStyle* style)
{
    Ref<RZHTMLRegionWidgetInfo> widget = Ref<RZHTMLRegionWidgetInfo>::adopt(new RZHTMLRegionWidgetInfo);
    widget->initWithIdentifier(htmlRegionWidgetIdentifier(), geometry, style);
    return widget;
}

Ref<RZWidgetInfo> RZWidgetInfo::widgetWithGeometry(const KRDAffineGeometry* geometry, KRSStyle* style, const RZWidget& widget)
{
    if (widget.identifier() == RZHTMLRegionWidgetInfo::htmlRegionWidgetIdentifier())
        return RZHTMLRegionWidgetInfo::create(geometry, style);
    return create(widget.identifier(), geometry, style);
}

Size RZWidgetInfo::defaultSize() const
{
    const RZWidget* widget = RZWidgetRegistry::sharedWidgetRegistry().widgetWithIdentifier(mWidgetIdentifier);
    return widget ? widget->defaultSize() : Size{100, 100};
}

void RZWidgetInfo::setInstanceAssets(Ref<Array> assets)
{
    mInstanceAssets = assets ? objectCast<Array>(assets->copy()) : nullptr;
}

void RZWidgetInfo::addInstanceAssetWithPath(const QString& path)
{
    Ref<MutableArray> assets = mInstanceAssets ? objectCast<MutableArray>(mInstanceAssets->mutableCopy())
                                               : MutableArray::make();
    assets->addObject(str(path));
    mInstanceAssets = assets;
}

void RZWidgetInfo::registerClass()
{
    static std::once_flag once;
    std::call_once(once, [] {
        staticClass().setFactory([] { return Ref<Object>(Ref<RZWidgetInfo>::adopt(new RZWidgetInfo)); });
        RZHTMLRegionWidgetInfo::staticClass().setFactory(
            [] { return Ref<Object>(Ref<RZHTMLRegionWidgetInfo>::adopt(new RZHTMLRegionWidgetInfo)); });
        kraxmlRegisterClassNamePair(staticClass(), "widget");
        // The HTML region is told apart by its attribute, so it writes the widget's element.
        kraxmlRegisterClassToNameMapping(RZHTMLRegionWidgetInfo::staticClass(), "widget");
    });
}

const Class& RZWidgetInfo::preferredStyleClass() const
{
    return KRDGraphicStyle::staticClass();
}

void RZWidgetInfo::encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version)
{
    KRDDrawableInfo::encodeWithXMLArchiver(archiver, node, version);
    if (!mWidgetIdentifier.isNull())
        kraxmlSetNSStringNsPropOrRaise(node, RZNamespace(), kWidgetAttribute, mWidgetIdentifier);
}

Ref<Object> RZWidgetInfo::initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version)
{
    if (!KRDDrawableInfo::initWithXMLUnarchiver(unarchiver, node, version))
        return nullptr;
    mWidgetIdentifier = KRACreateStringValueOfAttribute(node, RZNamespace(), kWidgetAttribute, QString());
    return Ref<Object>::retain(this);
}

// A page, layer, proxy layer or drawable as a document holds it. Whatever is read keeps its links
// whole (every drawable of a layer has that layer, every layer of a page that page), builds its
// outlines, moves them and writes again.

#include "XmlFuzzSupport.h"

#include "KRDAffineGeometry.h"
#include "KRDArchiving.h"
#include "KRDGroupInfo.h"
#include "KRDLayerInfo.h"
#include "KRDPageInfo.h"
#include "KRDProxyLayerInfo.h"
#include "KRRArchiving.h"
#include "KRRWrapPolygon.h"
#include "KRWPArchivingAdditions.h"
#include "TessaryTestDrawable.h"

#include "KRACommon.h"
#include "KRAXMLArchiver.h"
#include "KRAXMLUnarchiver.h"

#include "Array.h"
#include "BezierPath.h"
#include "Exception.h"
#include "Number.h"

namespace {

void checkDrawable(KRDDrawableInfo& drawable)
{
    // A group read holds each member once, as that member's only container.
    if (auto* group = objectCast<KRDGroupInfo>(&drawable)) {
        for (std::uint32_t i = 0; i < group->drawablesCount(); ++i) {
            auto* member = objectCast<KRDDrawableInfo>(group->drawables()->objectAtIndex(i).get());
            TOLVANE_FUZZ_CHECK(member && member->containingInfo() == group);
            TOLVANE_FUZZ_CHECK(group->drawables()->indexOfObjectIdenticalTo(member) == i);
        }
        group->minimumSize();
        group->validateSize(Size::make(group->size().width * 2, group->size().height * 2));
    }
    if (!drawable.relativeGeometry())
        return;
    drawable.exteriorWrapPolygon();
    drawable.exteriorConnectionPolygon();
    drawable.boundsInfluencingExteriorWrap();
    drawable.setPosition(Point::make(drawable.position().x + 3, drawable.position().y));
    drawable.exteriorWrapPath();
    drawable.applyArchivedContainerGeometry();
}

void checkLayer(KRDLayer& layer)
{
    for (std::uint32_t z = 0; z < layer.maxDrawableZOrder(); ++z) {
        KRDDrawableInfo* drawable = layer.drawableAtZOrder(z);
        TOLVANE_FUZZ_CHECK(drawable);
        TOLVANE_FUZZ_CHECK(drawable->layer() == &layer || dynamic_cast<KRDProxyLayerInfo*>(&layer));
        TOLVANE_FUZZ_CHECK(layer.indexOfDrawableIdenticalTo(drawable) == z);
        checkDrawable(*drawable);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    tolvanefuzz::ensureApplication();
    if (!KRAHasBeenInitialized())
        KRAInit();
    KRWPInitArchivingClassToElementNameMappings();
    KRRInitArchivingClassToElementNameMappings(true);
    KRDInitArchivingClassToElementNameMappings(true);
    TessaryTestDrawable::registerArchiving();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    tolvanefuzz::readXmlInput(data, size, [](xmlDocPtr doc, xmlNodePtr root) {
        Ref<Object> read;
        {
            const Ref<KRAXMLUnarchiver> unarchiver = KRAXMLUnarchiver::create(QString(), doc);
            unarchiver->setMetadata(Number::fromBool(true), kKRDAllowNullStylesKey);
            read = unarchiver->createObjectFromNode(root);
            unarchiver->errors();
        }
        if (!read)
            return;
        if (auto* page = objectCast<KRDPageInfo>(read.get())) {
            for (std::uint32_t z = 0; z < page->maxLayerZOrder(); ++z) {
                KRDLayer* layer = page->layerAtZOrder(z);
                TOLVANE_FUZZ_CHECK(layer && layer->page() == page);
                if (auto* proxy = dynamic_cast<KRDProxyLayerInfo*>(layer); proxy && !proxy->concreteLayer())
                    continue;
                checkLayer(*layer);
            }
        } else if (auto* layer = dynamic_cast<KRDLayer*>(read.get())) {
            auto* proxy = dynamic_cast<KRDProxyLayerInfo*>(layer);
            if (!proxy || proxy->concreteLayer())
                checkLayer(*layer);
            if (!layer->type())
                return;
        } else if (auto* drawable = objectCast<KRDDrawableInfo>(read.get())) {
            checkDrawable(*drawable);
        } else {
            return;
        }
        const Ref<KRAXMLArchiver> archiver = KRAXMLArchiver::create(QString(), KRACurrentArchivedVersions, KRASaveAsType, 0);
        archiver->setMetadata(Number::fromBool(true), kKRDAllowNullStylesKey);
        try {
            archiver->encodeObjectAsRootNodeNamed(read.get(), reinterpret_cast<const char*>(root->name), KeyrackNamespace);
        } catch (const Exception&) {
            // A layer read without a type, or a member layer without one, is refused by the writer
            // as the caller error it is.
        }
    });
    return 0;
}

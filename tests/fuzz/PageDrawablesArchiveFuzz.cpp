// The drawables element of a page, read into a loaded page's storage. Whatever it holds, the
// storage keeps only drawables it filed itself (never a navigation bar), each in a layer of the
// page or in none, announces the reading once, leaves no bracket open, gives its regions whole
// frames and writes everything again.

#include "XmlFuzzSupport.h"

#include "RZArchivingTestSetup.h"

#include "RZArchiveNamespaces.h"
#include "RZArchivingSetup.h"
#include "RZDrawableStorage.h"
#include "RZNavigationBarInfo.h"
#include "RZPageInfo.h"
#include "RZPageModel.h"
#include "RZPageRegionDrawablesContainer.h"
#include "RZPageRegionLayerInfo.h"
#include "RZPageStyle.h"

#include "KRAppArchivingSetup.h"
#include "KRWPArchivingAdditions.h"

#include "KRDArchiving.h"
#include "KRRArchiving.h"
#include "KRRStroke.h"
#include "KRDDrawableInfo.h"
#include "KRDGraphicStyle.h"
#include "KRDLayer.h"

#include "KRSStylesheet.h"

#include "KRACommon.h"
#include "KRArchivingUtils.h"
#include "KRAXMLArchiver.h"
#include "KRAXMLUnarchiver.h"

#include "MutableArray.h"
#include "Notification.h"
#include "NotificationCenter.h"
#include "NotificationToken.h"
#include "Number.h"
#include "Range.h"

#include <libxml/tree.h>

#include <cmath>

namespace {

void checkStorage(RZDrawableStorage& storage, RZPageInfo& info)
{
    TOLVANE_FUZZ_CHECK(storage.contentChangeCoalescingCount() == 0);
    const Ref<MutableArray> layers = info.layers();
    for (Object* object : storage.drawables()) {
        auto* drawable = objectCast<KRDDrawableInfo>(object);
        TOLVANE_FUZZ_CHECK(drawable && drawable->storage() == &storage);
        TOLVANE_FUZZ_CHECK(!objectCast<RZNavigationBarInfo>(object));
        if (KRDLayer* layer = drawable->layer()) {
            TOLVANE_FUZZ_CHECK(layers->indexOfObjectIdenticalTo(dynamic_cast<Object*>(layer)) != Range::NotFound);
            TOLVANE_FUZZ_CHECK(layer->indexOfDrawableIdenticalTo(drawable) != Range::NotFound);
        }
    }
    for (RZPageRegionLayerInfo* layer : info.layersForGridBagLayout()) {
        const Rect frame = layer->pageRegionDrawablesContainer()->frame();
        for (float value : {frame.origin.x, frame.origin.y, frame.size.width, frame.size.height})
            TOLVANE_FUZZ_CHECK(std::isnan(value) || std::isinf(value) || value == std::floor(value));
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    tolvanefuzz::ensureApplication();
    archivetest::ensureSiteArchiving();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    tolvanefuzz::readXmlInput(data, size, [](xmlDocPtr doc, xmlNodePtr root) {
        const Ref<KRSStylesheet> sheet = KRSStylesheet::make();
        const Ref<RZPageStyle> style = RZPageStyle::defaultStyle();
        const Ref<RZPageModel> page = RZPageModel::createWithName(QStringLiteral("Page"));
        page->loadContents(*sheet, *style);
        RZDrawableStorage& storage = *page->drawableStorage();
        int announcements = 0;
        NotificationToken token = NotificationCenter::defaultCenter().addObserver(
            RZDrawableStorageContentsDidChangeNotification, &storage, [&](Notification&) { ++announcements; });
        {
            const Ref<KRAXMLUnarchiver> unarchiver = KRAXMLUnarchiver::create(QString(), doc);
            unarchiver->setMetadata(Number::fromBool(true), kKRDAllowNullStylesKey);
            storage.readFromXMLUnarchiver(*unarchiver, root);
            unarchiver->errors();
        }
        TOLVANE_FUZZ_CHECK(announcements == (storage.drawables().count() ? 1 : 0));
        checkStorage(storage, *page->pageInfo());
        const Ref<KRAXMLArchiver> archiver =
            KRAXMLArchiver::create(QString(), KRACurrentArchivedVersions, KRASaveAsType, 0);
        archiver->setMetadata(Number::fromBool(true), kKRDAllowNullStylesKey);
        archiver->encodeObjectAsRootNodeNamed(&storage, "drawables", RZNamespace());
    });
    return 0;
}

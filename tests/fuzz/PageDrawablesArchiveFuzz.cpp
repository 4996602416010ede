// The drawables element of a page, read into a loaded page's storage. Whatever it holds, the
// storage keeps only drawables it filed itself (never a navigation bar), each in a layer of the
// page or in none, announces the reading once, leaves no bracket open, gives its regions whole
// frames, links the text-box chains it read into chains that end, keeps only guides of its own
// in the sticky layer and writes everything again.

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
#include "KRAppShapeInfo.h"
#include "KRWPFrame.h"
#include "KRWPArchivingAdditions.h"

#include "KRDAlignmentGuideInfo.h"
#include "KRDArchiving.h"
#include "KRRArchiving.h"
#include "KRRStroke.h"
#include "KRDDrawableInfo.h"
#include "KRDGraphicStyle.h"
#include "KRDLayer.h"

#include "KRSArchiving.h"
#include "KRSStylesheet.h"

#include "KRACommon.h"
#include "KRArchivingUtils.h"
#include "KRAXMLArchiver.h"
#include "KRAXMLUnarchiver.h"

#include "MutableArray.h"
#include "MutableSet.h"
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
    const Ref<MutableSet> guides = storage.guides();
    for (Object* object : *guides) {
        auto* guide = objectCast<KRDAlignmentGuideInfo>(object);
        TOLVANE_FUZZ_CHECK(guide && guide->storage() == &storage);
        TOLVANE_FUZZ_CHECK(guide->layer() == info.layerAtZOrder(4));
        TOLVANE_FUZZ_CHECK(guide->type() == 0 || guide->type() == 1);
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
    // Text boxes bring their text's stylesheet along.
    if (!kraxmlHasNameForClass(KRSStylesheet::staticClass()))
        KRSInitArchivingClassToElementNameMappings();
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
        storage.linkTextBoxChains();
        TOLVANE_FUZZ_CHECK(!storage.pendingTextBoxChainArchives());
        for (Object* object : storage.drawables()) {
            auto* shape = objectCast<KRAppShapeInfo>(object);
            KRWPFrame* frame = shape ? shape->textFrame() : nullptr;
            if (!frame)
                continue;
            // Every chain has a head and an end; every box of it shows the head's text.
            KRWPFrame* head = frame->head();
            TOLVANE_FUZZ_CHECK(head && frame->tail());
            for (KRWPFrame* member = head; member; member = member->nextLink())
                TOLVANE_FUZZ_CHECK(member->storage() == head->storage());
        }
        const Ref<KRAXMLArchiver> archiver =
            KRAXMLArchiver::create(QString(), KRACurrentArchivedVersions, KRASaveAsType, 0);
        archiver->setMetadata(Number::fromBool(true), kKRDAllowNullStylesKey);
        archiver->encodeObjectAsRootNodeNamed(&storage, "drawables", RZNamespace());
    });
    return 0;
}

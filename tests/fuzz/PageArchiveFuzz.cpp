// A page's own XML file (a child document holding the page's element), or a page element with
// its contents inline, read as the page model reads it. Whatever it holds, the page ends the read
// loaded and whole (stylesheet, page info on a page style, drawable storage), with no change
// notifications held back and no read still in progress; a read that failed from the page's own
// file keeps that file from being written over; whatever was read writes again.

#include "SiteArchiveFuzzSupport.h"

#include "RZArchiveNamespaces.h"
#include "RZArchivingSetup.h"
#include "RZDrawableStorage.h"
#include "RZPageInfo.h"
#include "RZPageModel.h"
#include "RZPageStyle.h"

#include "KRWPLayoutStyle.h"
#include "KRWPParagraphStyle.h"
#include "KRWPSectionStyle.h"

#include "KRDGraphicStyle.h"
#include "KRDMediaGridStyle.h"

#include "KRSArchiving.h"
#include "KRSStylesheet.h"

#include "KRACommon.h"
#include "KRArchivingUtils.h"
#include "KRAXMLAttributes.h"
#include "KRAXMLBundleArchiver.h"
#include "KREDataArchiver.h"
#include "KREDataManager.h"
#include "KRAXMLUnarchiver.h"

#include <QTemporaryDir>

#include <libxml/tree.h>

namespace {

xmlNodePtr pageElement(xmlNodePtr root)
{
    if (xmlStrEqual(root->name, BAD_CAST "site-page"))
        return root;
    for (xmlNodePtr child = root->children; child; child = child->next) {
        if (child->type == XML_ELEMENT_NODE && xmlStrEqual(child->name, BAD_CAST "site-page"))
            return child;
    }
    return nullptr;
}

void checkPage(RZPageModel& page)
{
    TOLVANE_FUZZ_CHECK(page.isLoaded());
    TOLVANE_FUZZ_CHECK(!page.isUnarchiving());
    TOLVANE_FUZZ_CHECK(page.stylesheet());
    TOLVANE_FUZZ_CHECK(page.pageInfo() && page.pageStyle());
    RZDrawableStorage* storage = page.drawableStorage();
    TOLVANE_FUZZ_CHECK(storage && storage->contentChangeCoalescingCount() == 0);
    if (page.pReadFailureProtectsOwnFile())
        TOLVANE_FUZZ_CHECK(page.wasArchivedToSeparateFile());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    tolvanefuzz::ensureSiteArchiving();
    if (!kraxmlHasNameForClass(KRSStylesheet::staticClass()))
        KRSInitArchivingClassToElementNameMappings();
    // The styles a page's stylesheet holds are made by their classes' factories.
    KRWPParagraphStyle::registerClass();
    KRWPLayoutStyle::registerClass();
    KRWPSectionStyle::registerClass();
    KRDGraphicStyle::registerClass();
    KRDMediaGridStyle::registerClass();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    tolvanefuzz::readXmlInput(data, size, [](xmlDocPtr doc, xmlNodePtr root) {
        xmlNodePtr element = pageElement(root);
        if (!element)
            return;
        // The package the reader looks in for the page's own file is empty: a page that names
        // one fails to find it.
        QTemporaryDir package;
        const Ref<KRAXMLUnarchiver> unarchiver = KRAXMLUnarchiver::create(package.path(), doc);
        const Ref<RZPageModel> page = objectCast<RZPageModel>(
            unarchiver->createObjectOfClass(&RZPageModel::staticClass(), element));
        if (!page)
            return;
        if (!page->isLoaded())
            page->loadDataNowWithNode(nullptr);
        checkPage(*page);
        const Ref<KRAXMLBundleArchiver> archiver = KRAXMLBundleArchiver::create(tolvanefuzz::unusedPackagePath(),
            KRACurrentArchivedVersions, nullptr, KRASaveAsType);
        xmlNodePtr written = archiver->createRootNodeNamed("site-page", RZNamespace());
        page->encodeWithXMLArchiver(*archiver, written, nullptr, true);
        unarchiver->errors();
    });
    return 0;
}

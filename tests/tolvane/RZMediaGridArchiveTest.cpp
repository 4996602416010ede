// A picture grid placed on a page is written with the page's drawables and read back whole: its
// entries with their pictures and captions, its template samples, its stream's settings and its
// own.

#include "RZMediaGridInfo.h"

#include "RZArchiveTestSupport.h"
#include "RZArchiveNamespaces.h"
#include "RZArchivingTestSetup.h"
#include "RZDrawableStorage.h"
#include "RZNodeTestSupport.h"
#include "RZPageModel.h"
#include "RZPageStyle.h"
#include "RZStylesheetAdditions.h"

#include "QPProgramBundle.h"

#include "KRDDrawableInfo.h"
#include "KRDMediaStreamImageEntryInfo.h"
#include "KRDMutableArrayMediaStream.h"
#include "KRRImageBinary.h"
#include "KRSStylesheet.h"
#include "KRWPFrame.h"
#include "KRWPStorage.h"
#include "KRAppDocument.h"
#include "KRACommon.h"
#include "KRArchivingUtils.h"
#include "KRAXMLArchiver.h"
#include "KRAXMLCoding.h"
#include "KRAXMLUnarchiver.h"
#include "KREData.h"
#include "KRUUndoManager.h"

#include "Bundle.h"
#include "IndexSet.h"
#include "MutableArray.h"
#include "Number.h"

#include <gtest/gtest.h>

#include <libxml/tree.h>

#include <cstring>
#include <functional>
#include <memory>

namespace {

/// A page of a site document with the default styles, whose data manager keeps pictures.
/// Without a stylesheet, it makes one with the default styles.
class GridArchivePage {
public:
    explicit GridArchivePage(KRSStylesheet* stylesheet = nullptr)
    {
        archivetest::ensureSiteArchiving();
        model = nodetest::TestDocumentModel::make();
        document = KRAppDocument::create();
        model->setDocument(document.get());
        model->undo().disableUndoRegistration();
        if (stylesheet) {
            sheet = Ref<KRSStylesheet>::retain(stylesheet);
        } else {
            sheet = KRSStylesheet::make(model.get());
            createAllDefaultGraphicStyles(*sheet, false);
        }
        style = RZPageStyle::defaultStyle();
        page = RZPageModel::createWithName(QStringLiteral("Page"));
        page->loadContents(*sheet, *style);
    }
    RZDrawableStorage& storage() const { return *page->drawableStorage(); }

    Ref<nodetest::TestDocumentModel> model;
    Ref<KRAppDocument> document;
    Ref<KRSStylesheet> sheet;
    Ref<RZPageStyle> style;
    Ref<RZPageModel> page;
};

xmlNodePtr childElement(xmlNodePtr node, const char* name)
{
    for (xmlNodePtr child = node ? node->children : nullptr; child; child = child->next) {
        if (child->type == XML_ELEMENT_NODE && xmlStrcmp(child->name, BAD_CAST name) == 0)
            return child;
    }
    return nullptr;
}

/// A page as its document writes it: the stylesheet first, so that the drawables' styles and
/// the captions' text refer to it, then the page's drawables.
class PageArchive : public Object, public KRAXMLCoding {
public:
    static Ref<PageArchive> make(GridArchivePage& page) { return Ref<PageArchive>::adopt(new PageArchive(page)); }
    void encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version) override
    {
        archiver.encodeObjectAsChildOf(m_page.sheet.get(), node, KeyrackNamespace);
        m_page.storage().encodeWithXMLArchiver(archiver, kraAddChild(node, RZNamespace(), "drawables"), version);
    }
    Ref<Object> initWithXMLUnarchiver(KRAXMLUnarchiver&, xmlNodePtr, KRAVersion) override { return nullptr; }

protected:
    explicit PageArchive(GridArchivePage& page) : m_page(page) {}
    ~PageArchive() override = default;

private:
    GridArchivePage& m_page;
};

QByteArray writePage(GridArchivePage& page)
{
    const Ref<PageArchive> archive = PageArchive::make(page);
    return archivetest::archiveAsRoot(*archive, "page", true);
}

/// The text read into a new page over the stylesheet read from it; `edit` may change the
/// grid's element first. The page stays alive with the reader.
struct ReadBack {
    archivetest::TextUnarchiver reader;
    std::unique_ptr<GridArchivePage> page;
    bool read = false;

    explicit ReadBack(const QByteArray& text, const std::function<void(xmlNodePtr)>& edit = {})
    {
        KRAXMLUnarchiver* unarchiver = reader.open(text);
        if (!unarchiver)
            return;
        xmlNodePtr drawables = childElement(unarchiver->rootNode(), "drawables");
        const Ref<KRSStylesheet> sheet = objectCast<KRSStylesheet>(unarchiver->createObjectOfClass(
            &KRSStylesheet::staticClass(), childElement(unarchiver->rootNode(), "stylesheet")));
        EXPECT_TRUE(sheet && drawables) << text.toStdString();
        if (!sheet || !drawables)
            return;
        page = std::make_unique<GridArchivePage>(sheet.get());
        if (edit)
            edit(gridElement(drawables));
        read = page->storage().readFromXMLUnarchiver(*unarchiver, drawables);
    }
    RZMediaGridInfo* grid() const
    {
        if (!page)
            return nullptr;
        const Ref<MutableArray> body = page->storage().drawablesInLayer(1);
        return body->count() == 1 ? objectCast<RZMediaGridInfo>(body->objectAtIndex(0)).get() : nullptr;
    }
    static xmlNodePtr gridElement(xmlNodePtr root)
    {
        for (xmlNodePtr layer = root ? root->children : nullptr; layer; layer = layer->next) {
            for (xmlNodePtr child = layer->children; child; child = child->next) {
                if (child->type == XML_ELEMENT_NODE && xmlStrcmp(child->name, BAD_CAST "picture-matrix") == 0)
                    return child;
            }
        }
        return nullptr;
    }
};

QString pictureName(KRDMediaStreamEntryInfo* entry)
{
    auto* image = dynamic_cast<KRDMediaStreamImageEntryInfo*>(entry);
    KREData* data = image && image->imageBinary() ? image->imageBinary()->data() : nullptr;
    return data ? data->displayName() : QString();
}

Ref<KRRImageBinary> programPicture(GridArchivePage& page, const char* name)
{
    return KRRImageBinary::imageBinaryFromFile(
        QPProgramBundle()->pathForResource(QString::fromLatin1(name), QStringLiteral("tiff")),
        *page.document->dataManager());
}

/// A grid whose template samples gave way to two real pictures with captions of their own.
Ref<RZMediaGridInfo> gridWithTwoPictures(GridArchivePage& page)
{
    const Ref<RZMediaGridInfo> grid = objectCast<RZMediaGridInfo>(page.storage().placeholderMediaGridDrawable());
    if (!grid)
        return nullptr;
    const Ref<KRRImageBinary> first = programPicture(page, "RZIconForthcoming");
    const Ref<KRRImageBinary> second = programPicture(page, "placeholder-landscape");
    if (!first || !second || grid->insertPasteboardObjects(*Array::make({first, second}), 0) != 2)
        return nullptr;
    grid->entryAtIndex(0)->setDescriptionString(QStringLiteral("Harbour at dawn"));
    grid->entryAtIndex(1)->setDescriptionString(QString::fromUtf8("Quay \xE2\x80\x94 & <evening>"));
    return grid;
}

} // namespace

TEST(RZMediaGridArchiveTest, AGridWithEntriesCaptionsAndSamplesReadsBackExactly)
{
    GridArchivePage written;
    const Ref<RZMediaGridInfo> grid = gridWithTwoPictures(written);
    ASSERT_TRUE(grid);
    ASSERT_TRUE(grid->placeholderEntries());
    const std::uint32_t samples = std::uint32_t(grid->placeholderEntries()->count());
    ASSERT_GT(samples, 0u);
    written.storage().addDrawable(grid.get(), 1, nullptr);
    grid->setValue(Number::fromInt(2), KRDPhotoSizeProperty);
    grid->setValue(Number::fromUnsignedInt(12), KRDEntriesPerPageProperty);
    ASSERT_TRUE(grid->entryAtIndex(0)->wpFrame()) << "a caption in a document is a text box";

    const QByteArray text = writePage(written);
    ASSERT_TRUE(text.contains("<kr:picture-matrix")) << text.toStdString();
    EXPECT_TRUE(text.contains("kr:entries-per-page=\"12\"")) << text.toStdString();
    EXPECT_FALSE(text.contains("hide-subscribe")) << "NO is left out";

    ReadBack back(text);
    ASSERT_TRUE(back.read);
    RZMediaGridInfo* read = back.grid();
    ASSERT_TRUE(read) << "the program's grid is what a page reads";
    EXPECT_EQ(read->range(), Range::make(0, 2));
    EXPECT_EQ(read->entriesPerPageCount(), 12u);
    EXPECT_FALSE(read->hidesSubscribe());
    EXPECT_FALSE(read->isPlaceholder());
    EXPECT_EQ(read->size(), grid->size());
    ASSERT_TRUE(read->stream());
    ASSERT_EQ(read->stream()->entryCount(), 2u);
    EXPECT_EQ(pictureName(read->entryAtIndex(0)), QStringLiteral("RZIconForthcoming.tiff"));
    EXPECT_EQ(pictureName(read->entryAtIndex(1)), QStringLiteral("placeholder-landscape.tiff"));
    EXPECT_EQ(read->entryAtIndex(0)->descriptionString(), QStringLiteral("Harbour at dawn"));
    EXPECT_EQ(read->entryAtIndex(1)->descriptionString(), QString::fromUtf8("Quay \xE2\x80\x94 & <evening>"));
    ASSERT_TRUE(read->entryAtIndex(0)->wpFrame());
    EXPECT_EQ(read->entryAtIndex(0)->wpFrame()->storage()->shouldDisallowElementKinds() & 0x5F, 0x5Fu);
    EXPECT_EQ(read->entryAtIndex(0)->wpFrame()->owner(), read->entryAtIndex(0));

    // The stream keeps its settings; keys it was not given keep their defaults.
    auto* photoSize = objectCast<Number>(read->valueForProperty(KRDPhotoSizeProperty).get());
    ASSERT_TRUE(photoSize);
    EXPECT_EQ(photoSize->intValue(), 2);
    auto* indication = objectCast<Number>(read->stream()->valueForProperty(KRDShowCommentIndicationProperty).get());
    ASSERT_TRUE(indication);
    EXPECT_TRUE(indication->boolValue());

    // The samples come back too: emptied, the grid shows them again with their captions.
    ASSERT_TRUE(read->placeholderEntries());
    ASSERT_EQ(read->placeholderEntries()->count(), samples);
    read->removeEntriesAtIndexes(*IndexSet::fromRange(Range::make(0, 2)));
    EXPECT_TRUE(read->isPlaceholder());
    ASSERT_EQ(read->entryCount(), samples);
    EXPECT_EQ(pictureName(read->entryAtIndex(0)), QStringLiteral("placeholder-portrait.tiff"));
    EXPECT_EQ(read->entryAtIndex(0)->descriptionString(), QStringLiteral("Caption"));
}

TEST(RZMediaGridArchiveTest, ATemplateGridStaysATemplateAndAStoredPlaceholderMarkMakesOne)
{
    GridArchivePage written;
    const Ref<RZMediaGridInfo> grid = objectCast<RZMediaGridInfo>(written.storage().placeholderMediaGridDrawable());
    ASSERT_TRUE(grid && grid->isPlaceholder());
    written.storage().addDrawable(grid.get(), 1, nullptr);
    const QByteArray text = writePage(written);

    ReadBack back(text);
    ASSERT_TRUE(back.grid());
    EXPECT_TRUE(back.grid()->isPlaceholder());
    EXPECT_EQ(back.grid()->entryCount(), grid->entryCount());
    EXPECT_FALSE(back.grid()->placeholderEntries());

    // A grid (not its stream) marked as a placeholder makes its stream one.
    GridArchivePage plain;
    const Ref<RZMediaGridInfo> real = gridWithTwoPictures(plain);
    ASSERT_TRUE(real && !real->isPlaceholder());
    plain.storage().addDrawable(real.get(), 1, nullptr);
    real->setValue(Number::fromBool(false), KRDShowSubscribeProperty);
    ReadBack marked(writePage(plain), [](xmlNodePtr element) {
        ASSERT_TRUE(element);
        xmlSetProp(element, BAD_CAST "placeholder", BAD_CAST "true");
    });
    ASSERT_TRUE(marked.grid());
    EXPECT_TRUE(marked.grid()->isPlaceholder());
    EXPECT_TRUE(marked.grid()->hidesSubscribe());
}

TEST(RZMediaGridArchiveTest, StoredFormsWithPartsMissing)
{
    GridArchivePage written;
    const Ref<RZMediaGridInfo> grid = gridWithTwoPictures(written);
    ASSERT_TRUE(grid);
    written.storage().addDrawable(grid.get(), 1, nullptr);
    const QByteArray text = writePage(written);

    auto removeChild = [](xmlNodePtr parent, const char* name) {
        xmlNodePtr child = childElement(parent, name);
        ASSERT_TRUE(child) << name;
        xmlUnlinkNode(child);
        xmlFreeNode(child);
    };
    auto streamOf = [](xmlNodePtr element) { return childElement(element, "picture-stream"); };
    auto firstEntry = [&](xmlNodePtr element) {
        return childElement(childElement(streamOf(element), "entries"), "picture-stream-entry");
    };

    struct Case {
        const char* name;
        std::function<void(xmlNodePtr)> edit;
        bool gridRead;
        std::uint32_t entries;
        std::uint32_t entriesPerPage;
        bool hidesSubscribe;
    };
    const Case cases[] = {
        {"as written", {}, true, 2, 50, false},
        {"no entries-per-page", [](xmlNodePtr e) { xmlUnsetNsProp(e, e->ns, BAD_CAST "entries-per-page"); }, true, 2, 99,
         false},
        {"hide-subscribe", [](xmlNodePtr e) { xmlSetNsProp(e, e->ns, BAD_CAST "hide-subscribe", BAD_CAST "true"); }, true,
         2, 50, true},
        {"no range", [&](xmlNodePtr e) { removeChild(e, "range"); }, false, 0, 0, false},
        {"no stream", [&](xmlNodePtr e) { removeChild(e, "picture-stream"); }, false, 0, 0, false},
        {"a stream without its stylesheet", [&](xmlNodePtr e) { removeChild(streamOf(e), "stylesheet-ref"); }, false, 0, 0,
         false},
        {"a stream without entries", [&](xmlNodePtr e) { removeChild(streamOf(e), "entries"); }, true, 0, 50, false},
        {"an entry without its caption", [&](xmlNodePtr e) { removeChild(firstEntry(e), "text"); }, true, 1, 50, false},
        {"an entry without its picture", [&](xmlNodePtr e) { removeChild(firstEntry(e), "image-data"); }, true, 1, 50,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReadBack back(text, c.edit);
        RZMediaGridInfo* read = back.grid();
        ASSERT_EQ(read != nullptr, c.gridRead);
        if (!read)
            continue;
        EXPECT_EQ(read->entryCount(), c.entries);
        EXPECT_EQ(read->stream()->entryCount(), c.entries);
        EXPECT_EQ(read->entriesPerPageCount(), c.entriesPerPage);
        EXPECT_EQ(read->hidesSubscribe(), c.hidesSubscribe);
        if (c.entries == 1) {
            EXPECT_EQ(read->entryAtIndex(0)->descriptionString(), QString::fromUtf8("Quay \xE2\x80\x94 & <evening>"));
        }
    }
}

TEST(RZMediaGridArchiveTest, SettingsChangedOnThePageAreUndoneExceptShowingAllEntries)
{
    GridArchivePage page;
    const Ref<RZMediaGridInfo> grid = gridWithTwoPictures(page);
    ASSERT_TRUE(grid);
    page.storage().addDrawable(grid.get(), 1, nullptr);
    ASSERT_TRUE(grid->undoManager());
    KRUUndoManager& undo = page.model->undo();
    undo.enableUndoRegistration();
    undo.beginUndoGrouping();
    grid->setValue(Number::fromUnsignedInt(12), KRDEntriesPerPageProperty);
    grid->setValue(Number::fromBool(false), KRDShowSubscribeProperty);
    grid->setValue(Number::fromBool(true), KRDShowAllEntriesProperty);
    grid->setValue(Number::fromInt(3), KRDPhotoSizeProperty);
    undo.endUndoGrouping();
    ASSERT_EQ(grid->entriesPerPageCount(), 12u);

    undo.undo();
    EXPECT_EQ(grid->entriesPerPageCount(), 50u);
    EXPECT_FALSE(grid->hidesSubscribe());
    EXPECT_TRUE(grid->showsAllEntries()) << "not undoable";
    const Ref<Number> photoSize = objectCast<Number>(grid->valueForProperty(KRDPhotoSizeProperty));
    ASSERT_TRUE(photoSize);
    EXPECT_EQ(photoSize->intValue(), 0);
}

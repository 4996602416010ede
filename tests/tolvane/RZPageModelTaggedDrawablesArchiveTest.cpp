#include "RZPageModel.h"

#include "RZArchiveNamespaces.h"
#include "RZArchiveTestSupport.h"
#include "RZArchivingTestSetup.h"
#include "RZDrawableStorage.h"
#include "RZNavigationBarInfo.h"
#include "RZNodeTestSupport.h"
#include "RZPageLayoutTestSupport.h"
#include "RZStorageTestDrawable.h"
#include "RZThemeTagInfo.h"
#include "RZThemeTagStorage.h"
#include "ScopedLogLevel.h"

#include "KRDAffineGeometry.h"
#include "KRDDrawableInfo.h"

#include "KRAXMLArchiver.h"
#include "KRAXMLAttributes.h"
#include "KRAXMLCoding.h"
#include "KRAXMLUnarchiver.h"
#include "KRUUndoManager.h"

#include "Array.h"
#include "MutableArray.h"
#include "MutableDictionary.h"
#include "Number.h"
#include "Set.h"
#include "String.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <libxml/tree.h>

#include <cstring>
#include <functional>

namespace taggedarchivetest {

const QString kSetName = QStringLiteral("Test Theme/Archive");

void ensureArchiving()
{
    static const bool done = [] {
        archivetest::ensureSiteArchiving();
        RZStorageTestDrawable::registerArchiving();
        return true;
    }();
    Q_UNUSED(done);
}

/// Writes what the writer puts into the page's element.
class PageElementWriter : public Object, public KRAXMLCoding {
public:
    using Write = std::function<void(KRAXMLArchiver&, xmlNodePtr)>;
    static Ref<PageElementWriter> make(Write write) { return Ref<PageElementWriter>::adopt(new PageElementWriter(std::move(write))); }
    void encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion) override { m_write(archiver, node); }
    Ref<Object> initWithXMLUnarchiver(KRAXMLUnarchiver&, xmlNodePtr, KRAVersion) override { return nullptr; }

protected:
    explicit PageElementWriter(Write write) : m_write(std::move(write)) {}
    ~PageElementWriter() override = default;

private:
    Write m_write;
};

QByteArray writePage(const PageElementWriter::Write& write)
{
    const Ref<PageElementWriter> writer = PageElementWriter::make(write);
    return archivetest::archiveAsRoot(*writer, "site-page", false, [](KRAXMLArchiver& archiver) {
        archiver.setMetadata(Number::fromBool(true), kKRDAllowNullStylesKey);
    });
}

xmlNodePtr childNamed(xmlNodePtr node, const char* name)
{
    for (xmlNodePtr child = node ? node->children : nullptr; child; child = child->next) {
        if (child->type == XML_ELEMENT_NODE && std::strcmp(reinterpret_cast<const char*>(child->name), name) == 0)
            return child;
    }
    return nullptr;
}

QStringList typeKeys(xmlNodePtr list)
{
    QStringList keys;
    for (xmlNodePtr child = list ? list->children : nullptr; child; child = child->next) {
        if (child->type == XML_ELEMENT_NODE)
            keys << KRACreateStringValueOfAttribute(child, RZNamespace(), "type-key", QStringLiteral("(none)"));
    }
    return keys;
}

Ref<RZStorageTestDrawable> drawableAt(float x)
{
    const Ref<KRDAffineGeometry> geometry = KRDAffineGeometry::create(Size{20, 10}, Size{20, 10}, true, false,
                                                                      Point{x, 0}, 0, false, false);
    return RZStorageTestDrawable::make(geometry.get());
}

/// A page in a document, on a tag set of two tags that exists while it lives.
class ArchivePage {
public:
    ArchivePage()
    {
        ensureArchiving();
        const Ref<Array> tags = Array::make({RZThemeTagInfo::initWithName(QStringLiteral("picture-1")),
                                             RZThemeTagInfo::initWithName(QStringLiteral("picture-2"))});
        RZThemeTagStorage::instance().setThemeTags(tags.get(), kSetName);
        model = nodetest::TestDocumentModel::make();
        page = RZPageModel::createWithName(QStringLiteral("Page"));
        model->append(page);
        page->setThemeTagSetName(kSetName);
        // The pages are filled as a read fills them: with nothing to undo.
        model->undo().disableUndoRegistration();
    }
    ~ArchivePage()
    {
        model->undo().enableUndoRegistration();
        model->undo().removeAllActions();
        RZThemeTagStorage::instance().setThemeTags(nullptr, kSetName);
    }
    void bind(const QString& key, KRDDrawableInfo& drawable) { pagelayouttest::bindTaggedDrawable(*page, key, drawable); }

    Ref<nodetest::TestDocumentModel> model;
    Ref<RZPageModel> page;
};

} // namespace taggedarchivetest

using namespace taggedarchivetest;

TEST(RZPageModelTaggedDrawablesArchiveTest, WhichTaggedDrawablesAreWritten)
{
    ArchivePage written;
    const char* const keys[] = {
        "generic-body-attributes",
        "generic-comment-template-attributes",
        "generic-blog-entry-template-attributes",
        "generic-blogname-attributes",
        "generic-picture-attributes",
        "generic-movie-attribute",
    };
    std::vector<Ref<RZStorageTestDrawable>> drawables;
    for (const char* key : keys) {
        drawables.push_back(drawableAt(float(drawables.size()) * 30));
        written.bind(QString::fromLatin1(key), *drawables.back());
    }
    // The picture is shown, the movie is not.
    written.page->drawableStorage()->addDrawable(drawables[4].get(), 1, nullptr);

    const QByteArray all = writePage([&](KRAXMLArchiver& archiver, xmlNodePtr node) {
        written.page->pEncodeTaggedDrawables(archiver, node, nullptr);
    });
    archivetest::TextUnarchiver reader;
    KRAXMLUnarchiver* unarchiver = reader.open(all);
    ASSERT_TRUE(unarchiver);
    EXPECT_EQ(typeKeys(childNamed(unarchiver->rootNode(), "tagged-drawables")),
              (QStringList{QStringLiteral("generic-body-attributes"), QStringLiteral("generic-picture-attributes")}))
        << all.toStdString();

    // With a subset, only its drawables.
    const Ref<Set> subset = Set::make({drawables[4]});
    const QByteArray some = writePage([&](KRAXMLArchiver& archiver, xmlNodePtr node) {
        written.page->pEncodeTaggedDrawables(archiver, node, subset.get());
    });
    KRAXMLUnarchiver* subsetReader = reader.open(some);
    ASSERT_TRUE(subsetReader);
    EXPECT_EQ(typeKeys(childNamed(subsetReader->rootNode(), "tagged-drawables")),
              QStringList{QStringLiteral("generic-picture-attributes")});

    // A page without tagged drawables writes no element.
    ArchivePage empty;
    const QByteArray none = writePage([&](KRAXMLArchiver& archiver, xmlNodePtr node) {
        empty.page->pEncodeTaggedDrawables(archiver, node, nullptr);
        empty.page->pEncodeThemeTaggedDrawables(archiver, node, nullptr);
        empty.page->pEncodeStolenThemeTagDrawables(archiver, node, nullptr);
    });
    EXPECT_FALSE(none.contains("tagged-drawables")) << none.toStdString();
    EXPECT_FALSE(none.contains("stolen-theme-tag-drawables"));
}

TEST(RZPageModelTaggedDrawablesArchiveTest, ReadingSkipsWhatItCannotBind)
{
    ArchivePage written;
    const Ref<RZStorageTestDrawable> header = drawableAt(0);
    const Ref<RZStorageTestDrawable> body = drawableAt(30);
    const Ref<RZNavigationBarInfo> bar = RZNavigationBarInfo::create(nullptr, nullptr);
    written.bind(QStringLiteral("generic-header-attribute"), *header);
    written.bind(QStringLiteral("generic-body-attributes"), *body);
    written.bind(QStringLiteral("generic-navbar-widget-attributes"), *bar);
    const QByteArray text = writePage([&](KRAXMLArchiver& archiver, xmlNodePtr node) {
        written.page->pEncodeTaggedDrawables(archiver, node, nullptr);
    });

    archivetest::TextUnarchiver reader;
    KRAXMLUnarchiver* unarchiver = reader.open(text);
    ASSERT_TRUE(unarchiver);
    unarchiver->setMetadata(Number::fromBool(true), kKRDAllowNullStylesKey);
    xmlNodePtr list = childNamed(unarchiver->rootNode(), "tagged-drawables");
    ASSERT_EQ(typeKeys(list).size(), 3);
    // The header's element loses its key.
    xmlNodePtr first = childNamed(list, "tagged-drawable");
    ASSERT_EQ(KRACreateStringValueOfAttribute(first, RZNamespace(), "type-key", QString()),
              QStringLiteral("generic-header-attribute"));
    xmlRemoveProp(AttributeNamed(first, RZNamespace(), "type-key"));

    ArchivePage read;
    const ScopedLogLevel verbose(10);
    const testsupport::CapturedLog log;
    read.page->pReadTaggedDrawables(*unarchiver, list, 92008102400ull);
    EXPECT_TRUE(log.messages().join('\n').contains(QStringLiteral("Skipping tagged drawable with no key")));

    EXPECT_EQ(read.page->taggedDrawableForKey(QStringLiteral("generic-header-attribute")), nullptr);
    EXPECT_EQ(read.page->taggedDrawableForKey(QStringLiteral("generic-navbar-widget-attributes")), nullptr)
        << "the first generation's navigation bar gives way to the widget";
    KRDDrawableInfo* readBody = read.page->taggedDrawableForKey(QStringLiteral("generic-body-attributes"));
    ASSERT_TRUE(readBody);
    EXPECT_EQ(read.page->taggedDrawableKeyForDrawable(*readBody), QStringLiteral("generic-body-attributes"));
    EXPECT_EQ(readBody->name(), QStringLiteral("generic-body-attributes (from archive)"));
    EXPECT_EQ(readBody->relativeGeometry()->position(), (Point{30, 0}));
    EXPECT_EQ(read.page->taggedDrawables()->count(), 1u);
}

TEST(RZPageModelTaggedDrawablesArchiveTest, TheBodyOfABlogMainOrArchivePageIsNotRead)
{
    ArchivePage written;
    const Ref<RZStorageTestDrawable> body = drawableAt(0);
    written.bind(QStringLiteral("generic-body-attributes"), *body);
    const QByteArray text = writePage([&](KRAXMLArchiver& archiver, xmlNodePtr node) {
        written.page->pEncodeTaggedDrawables(archiver, node, nullptr);
    });
    struct Case {
        const char* setName;
        KRAVersion version;
        bool read;
    };
    const Case cases[] = {
        {"Blog/Main Page", 92008102400ull, false},
        {"Blog/Archive Page", 72006121100ull, false},
        {"Blog/Main Page", 72006121099ull, true},
        {"About Me", 92008102400ull, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.setName) + " " + std::to_string(c.version));
        archivetest::TextUnarchiver reader;
        KRAXMLUnarchiver* unarchiver = reader.open(text);
        ASSERT_TRUE(unarchiver);
        unarchiver->setMetadata(Number::fromBool(true), kKRDAllowNullStylesKey);
        ArchivePage read;
        read.page->setMetadataString(QString::fromLatin1(c.setName), QStringLiteral("RZMetadataThemeTagSetName"));
        read.page->pReadTaggedDrawables(*unarchiver, childNamed(unarchiver->rootNode(), "tagged-drawables"), c.version);
        EXPECT_EQ(read.page->taggedDrawableForKey(QStringLiteral("generic-body-attributes")) != nullptr, c.read);
    }
}

TEST(RZPageModelTaggedDrawablesArchiveTest, ThemeTagsRoundTripAndADuplicateIsSkipped)
{
    ArchivePage written;
    const Ref<RZStorageTestDrawable> first = drawableAt(0);
    const Ref<RZStorageTestDrawable> second = drawableAt(30);
    const Ref<RZStorageTestDrawable> stolen = drawableAt(60);
    written.page->setDrawableForThemeTag(first.get(), QStringLiteral("picture-1"));
    written.page->setDrawableForThemeTag(second.get(), QStringLiteral("picture-2"));
    written.page->drawableStorage()->addDrawable(stolen.get(), 1, nullptr);
    const Ref<MutableDictionary> stolenTags = MutableDictionary::make();
    stolenTags->setObject(stolen, QStringLiteral("picture-2"));
    // A drawable of no page of this one is not written with it.
    stolenTags->setObject(drawableAt(90), QStringLiteral("picture-1"));
    written.page->setDrawablesWhoseThemeTagsWereStolen(stolenTags);
    const QByteArray text = writePage([&](KRAXMLArchiver& archiver, xmlNodePtr node) {
        written.page->pEncodeThemeTaggedDrawables(archiver, node, nullptr);
        written.page->pEncodeStolenThemeTagDrawables(archiver, node, nullptr);
    });

    archivetest::TextUnarchiver reader;
    KRAXMLUnarchiver* unarchiver = reader.open(text);
    ASSERT_TRUE(unarchiver);
    unarchiver->setMetadata(Number::fromBool(true), kKRDAllowNullStylesKey);
    xmlNodePtr list = childNamed(unarchiver->rootNode(), "tagged-drawables2");
    ASSERT_EQ(typeKeys(list), (QStringList{QStringLiteral("picture-1"), QStringLiteral("picture-2")}));
    xmlNodePtr stolenList = childNamed(unarchiver->rootNode(), "stolen-theme-tag-drawables");
    ASSERT_EQ(typeKeys(stolenList), QStringList{QStringLiteral("picture-2")}) << text.toStdString();
    // A second entry of the first tag, and one of a tag the set does not know.
    xmlNodePtr duplicate = xmlCopyNode(childNamed(list, "tagged-drawable2"), 1);
    xmlAddChild(list, duplicate);
    xmlNodePtr unknown = xmlCopyNode(childNamed(list, "tagged-drawable2"), 1);
    SetValueOfNSAttributeOrRaise(unknown, RZNamespace(), "type-key", QStringLiteral("picture-9"));
    xmlAddChild(list, unknown);

    ArchivePage read;
    const ScopedLogLevel verbose(10);
    const testsupport::CapturedLog log;
    read.page->pReadThemeTaggedDrawables(*unarchiver, list);
    read.page->pReadStolenThemeTagDrawables(*unarchiver, stolenList);
    const QString messages = log.messages().join('\n');
    EXPECT_TRUE(messages.contains(QStringLiteral("Duplicate entry for new tag: picture-1"))) << messages.toStdString();
    EXPECT_TRUE(messages.contains(QStringLiteral("Tag not found in RZThemeTagStorage: picture-9")));

    KRDDrawableInfo* readFirst = read.page->drawableForThemeTag(QStringLiteral("picture-1"));
    KRDDrawableInfo* readSecond = read.page->drawableForThemeTag(QStringLiteral("picture-2"));
    ASSERT_TRUE(readFirst && readSecond);
    EXPECT_EQ(readFirst->relativeGeometry()->position(), (Point{0, 0}));
    EXPECT_EQ(readSecond->relativeGeometry()->position(), (Point{30, 0}));
    EXPECT_EQ(read.page->themeTaggedNotOrdinaryTaggedDrawables()->count(), 2u);
    MutableDictionary* readStolen = read.page->drawablesWhoseThemeTagsWereStolen();
    ASSERT_TRUE(readStolen);
    ASSERT_EQ(readStolen->count(), 1u);
    const auto* stolenDrawable = objectCast<KRDDrawableInfo>(readStolen->objectForKey(QStringLiteral("picture-2")).get());
    ASSERT_TRUE(stolenDrawable);
    EXPECT_EQ(stolenDrawable->relativeGeometry()->position(), (Point{60, 0}));
}

TEST(RZPageModelTaggedDrawablesArchiveTest, AnOrdinaryTaggedDrawableKeepsNoThemeTag)
{
    // The same drawable written under a key and under a tag is one object when read.
    ArchivePage written;
    const Ref<RZStorageTestDrawable> title = drawableAt(0);
    written.bind(QStringLiteral("generic-title-attributes"), *title);
    written.page->setDrawableForThemeTag(title.get(), QStringLiteral("picture-1"));
    const QByteArray text = writePage([&](KRAXMLArchiver& archiver, xmlNodePtr node) {
        written.page->pEncodeTaggedDrawables(archiver, node, nullptr);
        written.page->pEncodeThemeTaggedDrawables(archiver, node, nullptr);
    });

    archivetest::TextUnarchiver reader;
    KRAXMLUnarchiver* unarchiver = reader.open(text);
    ASSERT_TRUE(unarchiver);
    unarchiver->setMetadata(Number::fromBool(true), kKRDAllowNullStylesKey);
    ArchivePage read;
    const ScopedLogLevel verbose(10);
    const testsupport::CapturedLog log;
    read.page->pReadTaggedDrawables(*unarchiver, childNamed(unarchiver->rootNode(), "tagged-drawables"), 92008102400ull);
    read.page->pReadThemeTaggedDrawables(*unarchiver, childNamed(unarchiver->rootNode(), "tagged-drawables2"));
    EXPECT_TRUE(log.messages().join('\n').contains(
        QStringLiteral("Drawable is an old tagged drawable (generic-title-attributes); ignoring the theme tag picture-1")))
        << log.messages().join('\n').toStdString();
    KRDDrawableInfo* readTitle = read.page->taggedDrawableForKey(QStringLiteral("generic-title-attributes"));
    ASSERT_TRUE(readTitle);
    EXPECT_TRUE(read.page->themeTaggedNotOrdinaryTaggedDrawables()->isEmpty());
    EXPECT_EQ(read.page->themeTagForDrawable(readTitle), QStringLiteral("generic-title-attributes"));
}

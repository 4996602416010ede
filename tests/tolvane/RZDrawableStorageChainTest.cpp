#include "RZDrawableStorage.h"

#include "RZArchiveTestSupport.h"
#include "RZArchivingSetup.h"
#include "RZArchivingTestSetup.h"
#include "RZMediaInfo.h"
#include "RZNodeTestSupport.h"
#include "RZPageInfo.h"
#include "RZPageModel.h"
#include "RZPageStyle.h"
#include "RZStylesheetAdditions.h"
#include "ScopedLogLevel.h"

#include "KRDAlignmentGuideInfo.h"
#include "KRDArchiving.h"
#include "KRDGraphicStyle.h"
#include "KRRArchiving.h"
#include "KRRStroke.h"

#include "KRSArchiving.h"
#include "KRSStylesheet.h"

#include "KRWPArchivingAdditions.h"
#include "KRWPColumns.h"
#include "KRWPFrame.h"
#include "KRWPLayoutStyle.h"
#include "KRWPParagraphStyle.h"
#include "KRWPStorage.h"
#include "KRWPTextStyleProperties.h"

#include "KRAppArchivingSetup.h"
#include "KRAppShapeInfo.h"
#include "KRAppTextBoxChainArchive.h"

#include "KRACommon.h"
#include "KRArchivingUtils.h"
#include "KRAXMLArchiver.h"
#include "KRAXMLUnarchiver.h"

#include "Document.h"
#include "MutableArray.h"
#include "MutableDictionary.h"
#include "MutableSet.h"
#include "Number.h"
#include "KRUUndoManager.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <libxml/tree.h>

#include <vector>

namespace chaintest {

void ensureChainArchiving()
{
    static const bool done = [] {
        archivetest::ensureSiteArchiving();
        RZMediaInfo::registerClass();
        return true;
    }();
    Q_UNUSED(done);
}

/// A loaded page, in a document when asked: its stylesheet, page style and storage.
class ChainPage {
public:
    explicit ChainPage(bool inDocument = false)
    {
        ensureChainArchiving();
        if (inDocument) {
            model = nodetest::TestDocumentModel::make();
            // Changes to a document's styles are undoable; no event groups them here.
            model->undo().disableUndoRegistration();
        }
        sheet = KRSStylesheet::make(model.get());
        // Text boxes are made with the stylesheet's default layout and paragraph styles.
        KRWPLayoutStyle::registerClass();
        KRWPParagraphStyle::registerClass();
        KRWPParagraphStyle::ensureStylesInStylesheet(sheet.get(), true, false);
        KRWPLayoutStyle::ensureStylesInStylesheet(sheet.get(), true, false);
        if (inDocument) {
            document = Document::create();
            model->setDocument(document.get());
        }
        style = RZPageStyle::defaultStyle();
        page = RZPageModel::createWithName(QStringLiteral("Page"));
        page->loadContents(*sheet, *style);
    }
    RZDrawableStorage& storage() const { return *page->drawableStorage(); }

    /// A text box of the body with the text, at x.
    Ref<KRAppShapeInfo> addTextBox(const QString& text, float x)
    {
        const Ref<KRAppShapeInfo> box = objectCast<KRAppShapeInfo>(storage().textBoxDrawable(4));
        EXPECT_TRUE(box && box->textStorage());
        if (!box || !box->textStorage())
            return box;
        box->textStorage()->insertString(text, 0);
        box->setPosition(Point::make(x, 0));
        storage().addDrawable(box.get(), 1, nullptr);
        return box;
    }

    Ref<nodetest::TestDocumentModel> model;
    Ref<Document> document;
    Ref<KRSStylesheet> sheet;
    Ref<RZPageStyle> style;
    Ref<RZPageModel> page;
};

QByteArray writeChainStorage(RZDrawableStorage& storage)
{
    return archivetest::archiveAsRoot(storage, "drawables", true, [](KRAXMLArchiver& archiver) {
        archiver.setMetadata(Number::fromBool(true), kKRDAllowNullStylesKey);
    });
}

/// Takes the drawables' styles out: the storage's archive alone holds no stylesheet for them.
void dropChainDrawableStyles(xmlNodePtr storageNode)
{
    for (xmlNodePtr layer = storageNode->children; layer; layer = layer->next) {
        for (xmlNodePtr drawable = layer->type == XML_ELEMENT_NODE ? layer->children : nullptr; drawable;
             drawable = drawable->next) {
            for (xmlNodePtr child = drawable->children; child;) {
                xmlNodePtr next = child->next;
                if (child->type == XML_ELEMENT_NODE && xmlStrcmp(child->name, BAD_CAST "style") == 0) {
                    xmlUnlinkNode(child);
                    xmlFreeNode(child);
                }
                child = next;
            }
        }
    }
}

/// Opens the text for reading with null styles allowed and the styles dropped.
KRAXMLUnarchiver* openStorageText(archivetest::TextUnarchiver& reader, const QByteArray& text)
{
    KRAXMLUnarchiver* unarchiver = reader.open(text);
    if (!unarchiver)
        return nullptr;
    unarchiver->setMetadata(Number::fromBool(true), kKRDAllowNullStylesKey);
    dropChainDrawableStyles(unarchiver->rootNode());
    return unarchiver;
}

/// Adds a "textbox-chain" element naming the body's boxes in the order given (indices into the
/// body layer's elements), as a page written by a program whose boxes linked holds one.
void addChainElement(xmlNodePtr root, std::initializer_list<int> boxOrder)
{
    xmlNodePtr body = nullptr;
    for (xmlNodePtr child = root->children; child; child = child->next) {
        if (child->type == XML_ELEMENT_NODE && xmlStrcmp(child->name, BAD_CAST "main-layer") == 0)
            body = child;
    }
    ASSERT_TRUE(body);
    std::vector<xmlNodePtr> boxes;
    for (xmlNodePtr child = body->children; child; child = child->next) {
        if (child->type == XML_ELEMENT_NODE)
            boxes.push_back(child);
    }
    xmlNodePtr chain = xmlNewChild(root, root->ns, BAD_CAST "textbox-chain", nullptr);
    int order = 0;
    for (int index : boxOrder) {
        ASSERT_LT(std::size_t(index), boxes.size());
        xmlNodePtr copy = xmlAddChild(chain, xmlCopyNode(boxes[std::size_t(index)], 1));
        xmlUnsetNsProp(copy, xmlSearchNs(copy->doc, copy, BAD_CAST "rz"), BAD_CAST "order");
        xmlSetProp(copy, BAD_CAST "order", BAD_CAST QByteArray::number(order++).constData());
    }
}

QString textOf(const KRAppShapeInfo& box)
{
    return box.textStorage() ? box.textStorage()->stringWithoutNullTerminator() : QString();
}

/// The body's boxes in their order.
std::vector<Ref<KRAppShapeInfo>> bodyBoxes(RZDrawableStorage& storage)
{
    std::vector<Ref<KRAppShapeInfo>> boxes;
    const Ref<MutableArray> body = storage.drawablesInLayer(1);
    for (const Ref<Object>& object : body->objects())
        boxes.push_back(objectCast<KRAppShapeInfo>(object));
    return boxes;
}

} // namespace chaintest

using namespace chaintest;

TEST(RZDrawableStorageChainTest, AReadChainLinksItsBoxesWithTheirTextsCombinedInOrder)
{
    ChainPage written;
    written.addTextBox(QStringLiteral("ab"), 10);
    written.addTextBox(QStringLiteral("cd"), 20);
    written.addTextBox(QStringLiteral("ef"), 30);

    archivetest::TextUnarchiver reader;
    KRAXMLUnarchiver* unarchiver = openStorageText(reader, writeChainStorage(written.storage()));
    ASSERT_TRUE(unarchiver);
    // Stored in reading order: the second box, then the third, then the first.
    addChainElement(unarchiver->rootNode(), {1, 2, 0});

    ChainPage read;
    ASSERT_TRUE(read.storage().readFromXMLUnarchiver(*unarchiver, unarchiver->rootNode()));
    const std::vector<Ref<KRAppShapeInfo>> boxes = bodyBoxes(read.storage());
    ASSERT_EQ(boxes.size(), 3u);
    for (const Ref<KRAppShapeInfo>& box : boxes)
        EXPECT_EQ(box->headLinkedShape(), box.get()) << "not linked before the page joins a document";

    read.storage().linkTextBoxChains();
    EXPECT_EQ(read.storage().pendingTextBoxChainArchives(), nullptr);
    KRAppShapeInfo* first = boxes[1].get();
    ASSERT_EQ(first->nextLinkedShape(), boxes[2].get());
    ASSERT_EQ(boxes[2]->nextLinkedShape(), boxes[0].get());
    EXPECT_EQ(boxes[0]->nextLinkedShape(), nullptr);
    EXPECT_EQ(boxes[0]->previousLinkedShape(), boxes[2].get());
    for (const Ref<KRAppShapeInfo>& box : boxes) {
        EXPECT_EQ(box->headLinkedShape(), first);
        EXPECT_TRUE(first->isInSameChainAsShape(box.get()));
        EXPECT_EQ(box->textStorage(), first->textStorage());
    }
    EXPECT_EQ(textOf(*first), QStringLiteral("cd\nef\nab"));
    EXPECT_FALSE(first->isInSameChainAsShape(nullptr));
}

TEST(RZDrawableStorageChainTest, ALinkedChainWritesEveryCharacterOnceAndNoChainElement)
{
    ChainPage written;
    written.addTextBox(QStringLiteral("ab"), 10);
    written.addTextBox(QStringLiteral("cd"), 20);
    archivetest::TextUnarchiver reader;
    KRAXMLUnarchiver* unarchiver = openStorageText(reader, writeChainStorage(written.storage()));
    ASSERT_TRUE(unarchiver);
    addChainElement(unarchiver->rootNode(), {0, 1});
    ChainPage linked;
    ASSERT_TRUE(linked.storage().readFromXMLUnarchiver(*unarchiver, unarchiver->rootNode()));
    linked.storage().linkTextBoxChains();
    const std::vector<Ref<KRAppShapeInfo>> boxes = bodyBoxes(linked.storage());
    ASSERT_EQ(boxes.size(), 2u);
    ASSERT_EQ(boxes[0]->nextLinkedShape(), boxes[1].get());

    // Shapes never link here, so the save gathers no chain; the text is written once between
    // the boxes, each part under its own identifier.
    const QByteArray rewritten = writeChainStorage(linked.storage());
    EXPECT_FALSE(rewritten.contains("textbox-chain")) << rewritten.toStdString();
    EXPECT_EQ(rewritten.count("<kr:text-storage"), 2) << rewritten.toStdString();

    ChainPage again;
    archivetest::TextUnarchiver secondReader;
    KRAXMLUnarchiver* secondUnarchiver = openStorageText(secondReader, rewritten);
    ASSERT_TRUE(secondUnarchiver);
    ASSERT_TRUE(again.storage().readFromXMLUnarchiver(*secondUnarchiver, secondUnarchiver->rootNode()));
    const std::vector<Ref<KRAppShapeInfo>> readBoxes = bodyBoxes(again.storage());
    ASSERT_EQ(readBoxes.size(), 2u);
    ASSERT_TRUE(readBoxes[0] && readBoxes[1]);
    EXPECT_NE(readBoxes[0]->textStorage(), readBoxes[1]->textStorage()) << "two boxes never share a text unlinked";
    EXPECT_EQ(textOf(*readBoxes[0]) + textOf(*readBoxes[1]), QStringLiteral("ab\ncd"));
}

TEST(RZDrawableStorageChainTest, ABoxNamedTwiceIsLinkedOnceAndTheChainStaysOpen)
{
    ChainPage written;
    written.addTextBox(QStringLiteral("ab"), 10);
    written.addTextBox(QStringLiteral("cd"), 20);
    archivetest::TextUnarchiver reader;
    KRAXMLUnarchiver* unarchiver = openStorageText(reader, writeChainStorage(written.storage()));
    ASSERT_TRUE(unarchiver);
    addChainElement(unarchiver->rootNode(), {0, 1, 0});
    ChainPage read;
    ASSERT_TRUE(read.storage().readFromXMLUnarchiver(*unarchiver, unarchiver->rootNode()));
    read.storage().linkTextBoxChains();
    const std::vector<Ref<KRAppShapeInfo>> boxes = bodyBoxes(read.storage());
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0]->nextLinkedShape(), boxes[1].get());
    EXPECT_EQ(boxes[1]->nextLinkedShape(), nullptr);
    EXPECT_EQ(boxes[0]->previousLinkedShape(), nullptr);
    EXPECT_EQ(textOf(*boxes[0]), QStringLiteral("ab\ncd"));
}

TEST(RZDrawableStorageChainTest, RemovingABoxClosesTheChainOverIt)
{
    struct Case {
        const char* name;
        int removed;
        std::vector<int> chainAfter;
    };
    const Case cases[] = {
        {"the middle box", 1, {0, 2}},
        {"the first box", 0, {1, 2}},
        {"the last box", 2, {0, 1}},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        ChainPage page(true);
        std::vector<Ref<KRAppShapeInfo>> boxes{page.addTextBox(QStringLiteral("ab"), 10),
                                               page.addTextBox(QString(), 20), page.addTextBox(QString(), 30)};
        boxes[0]->linkToShape(boxes[1].get(), false, false, true);
        boxes[1]->linkToShape(boxes[2].get(), false, false, true);
        ASSERT_EQ(boxes[0]->nextLinkedShape(), boxes[1].get());

        page.storage().removeDrawable(boxes[std::size_t(testCase.removed)].get());
        KRAppShapeInfo* head = boxes[std::size_t(testCase.chainAfter[0])].get();
        EXPECT_EQ(head->headLinkedShape(), head);
        EXPECT_EQ(head->nextLinkedShape(), boxes[std::size_t(testCase.chainAfter[1])].get());
        EXPECT_EQ(boxes[std::size_t(testCase.chainAfter[1])]->nextLinkedShape(), nullptr);
        EXPECT_EQ(textOf(*head), QStringLiteral("ab")) << "the text stays with the boxes that stay";
        EXPECT_EQ(boxes[std::size_t(testCase.chainAfter[1])]->textStorage(), head->textStorage());
        KRAppShapeInfo* leaving = boxes[std::size_t(testCase.removed)].get();
        EXPECT_EQ(leaving->headLinkedShape(), leaving);
        EXPECT_EQ(leaving->nextLinkedShape(), nullptr);
        EXPECT_EQ(textOf(*leaving), QString());
    }
}

TEST(RZDrawableStorageChainTest, ShapesThatAreNoRectangleStartWithTheirTextInOneColumn)
{
    ChainPage page;
    KRWPLayoutStyle::registerClass();
    const Ref<MutableDictionary> twoColumns = MutableDictionary::make();
    twoColumns->setObject(KRWPColumns::columnsWithColumnCount(2, true), KRWPColumnsProperty());
    const Ref<KRSStyle> layout = page.sheet->createStyleOfClass(KRWPLayoutStyle::staticClass(), QString(),
                                                                QStringLiteral("two-columns"), QString(),
                                                                twoColumns.get(), false);
    ASSERT_TRUE(layout);
    KRDGraphicStyle* shapeDefault = defaultGraphicStyle(*page.sheet, 0);
    ASSERT_TRUE(shapeDefault);
    shapeDefault->setValue(layout, KRDLayoutStyleProperty);

    const auto columnsOf = [](const KRDDrawableInfo* shape) -> unsigned {
        const Ref<KRSStyle> shapeLayout
            = shape && shape->style() ? objectCast<KRSStyle>(shape->style()->valueForProperty(KRDLayoutStyleProperty)) : nullptr;
        const Ref<KRWPColumns> columns
            = shapeLayout ? objectCast<KRWPColumns>(shapeLayout->valueForProperty(KRWPColumnsProperty())) : nullptr;
        return columns ? columns->columnCount() : 0;
    };
    struct Case {
        const char* name;
        Ref<KRDDrawableInfo> shape;
        unsigned columns;
    };
    const Case cases[] = {
        {"rectangle", page.storage().rectangleDrawable(), 2},
        {"oval", page.storage().ovalDrawable(), 1},
        {"star", page.storage().starDrawable(), 1},
        {"rounded rectangle", page.storage().roundedRectangleDrawable(), 1},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        ASSERT_TRUE(testCase.shape);
        EXPECT_EQ(columnsOf(testCase.shape.get()), testCase.columns);
        EXPECT_EQ(testCase.shape->style()->parentIdentifier(), shapeDefault->identifier());
    }
    EXPECT_EQ(columnsOf(page.storage().ovalDrawable().get()), 1u);
    EXPECT_EQ(objectCast<KRWPColumns>(layout->valueForProperty(KRWPColumnsProperty()))->columnCount(), 2u)
        << "the default's layout style itself is left alone";
}

TEST(RZDrawableStorageChainTest, GuidesAreWrittenUnderTheStorageAndReadBackIntoTheStickyLayer)
{
    ChainPage written;
    const Ref<KRDAlignmentGuideInfo> vertical = KRDAlignmentGuideInfo::verticalGuideWithOffset(120);
    const Ref<KRDAlignmentGuideInfo> horizontal = KRDAlignmentGuideInfo::horizontalGuideWithOffset(48);
    written.storage().addAlignmentGuide(*vertical);
    written.storage().addAlignmentGuide(*horizontal);
    const QByteArray text = writeChainStorage(written.storage());
    EXPECT_EQ(text.count("<rz:alignment-guide"), 2) << text.toStdString();
    EXPECT_TRUE(text.contains("kr:offset=\"120\" kr:orientation=\"vertical\"")) << text.toStdString();

    // A guide without a usable orientation is dropped; the read still succeeds.
    QByteArray damaged = text;
    damaged.replace("kr:orientation=\"horizontal\"", "kr:orientation=\"sideways\"");
    struct Case {
        const char* name;
        QByteArray text;
        std::vector<const KRDAlignmentGuideInfo*> guides;
    };
    const Case cases[] = {
        {"as written", text, {vertical.get(), horizontal.get()}},
        {"one damaged", damaged, {vertical.get()}},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        ChainPage read;
        archivetest::TextUnarchiver reader;
        KRAXMLUnarchiver* unarchiver = openStorageText(reader, testCase.text);
        ASSERT_TRUE(unarchiver);
        {
            ScopedLogLevel quiet(0);
            EXPECT_TRUE(read.storage().readFromXMLUnarchiver(*unarchiver, unarchiver->rootNode()));
        }
        const Ref<MutableSet> guides = read.storage().guides();
        ASSERT_EQ(guides->count(), testCase.guides.size());
        for (const KRDAlignmentGuideInfo* expected : testCase.guides)
            EXPECT_TRUE(guides->containsObject(expected));
        for (Object* object : *guides) {
            auto* guide = objectCast<KRDAlignmentGuideInfo>(object);
            ASSERT_TRUE(guide);
            EXPECT_EQ(guide->storage(), &read.storage());
            EXPECT_EQ(guide->layer(), read.page->pageInfo()->layerAtZOrder(4));
        }
        EXPECT_FALSE(read.storage().hasAnyDrawables());
        EXPECT_TRUE(read.storage().hasAnyDrawablesOrGuides());
    }
}

TEST(RZDrawableStorageChainTest, AReadChainIsLinkedOnceWhenThePageJoinsItsDocument)
{
    ChainPage written;
    written.addTextBox(QStringLiteral("ab"), 10);
    written.addTextBox(QStringLiteral("cd"), 20);
    archivetest::TextUnarchiver reader;
    KRAXMLUnarchiver* unarchiver = openStorageText(reader, writeChainStorage(written.storage()));
    ASSERT_TRUE(unarchiver);
    addChainElement(unarchiver->rootNode(), {0, 1});

    ChainPage read(true);
    ASSERT_TRUE(read.storage().readFromXMLUnarchiver(*unarchiver, unarchiver->rootNode()));
    const std::vector<Ref<KRAppShapeInfo>> boxes = bodyBoxes(read.storage());
    ASSERT_EQ(boxes.size(), 2u);
    const Ref<KRWPStorage> secondText = Ref<KRWPStorage>::retain(boxes[1]->textStorage());
    read.storage().willBeAddedToDocument(read.document.get(), nullptr);
    read.storage().wasAddedToDocument(read.document.get(), nullptr);
    EXPECT_TRUE(read.storage().didLateInitialization());
    ASSERT_EQ(boxes[0]->nextLinkedShape(), boxes[1].get());
    EXPECT_EQ(textOf(*boxes[1]), QStringLiteral("ab\ncd"));
    EXPECT_EQ(boxes[0]->textStorage()->document(), read.document.get());
    EXPECT_EQ(secondText->document(), nullptr) << "the text the second box was read with left with it";

    // The storage leaves the document with the last box of its chain.
    read.storage().willBeRemovedFromDocument(read.document.get());
    read.storage().wasRemovedFromDocument(read.document.get());
    EXPECT_EQ(boxes[0]->textStorage()->document(), nullptr);
}

#include "KRWPLayoutManager.h"

#include "KRWPAttachment.h"
#include "KRWPController.h"
#include "KRWPFootnoteMarkAttachment.h"
#include "KRWPFootnoteReferenceAttachment.h"
#include "KRWPParagraphStyle.h"
#include "KRWPSmartField.h"
#include "KRWPStorage.h"

#include "KRSStylesheet.h"

#include "ScrivelLayoutFixture.h"

#include <gtest/gtest.h>

namespace {

/// A field that names one destination at its start, as a bookmark does.
class AnchorTestField : public KRWPSmartField {
    TV_OBJECT(AnchorTestField)
public:
    static Ref<AnchorTestField> make(const QString& name)
    {
        Ref<AnchorTestField> field = Ref<AnchorTestField>::adopt(new AnchorTestField);
        field->name = name;
        return field;
    }
    bool respondsToSetPDFAnchorsInLayoutMgr() const override { return true; }
    void setPDFAnchorsInLayoutMgr(KRWPLayoutManager* layoutManager, Range range) override
    {
        layoutManager->addPDFAnchor(name, range.location);
    }

    QString name;

protected:
    AnchorTestField() = default;
    ~AnchorTestField() override = default;
};

TV_DEFINE_CLASS(AnchorTestField, KRWPSmartField)

/// Records which of the two print copies it was asked for.
class CloneTestAttachment : public KRWPAttachment {
    TV_OBJECT(CloneTestAttachment)
public:
    static Ref<CloneTestAttachment> make(bool partitioned)
    {
        Ref<CloneTestAttachment> attachment = Ref<CloneTestAttachment>::adopt(new CloneTestAttachment);
        attachment->partitioned = partitioned;
        return attachment;
    }
    bool isPartitioned() const override { return partitioned; }
    void clonePositionForPrinting(KRWPLayoutManager* from, KRWPLayoutManager* to) override
    {
        positions.push_back({from, to});
    }
    void clonePartitionsForPrinting(KRWPLayoutManager* from, KRWPLayoutManager* to) override
    {
        partitions.push_back({from, to});
    }
    Ref<Object> initWithXMLUnarchiver(KRAXMLUnarchiver&, xmlNodePtr, KRAVersion) override { return nullptr; }

    bool partitioned = false;
    std::vector<std::pair<KRWPLayoutManager*, KRWPLayoutManager*>> positions;
    std::vector<std::pair<KRWPLayoutManager*, KRWPLayoutManager*>> partitions;

protected:
    CloneTestAttachment() = default;
    ~CloneTestAttachment() override = default;
};

TV_DEFINE_CLASS(CloneTestAttachment, KRWPAttachment)

class KRWPLayoutManagerPDFAnchorsTest : public ::testing::Test {
protected:
    void SetUp() override { sheet = scriveltest::makeLayoutStylesheet(document.get()); }
    void TearDown() override
    {
        for (KRWPLayoutManager* each : {manager.get(), clone.get()})
            if (each)
                each->cleanup();
        if (KRWPLayoutManager* notesManager = manager ? manager->footnoteLayoutManager() : nullptr)
            notesManager->cleanup();
        if (body) {
            body->setController(nullptr);
            if (body->footnoteStorage())
                body->footnoteStorage()->setController(nullptr);
        }
    }

    void setUpText(const QString& text)
    {
        body = KRWPStorage::create(sheet.get(), KRWPStorageKindBody, text);
        body->setVisibleParagraphStyle(scriveltest::makeFontParagraphStyle(sheet.get(), QStringLiteral("body"),
                                                                           QStringLiteral("DejaVuSans"), 12),
                                       {0, body->length() + 1});
        controller = KRWPController::create(body.get());
        controller->setServices(&document->services);
        manager = KRWPLayoutManager::create(controller.get());
    }

    std::vector<std::pair<QString, std::uint32_t>> anchors() const
    {
        std::vector<std::pair<QString, std::uint32_t>> list;
        for (std::uint32_t i = 0; manager->pdfAnchors() && i < manager->pdfAnchors()->count(); ++i) {
            std::uint32_t at = 0;
            const QString name = manager->pdfAnchorForAnchorIndex(i, &at);
            list.emplace_back(name, at);
        }
        return list;
    }

    Ref<scriveltest::LayoutTestDocument<>> document = scriveltest::LayoutTestDocument<>::make();
    Ref<KRSStylesheet> sheet;
    Ref<KRWPStorage> body;
    Ref<KRWPController> controller;
    Ref<KRWPLayoutManager> manager;
    Ref<KRWPLayoutManager> clone;
};

TEST_F(KRWPLayoutManagerPDFAnchorsTest, KeepsAnchorsByCharacterWithTheLaterFirstAtOneCharacter)
{
    setUpText(QStringLiteral("0123456789"));
    manager->addPDFAnchor(QStringLiteral("b"), 5);
    manager->addPDFAnchor(QStringLiteral("a"), 2);
    manager->addPDFAnchor(QStringLiteral("c"), 5);
    const std::vector<std::pair<QString, std::uint32_t>> expected{{"a", 2}, {"c", 5}, {"b", 5}};
    EXPECT_EQ(anchors(), expected);

    EXPECT_EQ(manager->pdfAnchorIndexForCharIndex(0), 0u);
    EXPECT_EQ(manager->pdfAnchorIndexForCharIndex(3), 1u);
    EXPECT_EQ(manager->pdfAnchorIndexForCharIndex(5), 1u);
    EXPECT_EQ(manager->pdfAnchorIndexForCharIndex(6), 3u);

    std::uint32_t at = 0;
    EXPECT_TRUE(manager->pdfAnchorForAnchorIndex(3, &at).isNull());
    EXPECT_EQ(at, Range::NotFound);
}

TEST_F(KRWPLayoutManagerPDFAnchorsTest, UniqueNamesCountTheAnchorsAfterAdding)
{
    setUpText(QStringLiteral("text"));
    EXPECT_EQ(manager->addUniquePDFAnchor(QStringLiteral("mark"), 3), QStringLiteral("mark 1"));
    manager->addPDFAnchor(QStringLiteral("other"), 0);
    EXPECT_EQ(manager->addUniquePDFAnchor(QStringLiteral("mark"), 1), QStringLiteral("mark 3"));
}

TEST_F(KRWPLayoutManagerPDFAnchorsTest, AnchorRangeOfACharacterRange)
{
    setUpText(QStringLiteral("0123456789")); // 10 characters
    manager->addPDFAnchor(QStringLiteral("two"), 2);
    manager->addPDFAnchor(QStringLiteral("five"), 5);
    manager->addPDFAnchor(QStringLiteral("end"), 10);
    struct Case {
        Range characters;
        Range anchors;
    };
    const Case cases[] = {
        {{0, 2}, Range::notFound()}, // ends just before the first anchor
        {{0, 3}, {0, 1}},
        {{2, 0}, Range::notFound()}, // an empty range holds no anchor inside the text
        {{6, 2}, Range::notFound()},
        {{3, 3}, {1, 1}},
        {{0, 10}, {0, 3}},           // the anchor at the end of the text belongs to it
        {{5, 5}, {1, 2}},
        {{10, 0}, {2, 1}},           // empty, at the end of the text
        {{11, 2}, Range::notFound()},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(QStringLiteral("(%1, %2)").arg(each.characters.location).arg(each.characters.length).toStdString());
        const Range found = manager->pdfAnchorRangeInCharacterRange(each.characters);
        EXPECT_EQ(found.location, each.anchors.location);
        EXPECT_EQ(found.length, each.anchors.length);
    }
}

TEST_F(KRWPLayoutManagerPDFAnchorsTest, AnchorRangeInsideTheTextStopsBeforeItsEnd)
{
    setUpText(QStringLiteral("0123456789"));
    manager->addPDFAnchor(QStringLiteral("four"), 4);
    manager->addPDFAnchor(QStringLiteral("eight"), 8);
    // The range ends at an anchor that is not at the end of the text: that one is outside.
    const Range found = manager->pdfAnchorRangeInCharacterRange({0, 8});
    EXPECT_EQ(found.location, 0u);
    EXPECT_EQ(found.length, 1u);
    EXPECT_EQ(manager->pdfAnchorRangeInCharacterRange({0, 0}).location, Range::NotFound);
}

TEST_F(KRWPLayoutManagerPDFAnchorsTest, FieldsAndFootnoteMarksNameTheirDestinations)
{
    setUpText(QStringLiteral("See here and there."));
    Ref<AnchorTestField> field = AnchorTestField::make(QStringLiteral("#here"));
    body->addSmartField(field.get(), {4, 4});
    Ref<KRWPFootnoteReferenceAttachment> first = KRWPFootnoteReferenceAttachment::make();
    Ref<KRWPFootnoteReferenceAttachment> second = KRWPFootnoteReferenceAttachment::make();
    body->insertAttachmentOrFootnote(first.get(), 8);
    body->insertAttachmentOrFootnote(second.get(), 19);
    KRWPStorage* notes = body->footnoteStorage();
    ASSERT_NE(notes, nullptr);
    notes->insertString(QStringLiteral(" one\x06 two\x06"), 0);
    Ref<KRWPFootnoteMarkAttachment> firstMark = KRWPFootnoteMarkAttachment::make();
    Ref<KRWPFootnoteMarkAttachment> secondMark = KRWPFootnoteMarkAttachment::make();
    notes->insertAttachmentOrFootnote(firstMark.get(), 0);
    notes->insertAttachmentOrFootnote(secondMark.get(), 6);
    Ref<KRWPController> notesController = KRWPController::create(notes);
    notesController->setServices(&document->services);

    manager->calcPDFAnchors();
    const std::vector<std::pair<QString, std::uint32_t>> expected{{"#here", 4}};
    EXPECT_EQ(anchors(), expected);

    KRWPLayoutManager* notesManager = manager->footnoteLayoutManager();
    ASSERT_NE(notesManager, nullptr);
    std::uint32_t at = 0;
    EXPECT_EQ(notesManager->pdfAnchorForAnchorIndex(0, &at), QStringLiteral("footnote# 1"));
    EXPECT_EQ(at, 0u);
    EXPECT_EQ(notesManager->pdfAnchorForAnchorIndex(1, &at), QStringLiteral("footnote# 2"));
    EXPECT_EQ(at, 6u);
    EXPECT_EQ(first->pdfLinkString(), QStringLiteral("footnote# 1"));
    EXPECT_EQ(second->pdfLinkString(), QStringLiteral("footnote# 2"));

    // The list is made once: another field does not show until the list is dropped.
    body->addSmartField(AnchorTestField::make(QStringLiteral("#there")).get(), {13, 5});
    manager->calcPDFAnchors();
    EXPECT_EQ(anchors().size(), 1u);
    manager->releasePDFAnchors();
    EXPECT_EQ(manager->pdfAnchors(), nullptr);
    EXPECT_EQ(notesManager->pdfAnchors(), nullptr);
    manager->calcPDFAnchors();
    EXPECT_EQ(anchors().size(), 2u);
    notesManager->cleanup();
    notes->setController(nullptr);
}

TEST_F(KRWPLayoutManagerPDFAnchorsTest, PrintCloneSharesAnchorsAndCopiesAttachmentLayout)
{
    setUpText(QStringLiteral("ab"));
    Ref<CloneTestAttachment> plain = CloneTestAttachment::make(false);
    Ref<CloneTestAttachment> table = CloneTestAttachment::make(true);
    body->insertAttachmentOrFootnote(plain.get(), 1);
    body->insertAttachmentOrFootnote(table.get(), 3);
    manager->addPDFAnchor(QStringLiteral("one"), 1);

    clone = manager->cloneForPrinting();
    ASSERT_NE(clone, nullptr);
    EXPECT_NE(clone.get(), manager.get());
    EXPECT_EQ(clone->controller(), controller.get());
    EXPECT_EQ(&clone->objectClass(), &manager->objectClass());
    EXPECT_EQ(clone->containerCount(), 0u);
    EXPECT_EQ(clone->pdfAnchors(), manager->pdfAnchors());

    using Pair = std::pair<KRWPLayoutManager*, KRWPLayoutManager*>;
    EXPECT_EQ(plain->positions, (std::vector<Pair>{{manager.get(), clone.get()}}));
    EXPECT_TRUE(plain->partitions.empty());
    EXPECT_EQ(table->partitions, (std::vector<Pair>{{manager.get(), clone.get()}}));
    EXPECT_TRUE(table->positions.empty());

    manager->cloneAttachmentsForLayout(nullptr);
    EXPECT_EQ(plain->positions.size(), 1u);
}

} // namespace

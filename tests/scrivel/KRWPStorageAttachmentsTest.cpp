#include "KRWPStorage.h"

#include "ScrivelTestSupport.h"

#include "KRWPAttachment.h"
#include "KRWPController.h"
#include "KRWPControllerDelegate.h"
#include "KRWPFootnoteMarkAttachment.h"
#include "KRWPFootnoteReferenceAttachment.h"

#include "KRSStylesheet.h"

#include "KRUSearchPosition.h"
#include "KRUSearchServices.h"

#include "Array.h"
#include "Null.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace scriveltest;

namespace {

Ref<KRWPStorage> makeAttachmentsStorage(int kind, const QString& text)
{
    static Ref<KRSStylesheet> sheet = makeStylesheet();
    return KRWPStorage::create(sheet.get(), kind, text);
}

/// The search services of one inner text: they move a position when asked, or refuse, and
/// remember how they were asked.
class AttachmentsTestServices : public Object, public KRUSearchServices {
    TV_OBJECT(AttachmentsTestServices)
public:
    static Ref<AttachmentsTestServices> make() { return Ref<AttachmentsTestServices>::adopt(new AttachmentsTestServices); }

    std::uint32_t textKind() const override { return 0; }
    std::uint32_t length() const override { return 0; }
    QString string() const override { return QString(); }
    std::uint32_t stringLengthForSearchPosition(const KRUSearchPosition&) const override { return 0; }
    QString stringForSearchPosition(const KRUSearchPosition&) const override { return QString(); }
    KRUTextServices* textServices() const override { return nullptr; }
    KRUSearchAttachment* parentAttachment() const override { return nullptr; }
    const KRUSearchServices* parentAttachmentSearchServices() const override { return this; }
    bool canHaveSiblings() const override { return false; }
    bool incrementSearchPosition(KRUSearchPosition& position, std::int32_t criterion, std::int32_t flags) override
    {
        moved = &position;
        lastCriterion = criterion;
        lastFlags = flags;
        return moves;
    }
    bool beginSearching(KRUSearchPosition&, bool) override { return true; }
    void endSearching(KRUSearchPosition&, bool) override {}
    void activateSearchPosition(KRUSearchPosition&) override {}
    Ref<KRUSearchPosition> activeSearchPosition() const override { return nullptr; }
    Range currentTextRange() const override { return {}; }
    int statisticsTrackingDepth() const override { return 0; }
    void setStatisticsTrackingDepth(int) override {}
    KRUSearchStatistics getStatisticsForSearchPosition(const KRUSearchPosition&, Object*, std::uint32_t, int) override
    {
        return {};
    }
    void setBackgroundSearchString(const QString&, bool, bool, bool) override {}
    Ref<Object> wpTextCellFromSearchPosition(const KRUSearchPosition&) const override { return nullptr; }
    Ref<Object> editingStorageFromSearchPosition(const KRUSearchPosition&) const override { return nullptr; }
    bool isFormulaForSearchPosition(const KRUSearchPosition&) const override { return false; }

    bool moves = true;
    const KRUSearchPosition* moved = nullptr;
    std::int32_t lastCriterion = -1;
    std::int32_t lastFlags = 0;

protected:
    AttachmentsTestServices() = default;
    ~AttachmentsTestServices() override = default;
};

TV_DEFINE_CLASS(AttachmentsTestServices, Object)

/// A drawable that may have a search position of its own.
class AttachmentsTestDrawable : public Object, public KRUSearchDrawable {
    TV_OBJECT(AttachmentsTestDrawable)
public:
    static Ref<AttachmentsTestDrawable> make(Ref<KRUSearchPosition> position)
    {
        auto drawable = Ref<AttachmentsTestDrawable>::adopt(new AttachmentsTestDrawable);
        drawable->position = std::move(position);
        return drawable;
    }
    bool hasSearchPosition() const override { return position != nullptr; }
    Ref<KRUSearchPosition> searchPosition() const override { return position; }

    Ref<KRUSearchPosition> position;

protected:
    AttachmentsTestDrawable() = default;
    ~AttachmentsTestDrawable() override = default;
};

TV_DEFINE_CLASS(AttachmentsTestDrawable, Object)

/// An attachment whose every answer the test chooses.
class AttachmentsTestAttachment : public KRWPAttachment {
    TV_OBJECT(AttachmentsTestAttachment)
public:
    static Ref<AttachmentsTestAttachment> make() { return Ref<AttachmentsTestAttachment>::adopt(new AttachmentsTestAttachment); }

    unsigned elementKind() const override { return kind; }
    bool sizeCanChangeWhenMoved() const override { return sizeChanges; }
    bool isPartitioned() const override { return partitioned; }
    bool isAnchored() const override { return anchored; }
    bool isTextBoxAttachment() const override { return textBox; }
    bool isTemporary() const override { return temporary; }
    Object* drawable() const override { return drawableObject.get(); }
    std::vector<Ref<KRWPStorage>> textStorages() const override { return storages; }
    std::vector<Ref<KRUSearchPosition>> searchPositions() const override { return positions; }
    QString descriptionForChangeText() const override { return description; }

    unsigned kind = 0;
    bool sizeChanges = false;
    bool partitioned = false;
    bool anchored = false;
    bool textBox = false;
    bool temporary = false;
    Ref<Object> drawableObject;
    std::vector<Ref<KRWPStorage>> storages;
    std::vector<Ref<KRUSearchPosition>> positions;
    QString description;

protected:
    AttachmentsTestAttachment() = default;
    ~AttachmentsTestAttachment() override = default;
};

TV_DEFINE_CLASS(AttachmentsTestAttachment, KRWPAttachment)

/// A footnote reference that holds the footnote's text.
class AttachmentsTestFootnote : public KRWPFootnoteReferenceAttachment {
    TV_OBJECT(AttachmentsTestFootnote)
public:
    static Ref<AttachmentsTestFootnote> make() { return Ref<AttachmentsTestFootnote>::adopt(new AttachmentsTestFootnote); }
    std::vector<Ref<KRWPStorage>> textStorages() const override { return storages; }

    std::vector<Ref<KRWPStorage>> storages;

protected:
    AttachmentsTestFootnote() = default;
    ~AttachmentsTestFootnote() override = default;
};

TV_DEFINE_CLASS(AttachmentsTestFootnote, KRWPFootnoteReferenceAttachment)

/// A delegate that lets its text box hold nested text, or not, and refuses some kinds.
class AttachmentsTestDelegate : public Object, public KRWPControllerDelegate {
    TV_OBJECT(AttachmentsTestDelegate)
public:
    static Ref<AttachmentsTestDelegate> make(bool nested, unsigned refused)
    {
        auto delegate = Ref<AttachmentsTestDelegate>::adopt(new AttachmentsTestDelegate);
        delegate->m_nested = nested;
        delegate->m_refused = refused;
        return delegate;
    }
    unsigned disallowedElementKindsForController(KRWPController*) const override { return m_refused; }
    bool shouldAllowMoreNestedTextForController(KRWPController*) const override { return m_nested; }

protected:
    AttachmentsTestDelegate() = default;
    ~AttachmentsTestDelegate() override = default;

private:
    bool m_nested = false;
    unsigned m_refused = 0;
};

TV_DEFINE_CLASS(AttachmentsTestDelegate, Object)

class AttachmentsTestTextServices : public KRUTextServices {
public:
    Object* document() const override { return nullptr; }
    std::vector<Ref<KRUSearchPosition>> allSearchPositionsForFlags(std::int32_t) override { return {}; }
    Ref<KRUSearchPosition> activeSearchPositionWithFlags(std::int32_t) override { return nullptr; }
};

TEST(KRWPStorageAttachmentsTest, FindAndReplaceEntersOnlyAttachmentsHoldingText)
{
    Ref<KRWPStorage> inner = makeAttachmentsStorage(KRWPStorageKindTextBox, QStringLiteral("inner"));
    Ref<AttachmentsTestServices> services = AttachmentsTestServices::make();
    Ref<KRUSearchPosition> withPosition = KRUSearchPosition::searchPositionWithSearchServices(services.get(), {0, 0});
    struct Case {
        const char* what;
        std::function<void(AttachmentsTestAttachment&)> set;
        bool expected;
    };
    const Case cases[] = {
        {"neither texts nor a drawable", [](AttachmentsTestAttachment&) {}, false},
        {"texts", [&](AttachmentsTestAttachment& a) { a.storages = {inner}; }, true},
        {"texts, but temporary",
         [&](AttachmentsTestAttachment& a) {
             a.storages = {inner};
             a.temporary = true;
         },
         false},
        {"a drawable with a search position",
         [&](AttachmentsTestAttachment& a) { a.drawableObject = AttachmentsTestDrawable::make(withPosition); }, true},
        {"a drawable without one",
         [](AttachmentsTestAttachment& a) { a.drawableObject = AttachmentsTestDrawable::make(nullptr); }, false},
        {"a drawable with one, but temporary",
         [&](AttachmentsTestAttachment& a) {
             a.drawableObject = AttachmentsTestDrawable::make(withPosition);
             a.temporary = true;
         },
         false},
    };
    Ref<KRWPStorage> storage = makeAttachmentsStorage(KRWPStorageKindBody, QStringLiteral("x"));
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        Ref<AttachmentsTestAttachment> attachment = AttachmentsTestAttachment::make();
        each.set(*attachment);
        EXPECT_EQ(storage->doesHaveTextStoragesInAttachment(attachment.get()), each.expected);
    }
    EXPECT_FALSE(storage->doesHaveTextStoragesInAttachment(nullptr));
    EXPECT_FALSE(storage->doesHaveTextStoragesInAttachment(Null::null()));
    Ref<AttachmentsTestFootnote> footnote = AttachmentsTestFootnote::make();
    footnote->storages = {inner};
    EXPECT_FALSE(storage->doesHaveTextStoragesInAttachment(footnote.get())) << "footnote texts are searched apart";
}

TEST(KRWPStorageAttachmentsTest, TheNextChildPositionIsMovedToItsFirstOrLastPlace)
{
    Ref<AttachmentsTestServices> services = AttachmentsTestServices::make();
    auto position = [&](std::uint32_t location) {
        return KRUSearchPosition::searchPositionWithSearchServices(services.get(), {location, 0});
    };
    Ref<KRWPStorage> inner = makeAttachmentsStorage(KRWPStorageKindTextBox, QStringLiteral("inner"));
    // Anchors at 0 (no text), 2 (two positions), 4 (anchored) and 6 (a drawable with a position).
    Ref<KRWPStorage> storage = makeAttachmentsStorage(KRWPStorageKindBody, QStringLiteral("abc"));
    std::vector<Ref<AttachmentsTestAttachment>> attachments;
    for (std::uint32_t at : {0u, 2u, 4u, 6u}) {
        attachments.push_back(AttachmentsTestAttachment::make());
        storage->insertAttachmentOrFootnote(attachments.back().get(), at);
    }
    ASSERT_EQ(storage->stringWithoutNullTerminator(), QString::fromUtf16(u"\uFFFCa\uFFFCb\uFFFCc\uFFFC"));
    Ref<KRUSearchPosition> first = position(10);
    Ref<KRUSearchPosition> last = position(11);
    attachments[1]->storages = {inner};
    attachments[1]->positions = {first, last};
    Ref<KRUSearchPosition> anchoredPosition = position(20);
    attachments[2]->storages = {inner};
    attachments[2]->anchored = true;
    attachments[2]->positions = {anchoredPosition};
    Ref<KRUSearchPosition> drawablePosition = position(30);
    attachments[3]->drawableObject = AttachmentsTestDrawable::make(drawablePosition);
    attachments[3]->positions = {position(31)};

    constexpr std::int32_t skipAnchored = 0x80000;
    struct Case {
        std::uint32_t location;
        bool backwards;
        std::int32_t flags;
        KRUSearchPosition* expected;
    };
    const Case cases[] = {
        {0, false, 0, first.get()},
        {2, false, 0, first.get()},
        {3, false, 0, anchoredPosition.get()},
        {3, false, skipAnchored, drawablePosition.get()},
        {7, false, 0, nullptr},
        {4, true, 0, last.get()},
        {5, true, 0, anchoredPosition.get()},
        {5, true, skipAnchored, last.get()},
        {2, true, 0, nullptr},
        {0, true, 0, nullptr},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(testing::Message() << "from " << each.location << (each.backwards ? " backwards" : " forwards")
                                        << " flags " << each.flags);
        services->moved = nullptr;
        Ref<KRUSearchPosition> child = storage->nextChildPositionFromLocation(each.location, each.backwards, each.flags);
        EXPECT_EQ(child.get(), each.expected);
        if (!each.expected)
            continue;
        EXPECT_EQ(services->moved, each.expected) << "the position is moved inside its text";
        EXPECT_EQ(services->lastCriterion, each.backwards ? KRUSearchCriterionLast : KRUSearchCriterionFirst);
        EXPECT_EQ(services->lastFlags, each.flags);
    }

    Ref<KRWPStorage> plain = makeAttachmentsStorage(KRWPStorageKindBody, QStringLiteral("abc"));
    EXPECT_FALSE(plain->nextChildPositionFromLocation(0, false, 0)) << "no attachment table";
}

TEST(KRWPStorageAttachmentsTest, AChildWithoutAPlaceToGoIsReported)
{
    Ref<KRWPStorage> inner = makeAttachmentsStorage(KRWPStorageKindTextBox, QStringLiteral("inner"));
    Ref<KRWPStorage> storage = makeAttachmentsStorage(KRWPStorageKindBody, QStringLiteral("ab"));
    Ref<AttachmentsTestAttachment> attachment = AttachmentsTestAttachment::make();
    attachment->storages = {inner};
    storage->insertAttachmentOrFootnote(attachment.get(), 1);

    testsupport::AssertionsAsInProgram inProgram;
    testsupport::CapturedLog log;
    EXPECT_FALSE(storage->nextChildPositionFromLocation(0, false, 0)) << "texts but no search position";
    Ref<AttachmentsTestServices> services = AttachmentsTestServices::make();
    services->moves = false;
    Ref<KRUSearchPosition> stuck = KRUSearchPosition::searchPositionWithSearchServices(services.get(), {0, 0});
    attachment->positions = {stuck};
    EXPECT_EQ(storage->nextChildPositionFromLocation(0, false, 0).get(), stuck.get())
        << "the position is still answered after the report";
    const QString messages = log.messages().join(QLatin1Char('\n'));
    EXPECT_TRUE(messages.contains(
        QStringLiteral("KRWPStorageAdditions::nextChildPositionFromLocation:searchBackwards:flags: No child search position!")));
    EXPECT_TRUE(messages.contains(QStringLiteral("Unable to increment search position!")));
}

TEST(KRWPStorageAttachmentsTest, AStorageTakesOnlyTheAttachmentsItAllows)
{
    constexpr unsigned shape = 0x2;
    constexpr unsigned picture = 0x8;
    struct Case {
        const char* what;
        int kind;
        unsigned attachmentKind;
        bool textBoxAttachment;
        bool delegateAllowsNesting;
        unsigned delegateRefuses;
        unsigned storageRefuses;
        bool expected;
    };
    const Case cases[] = {
        {"a shape in a body", KRWPStorageKindBody, shape, true, false, 0, 0, true},
        {"a refused kind", KRWPStorageKindBody, shape, false, false, 0, shape, false},
        {"a kind the delegate refuses", KRWPStorageKindBody, picture, false, false, picture, 0, false},
        {"a text box shape in a text box", KRWPStorageKindTextBox, shape, true, false, 0, 0, false},
        {"a text box shape where the delegate allows nesting", KRWPStorageKindTextBox, shape, true, true, 0, 0, true},
        {"a plain shape in a text box", KRWPStorageKindTextBox, shape, false, false, 0, 0, true},
        {"a text box picture in a text box", KRWPStorageKindTextBox, picture, true, false, 0, 0, true},
        {"a text box shape in unclassified text", KRWPStorageKindUnclassified, shape, true, true, 0, 0, false},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        Ref<KRWPStorage> storage = makeAttachmentsStorage(each.kind, QStringLiteral("x"));
        Ref<KRWPController> controller = KRWPController::create(storage.get());
        Ref<AttachmentsTestDelegate> delegate =
            AttachmentsTestDelegate::make(each.delegateAllowsNesting, each.delegateRefuses);
        controller->setDelegate(delegate.get());
        storage->setShouldDisallowElementKinds(each.storageRefuses);
        Ref<AttachmentsTestAttachment> attachment = AttachmentsTestAttachment::make();
        attachment->kind = each.attachmentKind;
        attachment->textBox = each.textBoxAttachment;
        EXPECT_EQ(storage->canAcceptAttachmentWithElement(attachment.get()), each.expected);
        controller->setDelegate(nullptr);
    }
    Ref<KRWPStorage> lone = makeAttachmentsStorage(KRWPStorageKindCell, QStringLiteral("x"));
    EXPECT_FALSE(lone->allowsMoreNestedText()) << "a cell without a delegate takes no nested text";
    EXPECT_FALSE(lone->canAcceptAttachmentWithElement(nullptr));
}

TEST(KRWPStorageAttachmentsTest, TheAnchorsOfARangeAreListedAndTold)
{
    Ref<KRWPStorage> body = makeAttachmentsStorage(KRWPStorageKindBody, QStringLiteral("abc"));
    EXPECT_FALSE(body->attachmentArrayForTextRange({0, 3})) << "no attachment table";
    Ref<AttachmentsTestAttachment> still = AttachmentsTestAttachment::make();
    Ref<AttachmentsTestAttachment> wrapped = AttachmentsTestAttachment::make();
    wrapped->sizeChanges = true;
    Ref<KRWPFootnoteReferenceAttachment> note = KRWPFootnoteReferenceAttachment::make();
    body->insertAttachmentOrFootnote(still.get(), 0);
    body->insertAttachmentOrFootnote(wrapped.get(), 2);
    body->insertAttachmentOrFootnote(note.get(), 4);
    ASSERT_EQ(body->stringWithoutNullTerminator(), QString::fromUtf16(u"\uFFFCa\uFFFCb\u000Ec"));

    Ref<Array> anchored = body->attachmentArrayForTextRange({0, 5});
    ASSERT_TRUE(anchored);
    ASSERT_EQ(anchored->count(), 2u);
    EXPECT_EQ(anchored->objectAtIndex(0).get(), still.get());
    EXPECT_EQ(anchored->objectAtIndex(1).get(), wrapped.get());
    Ref<Array> notes = body->footnoteArrayForTextRange({3, 2});
    ASSERT_TRUE(notes);
    EXPECT_EQ(notes->objectAtIndex(0).get(), note.get());
    EXPECT_TRUE(body->dynamicAttachmentInTextRange({1, 2}));
    EXPECT_FALSE(body->dynamicAttachmentInTextRange({0, 2}));
    EXPECT_FALSE(body->hasTableAttachment());
    still->partitioned = true;
    EXPECT_TRUE(body->hasTableAttachment());

    AttachmentsTestTextServices services;
    body->setServicesForAttachmentsAndFootnotes(&services);
    EXPECT_EQ(still->services(), &services);
    EXPECT_EQ(wrapped->services(), &services);
    EXPECT_EQ(note->services(), &services) << "footnotes hear too";

    KRWPStorage* footnotes = body->footnoteStorage();
    ASSERT_TRUE(footnotes);
    Ref<KRWPFootnoteMarkAttachment> firstMark = KRWPFootnoteMarkAttachment::make();
    Ref<KRWPFootnoteMarkAttachment> secondMark = KRWPFootnoteMarkAttachment::make();
    footnotes->insertString(QString::fromUtf16(u"one\u0006two"), 0);
    footnotes->insertAttachmentOrFootnote(firstMark.get(), 0);
    footnotes->insertAttachmentOrFootnote(secondMark.get(), 5);
    footnotes->fixFootnoteMarksInTextRange({0, 5}, QStringLiteral("1"));
    EXPECT_EQ(firstMark->markString(), QStringLiteral("1"));
    EXPECT_TRUE(secondMark->markString().isNull()) << "outside the range";
}

TEST(KRWPStorageAttachmentsTest, AnExpandedAttachmentIsSetOffByCommas)
{
    struct Case {
        const char16_t* text;
        std::uint32_t at;
        bool expand;
        const char* description;
        const char16_t* expected;
    };
    const Case cases[] = {
        {u"a\uFFFCb", 1, true, "Chart", u"a, Chart, b"},
        {u"a\uFFFC", 1, true, "Chart", u"a, Chart"},
        {u"\uFFFCb", 0, true, "Chart", u"Chart, b"},
        {u"\uFFFC\uFFFC", 0, true, "Chart", u"Chart\uFFFC"},
        {u"\uFFFC", 0, true, "Chart", u"Chart"},
        {u"a\uFFFCb", 1, false, "Chart", u"ab"},
        {u"a\uFFFCb", 1, true, "", u"ab"},
        {u"a\uFFFCb", 1, true, nullptr, u"ab"},
    };
    for (const Case& each : cases) {
        const QString text = QString::fromUtf16(each.text);
        SCOPED_TRACE(text.toStdString() + (each.expand ? " expanded" : ""));
        Ref<KRWPStorage> storage = makeAttachmentsStorage(KRWPStorageKindTextBox, QString());
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text.at(i) != QChar(0xFFFC)) {
                storage->insertString(text.mid(i, 1), std::uint32_t(i));
                continue;
            }
            Ref<AttachmentsTestAttachment> attachment = AttachmentsTestAttachment::make();
            attachment->description = each.description ? QString::fromUtf8(each.description) : QString();
            storage->insertAttachmentOrFootnote(attachment.get(), std::uint32_t(i));
        }
        ASSERT_EQ(storage->stringWithoutNullTerminator(), text);
        storage->convertAttachmentOrFootnoteToText(storage->attachmentAtCharIndex(each.at), each.at, each.expand);
        EXPECT_EQ(storage->stringWithoutNullTerminator(), QString::fromUtf16(each.expected));
    }

    Ref<KRWPStorage> storage = makeAttachmentsStorage(KRWPStorageKindTextBox, QStringLiteral("ab"));
    Ref<AttachmentsTestAttachment> chart = AttachmentsTestAttachment::make();
    chart->description = QStringLiteral("Chart");
    storage->insertAttachmentOrFootnote(chart.get(), 1);
    storage->removeTextualAttachments(false, true, false, true);
    EXPECT_EQ(storage->stringWithoutNullTerminator(), QStringLiteral("a, Chart, b"));
    EXPECT_EQ(storage->attachmentCount(), 0u);
}

} // namespace

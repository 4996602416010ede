#include "KRWPFrame.h"

#include "ScrivelArchiveSupport.h"
#include "ScrivelLayoutFixture.h"
#include "ScrivelTestSupport.h"

#include "KRWPChange.h"
#include "KRYSession.h"
#include "CalendarDate.h"
#include "KRWPContainer.h"
#include "KRWPController.h"
#include "KRWPFrameDelegate.h"
#include "KRWPLayoutManager.h"
#include "KRWPLayoutStyle.h"
#include "KRWPStorage.h"

#include "KRSStylesheet.h"

#include "KRACommon.h"
#include "KRAXMLCoding.h"

#include "Exception.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <libxml/tree.h>

#include <algorithm>
#include <map>
#include <vector>

using namespace scriveltest;

namespace {

/// Counts the link changes each frame hears of.
class LinkCountingDelegate : public KRWPFrameDelegate {
public:
    void frameDidChangeLinks(KRWPFrame& frame) override { ++changes[&frame]; }
    std::map<const KRWPFrame*, int> changes;
};

class KRWPFrameLinksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sheet = makeStylesheet();
        KRWPLayoutStyle::ensureStylesInStylesheet(sheet.get(), true, false);
    }

    Ref<KRWPFrame> frameWithText(const QString& text)
    {
        Ref<KRWPFrame> frame = KRWPFrame::createWithStylesheet(sheet.get());
        frame->storage()->insertString(text, 0);
        frame->setDelegate(&delegate);
        frames.push_back(frame);
        return frame;
    }

    /// The frames from the head along the next links.
    static std::vector<KRWPFrame*> chainOf(KRWPFrame& frame)
    {
        std::vector<KRWPFrame*> chain;
        for (KRWPFrame* member = frame.head(); member; member = member->nextLink())
            chain.push_back(member);
        return chain;
    }

    /// Every frame of the chain shows the head's text through the head's manager, the
    /// containers in chain order.
    static void expectSharesOneText(KRWPFrame& frame)
    {
        const std::vector<KRWPFrame*> chain = chainOf(frame);
        KRWPLayoutManager* manager = chain.front()->layoutManager();
        ASSERT_TRUE(manager);
        ASSERT_EQ(manager->containers().size(), chain.size());
        for (std::size_t i = 0; i < chain.size(); ++i) {
            EXPECT_EQ(chain[i]->layoutManager(), manager) << i;
            EXPECT_EQ(chain[i]->storage(), chain.front()->storage()) << i;
            EXPECT_EQ(manager->containers()[i].get(), chain[i]->container()) << i;
            EXPECT_EQ(chain[i]->container()->containerIndex(), i);
        }
    }

    // Outlives the stylesheets and texts that name it.
    Ref<LayoutTestDocument<>> host = LayoutTestDocument<>::make();
    Ref<KRSStylesheet> sheet;
    LinkCountingDelegate delegate;
    std::vector<Ref<KRWPFrame>> frames;
};

QString textOf(const KRWPFrame& frame)
{
    return frame.storage() ? frame.storage()->stringWithoutNullTerminator() : QString();
}

} // namespace

TEST_F(KRWPFrameLinksTest, AFrameAddedAfterAnotherSplicesItsChainInAndShowsTheChainsText)
{
    const Ref<KRWPFrame> a = frameWithText(QStringLiteral("ab"));
    const Ref<KRWPFrame> b = frameWithText(QStringLiteral("zz"));
    a->addLink(b.get(), false, false, false);
    delegate.changes.clear();

    const Ref<KRWPFrame> x = frameWithText(QStringLiteral("xx"));
    a->addLink(x.get(), false, false, false);
    EXPECT_EQ(chainOf(*b), (std::vector<KRWPFrame*>{a.get(), x.get(), b.get()}));
    EXPECT_EQ(x->previousLink(), a.get());
    EXPECT_EQ(b->previousLink(), x.get());
    EXPECT_EQ(b->head(), a.get());
    EXPECT_EQ(a->tail(), b.get());
    expectSharesOneText(*a);
    EXPECT_EQ(textOf(*x), QStringLiteral("ab")) << "without combining, the added frame's text is dropped";
    for (KRWPFrame* frame : {a.get(), x.get(), b.get()})
        EXPECT_EQ(delegate.changes[frame], 1);

    // Before the second frame of a chain is after the first.
    const Ref<KRWPFrame> y = frameWithText(QString());
    x->addLink(y.get(), true, false, false);
    EXPECT_EQ(chainOf(*a), (std::vector<KRWPFrame*>{a.get(), y.get(), x.get(), b.get()}));
    expectSharesOneText(*a);
}

TEST_F(KRWPFrameLinksTest, CombiningPutsTheOtherTextAtTheStartOrEnd)
{
    struct Case {
        const char* name;
        const char* receiver;
        const char* other;
        bool before;
        bool linkingChains;
        const char* combined;
    };
    const Case cases[] = {
        {"after, on a new line", "ab", "cd", false, false, "ab\ncd"},
        {"after a paragraph break", "ab\n", "cd", false, false, "ab\ncd"},
        {"after an empty text", "", "cd", false, false, "cd"},
        {"before", "ab", "cd", true, false, "cdab"},
        {"linking chains, after", "ab", "cd", false, true, "abcd"},
        {"linking chains, before", "ab", "cd", true, true, "cdab"},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const Ref<KRWPFrame> receiver = frameWithText(QString::fromUtf8(testCase.receiver));
        const Ref<KRWPFrame> other = frameWithText(QString::fromUtf8(testCase.other));
        receiver->addLink(other.get(), testCase.before, true, testCase.linkingChains);
        EXPECT_EQ(textOf(*receiver), QString::fromUtf8(testCase.combined));
        EXPECT_EQ(other->storage(), receiver->storage());
        EXPECT_EQ(receiver->head(), testCase.before ? other.get() : receiver.get());
        expectSharesOneText(*receiver);
    }
}

TEST_F(KRWPFrameLinksTest, CuttingAChainLeavesTheTextWithOnePartOrSplitsIt)
{
    // Without splitting, the part cut off starts with an empty text of its own.
    const Ref<KRWPFrame> a = frameWithText(QStringLiteral("ab"));
    const Ref<KRWPFrame> b = frameWithText(QString());
    const Ref<KRWPFrame> c = frameWithText(QString());
    a->addLink(b.get(), false, false, false);
    b->addLink(c.get(), false, false, false);
    delegate.changes.clear();
    b->unlinkBefore(false);
    EXPECT_EQ(chainOf(*a), (std::vector<KRWPFrame*>{a.get(), b.get()}));
    EXPECT_EQ(c->head(), c.get());
    EXPECT_EQ(textOf(*b), QStringLiteral("ab"));
    EXPECT_EQ(textOf(*c), QString());
    EXPECT_NE(c->storage(), a->storage());
    expectSharesOneText(*a);
    expectSharesOneText(*c);
    EXPECT_EQ(delegate.changes[b.get()], 1);
    EXPECT_EQ(delegate.changes[c.get()], 1);

    b->unlinkBefore(true);
    EXPECT_EQ(textOf(*b), QStringLiteral("ab")) << "the frame cut at keeps the text";
    EXPECT_EQ(textOf(*a), QString());
    expectSharesOneText(*a);
    expectSharesOneText(*b);

    // Nothing to cut is reported and changes nothing.
    EXPECT_THROW(a->unlinkBefore(true), Exception);
    EXPECT_EQ(a->head(), a.get());

    // Splitting a combined text where the other text began gives each part its own again.
    const Ref<KRWPFrame> first = frameWithText(QStringLiteral("ab"));
    const Ref<KRWPFrame> second = frameWithText(QStringLiteral("cd"));
    first->addLink(second.get(), false, true, false);
    ASSERT_EQ(textOf(*first), QStringLiteral("ab\ncd"));
    second->unlinkBefore(true, 3, nullptr);
    EXPECT_EQ(first->nextLink(), nullptr);
    EXPECT_EQ(second->previousLink(), nullptr);
    EXPECT_EQ(textOf(*first), QStringLiteral("ab\n"));
    EXPECT_EQ(textOf(*second), QStringLiteral("cd"));
    expectSharesOneText(*first);
    expectSharesOneText(*second);
}

TEST_F(KRWPFrameLinksTest, LinkableFlagAndFramesThatLeaveAChain)
{
    const Ref<KRWPFrame> a = frameWithText(QStringLiteral("ab"));
    a->setIsLinkable(true);
    EXPECT_TRUE(a->isLinkable());
    Ref<KRWPFrame> b = frameWithText(QString());
    const Ref<KRWPFrame> c = frameWithText(QString());
    a->addLink(b.get(), false, false, false);
    b->addLink(c.get(), false, false, false);
    EXPECT_THROW(a->setIsLinkable(false), Exception) << "changing a linked frame is reported";

    // A frame that dies joins its neighbours, and the text stays with them.
    frames.erase(std::find(frames.begin(), frames.end(), b));
    b = Ref<KRWPFrame>();
    EXPECT_EQ(a->nextLink(), c.get());
    EXPECT_EQ(c->previousLink(), a.get());
    EXPECT_EQ(a->layoutManager()->containers().size(), 2u);
    EXPECT_EQ(textOf(*c), QStringLiteral("ab"));

    EXPECT_THROW(a->addLink(a.get(), false, false, false), Exception);
    EXPECT_EQ(a->nextLink(), c.get());
    // Linking a frame of the same chain again would close it into a circle.
    EXPECT_THROW(c->addLink(a.get(), false, false, false), Exception);
    EXPECT_EQ(c->nextLink(), nullptr);
    EXPECT_EQ(a->previousLink(), nullptr);
    EXPECT_EQ(c->tail(), c.get());
}

namespace {

/// Writes each frame of a chain into an element of its own, as the frames' owners do, and reads
/// frames back from those elements.
class ChainOwner : public Object, public KRAXMLCoding {
public:
    static Ref<ChainOwner> make() { return Ref<ChainOwner>::adopt(new ChainOwner); }
    std::vector<Ref<KRWPFrame>> frames;

    void encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version) override
    {
        for (const Ref<KRWPFrame>& frame : frames)
            frame->encodeWithXMLArchiver(archiver, xmlNewChild(node, KeyrackNamespace, BAD_CAST "box", nullptr), version);
    }
    Ref<Object> initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version) override
    {
        for (xmlNodePtr child = node->children; child; child = child->next) {
            if (child->type != XML_ELEMENT_NODE)
                continue;
            const Ref<KRWPFrame> frame = KRWPFrame::make();
            if (objectCast<KRWPFrame>(frame->initWithXMLUnarchiver(unarchiver, child, version)))
                frames.push_back(frame);
        }
        return Ref<Object>::retain(this);
    }

protected:
    ChainOwner() = default;
    ~ChainOwner() override = default;
};

} // namespace

TEST_F(KRWPFrameLinksTest, EachFrameOfAChainWritesItsOwnPartAndTheLastOneTheRest)
{
    scriveltest::ensureTextArchiving();
    static const bool registered = [] {
        ChainOwner::staticClass().setFactory([] { return Ref<Object>(ChainOwner::make()); });
        return true;
    }();
    Q_UNUSED(registered);
    // Layout needs a document with text services and a stylesheet with its fonts.
    sheet = makeLayoutStylesheet(host.get());
    const QString text = QStringLiteral("one two three four five six seven eight nine ten eleven twelve thirteen");
    const Ref<ChainOwner> owner = ChainOwner::make();
    for (int i = 0; i < 3; ++i) {
        const Ref<KRWPFrame> frame = frameWithText(i == 0 ? text : QString());
        frame->controller()->setServices(host->textServices());
        frame->storage()->setVisibleParagraphStyle(
            makeFontParagraphStyle(sheet.get(), QStringLiteral("chain-%1").arg(i), QStringLiteral("DejaVuSans"), 12),
            {0, frame->storage()->length() + 1});
        frame->setAutoSizeFlags(0);
        frame->setSize(Size::make(60, 16));
        frame->setDisableLayout(false);
        if (i > 0)
            owner->frames.back()->addLink(frame.get(), false, false, false);
        owner->frames.push_back(frame);
    }
    ASSERT_TRUE(owner->frames[0]->layoutAllLinkedFramesWithFlags(0x100));
    const Range first = owner->frames[0]->range();
    const Range second = owner->frames[1]->range();
    EXPECT_EQ(first.location, 0u);
    EXPECT_GT(first.length, 0u) << "the head shows the start of the text";
    EXPECT_EQ(second.location, first.location + first.length);
    EXPECT_LT(owner->frames[2]->range().location + owner->frames[2]->range().length, text.size())
        << "the text overflows the last frame";

    scriveltest::ValueDocument document;
    const QByteArray written = document.write(owner.get());
    std::vector<QByteArray> ids;
    for (qsizetype at = written.indexOf("<kr:text-storage"); at >= 0; at = written.indexOf("<kr:text-storage", at + 1)) {
        const qsizetype id = written.indexOf("kra:ID=\"", at);
        ids.push_back(written.mid(id + 8, written.indexOf('"', id + 8) - id - 8));
    }
    ASSERT_EQ(ids.size(), 3u) << written.constData();
    EXPECT_NE(ids[0], ids[1]);
    EXPECT_NE(ids[1], ids[2]);
    EXPECT_NE(ids[0], ids[2]);

    const Ref<ChainOwner> read = objectCast<ChainOwner>(document.read(written, ChainOwner::staticClass()));
    ASSERT_TRUE(read);
    ASSERT_EQ(read->frames.size(), 3u);
    QString joined;
    for (const Ref<KRWPFrame>& frame : read->frames) {
        ASSERT_TRUE(frame->storage());
        joined += textOf(*frame);
    }
    EXPECT_EQ(textOf(*read->frames[0]), text.mid(0, int(first.length)));
    EXPECT_EQ(joined, text) << "every character is written once, the overflow with the last frame";
    EXPECT_NE(read->frames[0]->storage(), read->frames[1]->storage());
}

TEST_F(KRWPFrameLinksTest, AChainCarriesItsOneTextIntoAndOutOfTheDocumentOnce)
{
    const Ref<KRWPFrame> a = frameWithText(QStringLiteral("ab"));
    const Ref<KRWPFrame> b = frameWithText(QString());
    a->addLink(b.get(), false, false, false);
    Object* document = host.get();
    // The storage asserts when it is added twice; both frames pass the call.
    for (KRWPFrame* frame : {a.get(), b.get()})
        frame->willBeAddedToDocument(document, nullptr);
    for (KRWPFrame* frame : {a.get(), b.get()})
        frame->wasAddedToDocument(document, nullptr);
    EXPECT_EQ(a->storage()->document(), document);

    b->willBeRemovedFromDocument(document);
    b->wasRemovedFromDocument(document);
    EXPECT_EQ(a->storage()->document(), document) << "the text stays while a frame of it stays";

    // A part cut off in the document takes a text of its own into it; a text no frame shows
    // any more leaves.
    const Ref<KRWPFrame> c = frameWithText(QStringLiteral("cd"));
    c->willBeAddedToDocument(document, nullptr);
    c->wasAddedToDocument(document, nullptr);
    const Ref<KRWPStorage> dropped = Ref<KRWPStorage>::retain(c->storage());
    a->addLink(c.get(), false, false, false);
    EXPECT_EQ(dropped->document(), nullptr);
    a->unlinkBefore(false);
    EXPECT_EQ(b->storage()->document(), document);
    EXPECT_NE(b->storage(), a->storage());

    a->willBeRemovedFromDocument(document);
    a->wasRemovedFromDocument(document);
    EXPECT_EQ(a->storage()->document(), nullptr);
}

TEST_F(KRWPFrameLinksTest, OrphansStayLinkedButTheLogicalLinksAndTheHeadPassOverThem)
{
    const Ref<KRWPFrame> a = frameWithText(QStringLiteral("abc"));
    const Ref<KRWPFrame> b = frameWithText(QString());
    const Ref<KRWPFrame> c = frameWithText(QString());
    a->addLink(b.get(), false, false, false);
    b->addLink(c.get(), false, false, false);
    delegate.changes.clear();

    b->setIsOrphaned(true);
    EXPECT_TRUE(b->isOrphaned());
    EXPECT_EQ(a->nextLink(), c.get());
    EXPECT_EQ(c->previousLink(), a.get());
    EXPECT_EQ(a->head(), a.get());
    EXPECT_EQ(c->head(), a.get());
    EXPECT_EQ(b->nextPhysicalLink(), c.get());
    EXPECT_EQ(a->nextPhysicalLink(), b.get());
    EXPECT_EQ(a->pPhysicalTail(), c.get());
    EXPECT_EQ(textOf(*b), QStringLiteral("abc")) << "an orphan keeps the chain's text";
    // The orphan's container leaves the layout; the others follow each other.
    KRWPLayoutManager* manager = a->layoutManager();
    ASSERT_EQ(manager->containers().size(), 2u);
    EXPECT_EQ(manager->containers()[0].get(), a->container());
    EXPECT_EQ(manager->containers()[1].get(), c->container());
    EXPECT_EQ(c->container()->containerIndex(), 1u);
    EXPECT_EQ(b->container()->layoutManager(), nullptr);
    EXPECT_EQ(a->controller()->delegate(), a.get());

    // The text shows its tracked changes, deletions included, only while no frame is orphaned.
    const Ref<KRWPChange> inserted = KRWPChange::create(nullptr, nullptr, 5, 0, a->storage(), 0);
    const Ref<KRWPChange> deleted = KRWPChange::create(nullptr, nullptr, 6, 0, a->storage(), 0);
    a->storage()->addObjectByClass(inserted.get(), inserted->tableClass(), {0, 1});
    a->storage()->addObjectByClass(deleted.get(), deleted->tableClass(), {1, 1});
    b->setIsOrphaned(false);
    expectSharesOneText(*a);
    EXPECT_TRUE(inserted->visibleUI());
    EXPECT_TRUE(deleted->visibleUI());
    b->setIsOrphaned(true);
    EXPECT_FALSE(inserted->visibleUI());
    EXPECT_FALSE(deleted->visibleUI());
    b->setIsOrphaned(false);
    EXPECT_TRUE(deleted->visibleUI());

    // A chain whose only frame that is not orphaned is its last one has that frame as head.
    a->setIsOrphaned(true);
    b->setIsOrphaned(true);
    EXPECT_EQ(a->head(), c.get());
    EXPECT_EQ(b->head(), c.get());
    EXPECT_EQ(c->tail(), c.get());
    EXPECT_EQ(c->previousLink(), nullptr);
    EXPECT_EQ(a->controller()->delegate(), c.get());
    ASSERT_EQ(c->layoutManager()->containers().size(), 1u);
    EXPECT_EQ(c->container()->containerIndex(), 0u);
}

TEST_F(KRWPFrameLinksTest, TakingAFrameOutJoinsItsNeighboursAndGivesItAnEmptyText)
{
    const Ref<KRWPFrame> a = frameWithText(QStringLiteral("abc"));
    const Ref<KRWPFrame> b = frameWithText(QString());
    const Ref<KRWPFrame> c = frameWithText(QString());
    a->addLink(b.get(), false, false, false);
    b->addLink(c.get(), false, false, false);
    const KRWPStorage* shared = a->storage();
    delegate.changes.clear();

    b->unlinkBoth();
    EXPECT_EQ(chainOf(*a), (std::vector<KRWPFrame*>{a.get(), c.get()}));
    EXPECT_EQ(b->previousPhysicalLink(), nullptr);
    EXPECT_EQ(b->nextPhysicalLink(), nullptr);
    EXPECT_EQ(a->storage(), shared);
    EXPECT_EQ(textOf(*c), QStringLiteral("abc"));
    ASSERT_TRUE(b->storage());
    EXPECT_NE(b->storage(), shared);
    EXPECT_EQ(textOf(*b), QString());
    expectSharesOneText(*a);
    expectSharesOneText(*b);
    for (KRWPFrame* frame : {a.get(), b.get(), c.get()})
        EXPECT_EQ(delegate.changes[frame], 1);

    // Beside an orphan, the orphan stays in the chain: the frame leaves where it is stored.
    const Ref<KRWPFrame> x = frameWithText(QString());
    const Ref<KRWPFrame> y = frameWithText(QString());
    a->addLink(x.get(), false, false, false);
    x->addLink(y.get(), false, false, false);
    x->setIsOrphaned(true);
    ASSERT_EQ(chainOf(*a), (std::vector<KRWPFrame*>{a.get(), y.get(), c.get()}));
    y->unlinkBoth();
    EXPECT_EQ(a->nextPhysicalLink(), x.get());
    EXPECT_EQ(x->nextPhysicalLink(), c.get());
    EXPECT_EQ(c->previousPhysicalLink(), x.get());
    EXPECT_EQ(chainOf(*a), (std::vector<KRWPFrame*>{a.get(), c.get()}));
    expectSharesOneText(*a);

    // The physical form counts the orphan as a neighbour.
    x->setIsOrphaned(false);
    x->unlinkBothPhysical();
    EXPECT_EQ(chainOf(*a), (std::vector<KRWPFrame*>{a.get(), c.get()}));
    EXPECT_EQ(textOf(*x), QString());

    // A frame alone has nothing to join; it keeps its text.
    y->unlinkBoth();
    EXPECT_EQ(y->head(), y.get());
}

TEST_F(KRWPFrameLinksTest, SwappingExchangesTwoFramesOfAChainNeighboursIncluded)
{
    struct Case {
        const char* name;
        int first;
        int second;
        std::vector<int> order;
    };
    const Case cases[] = {
        {"apart", 0, 2, {2, 1, 0, 3}},
        {"apart, asked from the later one", 3, 1, {0, 3, 2, 1}},
        {"neighbours", 1, 2, {0, 2, 1, 3}},
        {"neighbours, asked from the later one", 1, 0, {1, 0, 2, 3}},
        {"the ends", 0, 3, {3, 1, 2, 0}},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        std::vector<Ref<KRWPFrame>> chain;
        for (int i = 0; i < 4; ++i) {
            chain.push_back(frameWithText(i == 0 ? QStringLiteral("text") : QString()));
            if (i > 0)
                chain[i - 1]->addLink(chain[i].get(), false, false, false);
        }
        delegate.changes.clear();
        chain[testCase.first]->swapFrame(chain[testCase.second].get());
        std::vector<KRWPFrame*> expected;
        for (int i : testCase.order)
            expected.push_back(chain[i].get());
        EXPECT_EQ(chainOf(*chain[0]), expected);
        for (const Ref<KRWPFrame>& frame : chain) {
            EXPECT_NE(frame->nextPhysicalLink(), frame.get());
            EXPECT_NE(frame->previousPhysicalLink(), frame.get());
            EXPECT_LE(delegate.changes[frame.get()], 1) << "each frame is told once";
        }
        EXPECT_EQ(delegate.changes[chain[testCase.first].get()], 1);
        EXPECT_EQ(delegate.changes[chain[testCase.second].get()], 1);
        expectSharesOneText(*chain[0]);
        EXPECT_EQ(chain[0]->controller()->delegate(), expected.front()) << "the new head answers for the chain";
    }

    // A frame of another chain is reported and nothing changes.
    const Ref<KRWPFrame> a = frameWithText(QString());
    const Ref<KRWPFrame> b = frameWithText(QString());
    const Ref<KRWPFrame> loner = frameWithText(QString());
    a->addLink(b.get(), false, false, false);
    EXPECT_THROW(a->swapFrame(loner.get()), Exception);
    EXPECT_THROW(a->swapFrame(a.get()), Exception);
    EXPECT_EQ(chainOf(*a), (std::vector<KRWPFrame*>{a.get(), b.get()}));
}

TEST_F(KRWPFrameLinksTest, CombiningWhileMovingSectionsKeepsTheOtherText)
{
    const Ref<KRWPFrame> a = frameWithText(QStringLiteral("cd"));
    const Ref<KRWPFrame> x = frameWithText(QStringLiteral("ab"));
    const KRWPStorage* otherText = x->storage();
    a->addLink(x.get(), false, true, false, true);
    EXPECT_EQ(a->storage(), otherText);
    EXPECT_EQ(textOf(*a), QStringLiteral("ab"));
    expectSharesOneText(*a);
}

TEST_F(KRWPFrameLinksTest, CuttingWithAGivenStorageOrAtAnIndexInsideTheOtherPartsText)
{
    // The part cut off takes the given storage.
    const Ref<KRWPFrame> a = frameWithText(QStringLiteral("ab"));
    const Ref<KRWPFrame> b = frameWithText(QString());
    a->addLink(b.get(), false, false, false);
    const Ref<KRWPStorage> given = KRWPStorage::create(sheet.get(), KRWPStorageKindTextBox, QStringLiteral("given"));
    a->unlinkBefore(false, given.get());
    EXPECT_EQ(b->storage(), given.get());
    EXPECT_EQ(textOf(*a), QStringLiteral("ab"));
    expectSharesOneText(*b);

    // Cut after the receiver, and with a storage that already holds the rest: each part has
    // its own text and the earlier one ends at the index.
    const struct {
        const char* name;
        bool before;
        bool withStorage;
    } cases[] = {{"after, moved", false, false}, {"after, given", false, true}, {"before, given", true, true}};
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const Ref<KRWPFrame> first = frameWithText(QStringLiteral("one"));
        const Ref<KRWPFrame> second = frameWithText(QStringLiteral("two"));
        first->addLink(second.get(), false, true, false);
        ASSERT_EQ(textOf(*first), QStringLiteral("one\ntwo"));
        const Ref<KRWPStorage> rest =
            testCase.withStorage ? KRWPStorage::create(sheet.get(), KRWPStorageKindTextBox, QStringLiteral("two"))
                                 : Ref<KRWPStorage>();
        KRWPFrame* receiver = testCase.before ? second.get() : first.get();
        receiver->unlinkBefore(testCase.before, 4, rest.get());
        EXPECT_EQ(textOf(*first), QStringLiteral("one\n"));
        EXPECT_EQ(textOf(*second), QStringLiteral("two"));
        EXPECT_NE(first->storage(), second->storage());
        expectSharesOneText(*first);
        expectSharesOneText(*second);
    }
}

TEST_F(KRWPFrameLinksTest, TheChainDumpNamesEveryFrameAndMarksTheCallerAndOrphans)
{
    const Ref<KRWPFrame> a = frameWithText(QString());
    const Ref<KRWPFrame> b = frameWithText(QString());
    a->addLink(b.get(), false, false, false);
    b->setIsOrphaned(true);
    testsupport::CapturedLog log;
    b->debugDumpLinkedFrames();
    const QStringList lines = log.messages();
    ASSERT_EQ(lines.size(), 3) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("Linked frames:")));
    EXPECT_TRUE(lines[1].contains(QStringLiteral("  (nil*) 0x0 (KRWPFrame*) 0x")));
    EXPECT_FALSE(lines[1].contains(QStringLiteral("orphaned")));
    EXPECT_TRUE(lines[2].contains(QStringLiteral("->(nil*)")));
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral(" (orphaned)")));
}

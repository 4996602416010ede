#include "KRWPFrame.h"

#include "ScrivelArchiveSupport.h"
#include "ScrivelLayoutFixture.h"
#include "ScrivelTestSupport.h"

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

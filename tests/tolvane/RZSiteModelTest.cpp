#include "RZSiteModel.h"

#include "RZSiteTestSupport.h"

#include "RZArchiveNamespaces.h"
#include "RZArchiverNodePath.h"
#include "RZArchivingTestSetup.h"
#include "RZCollectionModel.h"
#include "RZDotKestrelMemberAccount.h"
#include "RZDotKestrelState.h"
#include "RZHasOrderedSubnodes.h"
#include "RZPageModel.h"

#include "PCKeychain.h"

#include "KRArchivingUtils.h"
#include "KRAXMLArchiver.h"
#include "KRUUndoManager.h"

#include "Dictionary.h"
#include "Exception.h"
#include "IndexSet.h"
#include "KeyValueCoding.h"
#include "KeyValueObserving.h"
#include "MutableDictionary.h"
#include "Notification.h"
#include "NotificationCenter.h"
#include "Number.h"
#include "String.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QRegularExpression>

#include <memory>

namespace {

using sitetest::RecordingSite;
using sitetest::ScopedCredentialStore;
using sitetest::SiteTestDocument;

/// A node whose writing fails, as a page whose file cannot be written does.
class UnwritableNode : public RZNodeModel {
    TV_OBJECT(UnwritableNode)
public:
    static Ref<UnwritableNode> make() { return Ref<UnwritableNode>::adopt(new UnwritableNode); }
    bool isLeaf() const override { return true; }
    RZPageModel* asPageModel() override { return nullptr; }
    void encodeWithXMLArchiver(KRAXMLArchiver&, xmlNodePtr, KRAVersion) override
    {
        raiseException(ExceptionName::Generic, QStringLiteral("the disk is full"));
    }

protected:
    UnwritableNode() : RZNodeModel(QStringLiteral("Unwritable")) {}
    ~UnwritableNode() override = default;
};

TV_DEFINE_CLASS(UnwritableNode, RZNodeModel)

/// A page that shows tagged drawables: it records which ones it was asked to publish again.
class TouchablePage : public RZPageModel {
    TV_OBJECT(TouchablePage)
public:
    static Ref<TouchablePage> make()
    {
        static const bool installed = [] {
            staticClass().addMethod(Selector("incrementPublishContainingTaggedDrawableVisible:"),
                                    [](Object& self, const Arguments& a) -> Ref<Object> {
                                        auto* key = a.empty() ? nullptr : objectCast<String>(a[0].get());
                                        static_cast<TouchablePage&>(self).touched.append(key ? key->string() : QString());
                                        return nullptr;
                                    });
            return true;
        }();
        Q_UNUSED(installed);
        return Ref<TouchablePage>::adopt(new TouchablePage);
    }

    QStringList touched;

protected:
    TouchablePage() : RZPageModel(QStringLiteral("Contact")) {}
    ~TouchablePage() override = default;
};

TV_DEFINE_CLASS(TouchablePage, RZPageModel)

/// Counts the attribute-changed notifications of a node by the key they carry.
class AttributeRecorder {
public:
    explicit AttributeRecorder(RZNodeModel* node)
    {
        m_token = NotificationCenter::defaultCenter().addObserver(RZNodeModelAttributeChangedNotification, node,
                                                                  [this](Notification& note) {
                                                                      if (note.userInfo())
                                                                          infos.push_back(Ref<Dictionary>::retain(note.userInfo()));
                                                                  });
    }
    int countOf(const QString& key) const
    {
        int count = 0;
        for (const Ref<Dictionary>& info : infos)
            count += info->containsKey(key) ? 1 : 0;
        return count;
    }

    std::vector<Ref<Dictionary>> infos;

private:
    NotificationToken m_token;
};

/// Counts the key-value notices of each key path it watches.
class KeyPathCounter : public KeyValueObserver {
public:
    void observeValueForKeyPath(const QString& keyPath, Object*, const Dictionary&, void*) override { ++counts[keyPath]; }
    QHash<QString, int> counts;
};

class RZSiteModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sitetest::ensureArchiving();
        document = SiteTestDocument::make();
        site = RecordingSite::make(QStringLiteral("My Site"));
        document->adopt(site);
        steps = std::make_unique<sitetest::UndoSteps>(document->undo());
    }
    void TearDown() override
    {
        steps.reset();
        document->undo().removeAllActions();
    }

    Ref<RZPageModel> addPage(const QString& name)
    {
        Ref<RZPageModel> page = RZPageModel::createWithName(name);
        site->insertNode(page.get(), site->countOfNodes());
        return page;
    }

    ScopedCredentialStore credentials;
    Ref<SiteTestDocument> document;
    Ref<RecordingSite> site;
    std::unique_ptr<sitetest::UndoSteps> steps;
};

TEST_F(RZSiteModelTest, FtpAddressLosesItsSchemeAndChoosesTheProtocol)
{
    struct Case {
        const char* entered;
        const char* stored;
        int protocolIndex;
    };
    const Case cases[] = {
        {"SFTP://Host.Example", "host.example", 3},
        {"ftp://Files.Example/dir", "files.example/dir", 0},
        {"Ftp://x.example", "x.example", 0},
        // Without a scheme the index stays as it was.
        {"Plain.Example", "plain.example", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entered);
        site->setFtpProtocolIndex(2);
        QString address = QString::fromUtf8(c.entered);
        EXPECT_TRUE(site->validateFtpAddress(&address, nullptr));
        site->setFtpAddress(address);
        EXPECT_EQ(site->ftpAddress(), QString::fromUtf8(c.stored));
        EXPECT_EQ(site->ftpProtocolIndex(), c.protocolIndex);
    }
    site->setFtpProtocolIndex(3);
    EXPECT_EQ(site->ferrykitProtocol(), fourCharCode("SFTP"));
    site->setFtpProtocolIndex(1);
    EXPECT_EQ(site->ferrykitProtocol(), fourCharCode("FSSL"));
}

TEST_F(RZSiteModelTest, PublishTypeRemakesPublishedNamesOnlyWhenTheNamePolicyChanges)
{
    Ref<RZPageModel> page = addPage(QString::fromUtf8("Caf\u00e9 Menu"));
    EXPECT_EQ(page->publishedSubpath(), QString::fromUtf8("Caf\u00e9_Menu.html"));

    site->setPublishType(1);
    EXPECT_EQ(page->publishedSubpath(), QStringLiteral("Cafe_Menu.html"));
    EXPECT_EQ(site->publishType(), 1);

    // FTP and folder targets share the ASCII policy: a stored name is left alone.
    steps->next();
    page->setMetadata(String::make(QStringLiteral("Kept.html")), RZMetadataPublishedPathComponentKey);
    site->setPublishType(2);
    EXPECT_EQ(page->publishedSubpath(), QStringLiteral("Kept.html"));

    steps->next();
    site->setPublishType(0);
    EXPECT_EQ(page->publishedSubpath(), QString::fromUtf8("Caf\u00e9_Menu.html"));
    EXPECT_GE(document->editVersionUpdates, 3);

    // Each change is one undo step back to the previous type.
    steps->undo();
    EXPECT_EQ(site->publishType(), 2);
    steps->undo();
    EXPECT_EQ(site->publishType(), 1);
}

TEST_F(RZSiteModelTest, SwitchingProtectionOffClearsUserAndPasswordInOneUndoStep)
{
    KRUUndoManager& undo = document->undo();
    site->setIsPasswordProtected(true);
    site->setSiteUser(QStringLiteral("visitor"));
    site->setSitePassword(QStringLiteral("secret99"));
    steps->close();
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Enable Password Protection"));

    steps->next();
    site->setIsPasswordProtected(false);
    steps->close();
    EXPECT_FALSE(site->isPasswordProtected());
    EXPECT_EQ(site->siteUser(), QStringLiteral(""));
    EXPECT_EQ(site->sitePassword(), QStringLiteral(""));
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Disable Password Protection"));

    steps->undo();
    EXPECT_TRUE(site->isPasswordProtected());
    EXPECT_EQ(site->siteUser(), QStringLiteral("visitor"));
    EXPECT_EQ(site->sitePassword(), QStringLiteral("secret99"));
}

TEST_F(RZSiteModelTest, VisitorPasswordLivesInTheCredentialStoreAndIsNeverAnnounced)
{
    AttributeRecorder recorder(site.get());
    site->setSitePassword(QStringLiteral("secret99"));

    EXPECT_EQ(site->sitePassword(), QStringLiteral("secret99"));
    EXPECT_FALSE(site->metadataForKey(RZSitePassword));
    auto& store = static_cast<InMemoryCredentialStore&>(credentials.store());
    ASSERT_EQ(store.count(), 1);
    EXPECT_EQ(store.attributesAt(0).account, site->GUID().toUtf8());

    ASSERT_EQ(recorder.countOf(RZSitePassword), 1);
    for (const Ref<Dictionary>& info : recorder.infos)
        EXPECT_FALSE(info->description().contains(QStringLiteral("secret99"))) << info->description().toStdString();

    // Another site has a password of its own.
    Ref<RZSiteModel> other = RZSiteModel::createWithName(QStringLiteral("Other"));
    EXPECT_EQ(other->sitePassword(), QStringLiteral(""));

    // Clearing the password removes the item: nothing secret is left behind.
    site->setSitePassword(QString());
    EXPECT_EQ(store.count(), 0);
    EXPECT_EQ(site->sitePassword(), QStringLiteral(""));
}

TEST_F(RZSiteModelTest, WrittenSiteHoldsNoVisitorPassword)
{
    site->setIsPasswordProtected(true);
    site->setSiteUser(QStringLiteral("visitor"));
    site->setSitePassword(QStringLiteral("secret99"));
    const QByteArray xml = sitetest::archive(site.get(), "site");
    EXPECT_TRUE(xml.contains("visitor")) << xml.constData();
    EXPECT_FALSE(xml.contains("secret99")) << xml.constData();
    EXPECT_FALSE(xml.contains("RZSitePassword")) << xml.constData();

    Ref<RZSiteModel> read = objectCast<RZSiteModel>(sitetest::unarchive(xml));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->GUID(), site->GUID());
    EXPECT_EQ(read->sitePassword(), QStringLiteral("secret99"));
}

TEST_F(RZSiteModelTest, PasswordCarriedByAnOlderDocumentMovesToTheCredentialStoreOnRead)
{
    // An older document kept the password among the metadata; write such a file by hand.
    site->setMetadata(String::make(QStringLiteral("oldsecret")), QStringLiteral("RZSitePasswordOld"));
    QByteArray xml = sitetest::archive(site.get(), "site");
    xml.replace("RZSitePasswordOld", "RZSitePassword");
    ASSERT_TRUE(xml.contains("oldsecret"));

    Ref<RZSiteModel> read = objectCast<RZSiteModel>(sitetest::unarchive(xml));
    ASSERT_TRUE(read);
    EXPECT_FALSE(read->metadataForKey(RZSitePassword));
    EXPECT_EQ(read->sitePassword(), QStringLiteral("oldsecret"));
    EXPECT_EQ(static_cast<InMemoryCredentialStore&>(credentials.store()).count(), 1);
    EXPECT_FALSE(sitetest::archive(read.get(), "site").contains("oldsecret"));
}

TEST_F(RZSiteModelTest, PasswordThatTheStoreCannotTakeStaysOutOfTheDocument)
{
    site->setMetadata(String::make(QStringLiteral("oldsecret")), QStringLiteral("RZSitePasswordOld"));
    QByteArray xml = sitetest::archive(site.get(), "site");
    xml.replace("RZSitePasswordOld", "RZSitePassword");

    ScopedCredentialStore unavailable(sitetest::UnavailableCredentialStore::make());
    testsupport::CapturedLog log;
    Ref<RZSiteModel> read = objectCast<RZSiteModel>(sitetest::unarchive(xml));
    ASSERT_TRUE(read);
    // The open document still publishes with it; the file written next does not hold it.
    EXPECT_EQ(read->sitePassword(), QStringLiteral("oldsecret"));
    EXPECT_FALSE(sitetest::archive(read.get(), "site").contains("oldsecret"));
    EXPECT_FALSE(log.lines().join(QString()).contains(QStringLiteral("oldsecret")));
}

TEST_F(RZSiteModelTest, FtpPasswordGoesThroughTheFtpKeychain)
{
    site->setSiteFTPPassword(QStringLiteral("ftpsecret"));
    EXPECT_EQ(static_cast<InMemoryCredentialStore&>(credentials.store()).count(), 0) << "needs user and address";
    EXPECT_TRUE(site->siteFTPPassword().isNull());

    site->setMetadataString(QStringLiteral("anna"), RZMetaSiteFTPUser);
    site->setFtpAddress(QStringLiteral("host.example"));
    site->setFtpProtocolIndex(3);
    site->setSiteFTPPassword(QStringLiteral("ftpsecret"));
    EXPECT_EQ(site->siteFTPPassword(), QStringLiteral("ftpsecret"));
    // The keychain entry is keyed with 'ftp ' whatever protocol the site uses.
    EXPECT_EQ(PCKeychain::passwordForUsername(QStringLiteral("anna"), QStringLiteral("host.example"), fourCharCode("ftp "),
                                              nullptr),
              QStringLiteral("ftpsecret"));

    EXPECT_EQ(site->passwordForFTPPublish(), QStringLiteral("ftpsecret"));
    site->setOneTimeFTPPassword(QStringLiteral("justonce"));
    EXPECT_EQ(site->passwordForFTPPublish(), QStringLiteral("justonce"));
    site->clearOneTimeFTPPassword();
    EXPECT_EQ(site->passwordForFTPPublish(), QStringLiteral("ftpsecret"));
    EXPECT_EQ(site->usernameForFTPPublish(), QStringLiteral("anna"));
}

TEST_F(RZSiteModelTest, FailedKeychainWritesAreLoggedWithoutThePassword)
{
    site->setMetadataString(QStringLiteral("anna"), RZMetaSiteFTPUser);
    site->setFtpAddress(QStringLiteral("host.example"));
    ScopedCredentialStore unavailable(sitetest::UnavailableCredentialStore::make());
    testsupport::CapturedLog log;
    site->setSiteFTPPassword(QStringLiteral("ftpsecret"));
    site->setSitePassword(QStringLiteral("visitorsecret"));
    EXPECT_TRUE(site->siteFTPPassword().isNull());
    const QString logged = log.messages().join(u'\n');
    EXPECT_TRUE(logged.contains(QStringLiteral("host.example")) && logged.contains(QStringLiteral("anna")))
        << logged.toStdString();
    EXPECT_TRUE(logged.contains(QStringLiteral("Status from PCKeychain passwordForUsername:::: -25291")))
        << logged.toStdString();
    EXPECT_FALSE(logged.contains(QStringLiteral("secret"))) << logged.toStdString();
}

TEST_F(RZSiteModelTest, ChildrenInsertAndRemoveWithUndo)
{
    Ref<RZPageModel> a = addPage(QStringLiteral("A"));
    Ref<RZPageModel> b = RZPageModel::createWithName(QStringLiteral("B"));
    Ref<RZPageModel> c = RZPageModel::createWithName(QStringLiteral("C"));
    KRUUndoManager& undo = document->undo();

    steps->next();
    site->insertNodes({b, c}, *IndexSet::fromIndexes({0, 2}));
    ASSERT_EQ(site->countOfNodes(), 3u);
    EXPECT_EQ(site->nodeAtIndex(0), b.get());
    EXPECT_EQ(site->nodeAtIndex(1), a.get());
    EXPECT_EQ(site->nodeAtIndex(2), c.get());
    EXPECT_EQ(c->parentNode(), site.get());
    EXPECT_EQ(site->nodeNextFromNode(a.get()), c.get());
    EXPECT_EQ(site->nodePreviousFromNode(a.get()), b.get());
    EXPECT_EQ(site->nodePreviousFromNode(b.get()), nullptr);
    EXPECT_EQ(site->nodeNextFromNode(c.get()), nullptr);

    steps->next();
    site->removeNodesAtIndexes(*IndexSet::fromIndexes({0, 2}));
    ASSERT_EQ(site->countOfNodes(), 1u);
    EXPECT_EQ(b->parentNode(), nullptr);

    steps->undo();
    ASSERT_EQ(site->countOfNodes(), 3u);
    EXPECT_EQ(site->nodeAtIndex(0), b.get());
    EXPECT_EQ(site->nodeAtIndex(2), c.get());
    steps->undo();
    ASSERT_EQ(site->countOfNodes(), 1u);
    EXPECT_EQ(site->nodeAtIndex(0), a.get());

    // The undoable single removal puts the node back at its index.
    steps->next();
    addPage(QStringLiteral("D"));
    steps->next();
    site->removeNodeAtIndex(0, &undo);
    EXPECT_EQ(site->nodeAtIndex(0)->name(), QStringLiteral("D"));
    steps->undo();
    EXPECT_EQ(site->nodeAtIndex(0), a.get());
    EXPECT_EQ(site->countOfNodes(), 2u);
}

TEST_F(RZSiteModelTest, MisusedChildOperationsChangeNothing)
{
    Ref<RZPageModel> a = addPage(QStringLiteral("A"));
    Ref<RZPageModel> loose = RZPageModel::createWithName(QStringLiteral("Loose"));
    Ref<RZPageModel> other = RZPageModel::createWithName(QStringLiteral("Other"));
    testsupport::AssertionsAsInProgram assertionsLogOnly;
    testsupport::CapturedLog log;

    site->insertNodes({loose}, *IndexSet::make());
    site->insertNodes({loose, other}, *IndexSet::fromIndex(0));
    site->insertNodes({loose}, *IndexSet::fromIndex(5));
    site->removeNodesAtIndexes(*IndexSet::make());
    site->removeNodesAtIndexes(*IndexSet::fromIndex(1));
    site->insertNode(loose.get(), 2);
    site->removeNodeAtIndex(1);
    site->replaceNode(loose.get(), other.get());
    site->replaceNode(a.get(), nullptr);
    EXPECT_EQ(site->countOfNodes(), 1u);
    EXPECT_EQ(site->nodeAtIndex(0), a.get());
    EXPECT_EQ(loose->parentNode(), nullptr);

    const QString logged = log.messages().join(u'\n');
    for (const char* message : {"You are asking to add zero sites.", "The supplied array and index set sizes do not match.",
                                "You are asking to remove zero siteNodes.", "whichNode is out of range.",
                                "oldNode is not one of our children",
                                "can't replace a node with nothing, or vice versa"})
        EXPECT_TRUE(logged.contains(QString::fromUtf8(message))) << message;

    site->replaceNode(a.get(), loose.get());
    EXPECT_EQ(site->nodeAtIndex(0), loose.get());
    EXPECT_EQ(a->parentNode(), nullptr);
}

TEST_F(RZSiteModelTest, ChildrenAreReachedThroughTheSubnodeInterfaces)
{
    Ref<RZPageModel> page = addPage(QStringLiteral("A"));
    Ref<RZCollectionModel> blog = RZCollectionModel::createWithName(QStringLiteral("Blog"), QStringLiteral("Blog"));
    site->insertNode(blog.get(), 1);
    blog->insertSeriesPage(RZPageModel::createWithName(QStringLiteral("Entry")).get(), 0);

    // Code that handles any node asks the node itself whether it holds children, and in which way.
    RZNodeModel* nodes[] = {site.get(), blog.get(), page.get()};
    auto* ordered = dynamic_cast<RZHasOrderedSubnodes*>(nodes[0]);
    ASSERT_TRUE(ordered);
    EXPECT_EQ(ordered->countOfNodes(), 2u);
    EXPECT_EQ(ordered->nodeAtIndex(1), blog.get());
    EXPECT_EQ(ordered->nodeAtIndex(2), nullptr);

    auto* unordered = dynamic_cast<RZHasSubnodes*>(nodes[1]);
    ASSERT_TRUE(unordered);
    EXPECT_EQ(unordered->countOfNodes(), 2u) << "a collection counts its main page and its entry";
    EXPECT_FALSE(dynamic_cast<RZHasOrderedSubnodes*>(nodes[1]));
    EXPECT_FALSE(dynamic_cast<RZHasSubnodes*>(nodes[2])) << "a page holds no nodes";
}

TEST_F(RZSiteModelTest, PublishTargetChangeReannouncesPublishedStatusOnce)
{
    site->setPublishType(1);
    Ref<RZPageModel> page = addPage(QStringLiteral("Home"));
    AttributeRecorder pageRecorder(page.get());

    site->setValueForKey(String::make(QStringLiteral("/www")), RZMetaSiteFTPPath);
    EXPECT_EQ(pageRecorder.countOf(RZNodeModelAttributeChangedPublishCountKey), 1);
    EXPECT_EQ(site->metadataStringForKey(RZMetaPublishTarget), QStringLiteral("ftp:@:/www"));

    site->setValueForKey(String::make(QStringLiteral("/www")), RZMetaSiteFTPPath);
    EXPECT_EQ(pageRecorder.countOf(RZNodeModelAttributeChangedPublishCountKey), 1);

    site->setFtpAddress(QStringLiteral("host.example"));
    EXPECT_EQ(pageRecorder.countOf(RZNodeModelAttributeChangedPublishCountKey), 2);
    EXPECT_EQ(site->metadataStringForKey(RZMetaPublishTarget), QStringLiteral("ftp:@host.example:/www"));
    site->setMetadataString(QStringLiteral("/local"), RZMetaSiteLocalPath);
    site->setPublishType(2);
    EXPECT_EQ(site->metadataStringForKey(RZMetaPublishTarget), QStringLiteral("path:/local"));
    EXPECT_EQ(site->localPublishRoot(), QStringLiteral("/local"));
}

TEST_F(RZSiteModelTest, ChildThatCannotBeWrittenFailsTheWrite)
{
    addPage(QStringLiteral("Home"));
    site->insertNode(UnwritableNode::make().get(), 1);
    archivetest::ensureTestElementName(UnwritableNode::staticClass(), "test-unwritable");

    Ref<KRAXMLArchiver> archiver = KRAXMLArchiver::create(QStringLiteral("/tmp/unused.sites2"),
                                                          KRACurrentArchivedVersions, KRASaveAsType, 0);
    testsupport::CapturedLog log;
    EXPECT_THROW(archiver->encodeObjectAsRootNodeNamed(site.get(), "site", RZNamespace()), Exception);
    // The node path is left as it was found, for whatever the caller does next.
    EXPECT_EQ(nodePath(*archiver), QStringLiteral(""));
}

TEST_F(RZSiteModelTest, SiteWithoutChildrenWritesNoChildElement)
{
    Ref<RZSiteModel> empty = RZSiteModel::createWithName(QStringLiteral("Empty"));
    const QByteArray xml = sitetest::archive(empty.get(), "site");
    EXPECT_FALSE(xml.contains("site-nodes")) << xml.constData();
    Ref<RZSiteModel> read = objectCast<RZSiteModel>(sitetest::unarchive(xml));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->countOfNodes(), 0u);
    EXPECT_EQ(read->name(), QStringLiteral("Empty"));
}

TEST_F(RZSiteModelTest, NodeReferencedFromTwoPlacesKeepsItsFirst)
{
    addPage(QStringLiteral("Home"));
    QByteArray xml = sitetest::archive(site.get(), "site");
    const qsizetype end = xml.indexOf("</rz:site-nodes>");
    ASSERT_GT(end, 0) << xml.constData();
    const QByteArray identifier = xml.mid(xml.indexOf("kra:ID=\"", xml.indexOf("<rz:site-page")) + 8).split('"').front();
    xml.insert(end, "<rz:site-page kra:IDREF=\"" + identifier + "\"/>");

    Ref<RZSiteModel> read = objectCast<RZSiteModel>(sitetest::unarchive(xml));
    ASSERT_TRUE(read) << xml.constData();
    EXPECT_EQ(read->countOfNodes(), 1u) << xml.constData();
}

TEST_F(RZSiteModelTest, ResetOfUniqueNameCountsLowersUnusedSuffixes)
{
    addPage(QStringLiteral("Page"));
    addPage(QStringLiteral("Page 2"));
    Ref<MutableDictionary> counts = MutableDictionary::make();
    counts->setObject(Number::fromUnsignedInt(5), QStringLiteral("Page"));
    counts->setObject(Number::fromUnsignedInt(4), QStringLiteral("Blog"));
    counts->setObject(Number::fromUnsignedInt(0), QStringLiteral("Photos"));
    site->setMetadata(counts, RZSiteSuffixes);

    site->resetUniqueNameCounts();
    const auto* reset = objectCast<Dictionary>(site->metadataForKey(RZSiteSuffixes).get());
    ASSERT_TRUE(reset);
    EXPECT_EQ(reset->numberForKey(QStringLiteral("Page"))->unsignedIntValue(), 3u);
    EXPECT_EQ(reset->numberForKey(QStringLiteral("Blog"))->unsignedIntValue(), 1u);
    EXPECT_EQ(reset->numberForKey(QStringLiteral("Photos"))->unsignedIntValue(), 0u);
}

TEST_F(RZSiteModelTest, RenameIsOneUndoStepAndMovesThePublishedFolder)
{
    EXPECT_EQ(site->publishedSubpath(), QStringLiteral("My_Site"));
    KRUUndoManager& undo = document->undo();
    steps->next();
    site->setName(QStringLiteral("Travel Notes"));
    steps->close();
    EXPECT_EQ(site->publishedSubpath(), QStringLiteral("Travel_Notes"));
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Name Change"));
    steps->undo();
    EXPECT_EQ(site->name(), QStringLiteral("My Site"));
    EXPECT_EQ(site->publishedSubpath(), QStringLiteral("My_Site"));
    steps->redo();
    EXPECT_EQ(site->name(), QStringLiteral("Travel Notes"));

    // A proposal that names another node keeps the current name.
    QString proposal = QStringLiteral("Domain");
    EXPECT_TRUE(site->validateName(&proposal, nullptr));
    EXPECT_EQ(proposal, QStringLiteral("Travel Notes"));
    proposal = QStringLiteral("Fresh");
    site->validateName(&proposal, nullptr);
    EXPECT_EQ(proposal, QStringLiteral("Fresh"));
}

TEST_F(RZSiteModelTest, GroupPublishingOfAnEarlierVersionIsRememberedAndRemoved)
{
    Ref<RZSiteModel> older = RZSiteModel::createWithName(QStringLiteral("Older"));
    older->setMetadataBool(true, RZSiteIsPublishToGroupEnabled);
    older->setMetadataString(QStringLiteral("Family"), RZSitePublishToGroup);
    document->adopt(older);
    EXPECT_TRUE(older->wasPublishedToGroup());
    EXPECT_FALSE(older->metadataForKey(RZSiteIsPublishToGroupEnabled));
    EXPECT_FALSE(older->metadataForKey(RZSitePublishToGroup));
    EXPECT_FALSE(site->wasPublishedToGroup());
}

TEST_F(RZSiteModelTest, AccountChangeRecomputesTheTargetWithoutUndo)
{
    RZDotKestrelState& state = RZDotKestrelState::defaultDotKestrelState();
    Ref<RZPageModel> page = addPage(QStringLiteral("Home"));
    AttributeRecorder pageRecorder(page.get());
    state.setDotKestrelMemberAccount(RZDotKestrelMemberAccount::create(QStringLiteral("walker")));
    EXPECT_EQ(site->metadataStringForKey(RZMetaPublishTarget), QStringLiteral("vantor:walker"));
    EXPECT_EQ(site->cachedDotKestrelAccountName(), QStringLiteral("walker"));
    EXPECT_EQ(pageRecorder.countOf(RZNodeModelAttributeChangedPublishCountKey), 1);
    state.setPersonalDomainName(QStringLiteral("example.org"));
    EXPECT_EQ(site->metadataStringForKey(RZMetaPublishTarget), QStringLiteral("vantor:walker@example.org"));
    EXPECT_TRUE(document->undo().isUndoRegistrationEnabled());

    state.setPersonalDomainName(QString());
    state.setDotKestrelMemberAccount(nullptr);
    EXPECT_EQ(site->metadataStringForKey(RZMetaPublishTarget), QStringLiteral("vantor:"));
    // A site out of the document no longer follows the account.
    document->removeNodesAtIndexes(*IndexSet::fromIndex(document->indexOfNode(site.get())));
    site->willBeRemovedFromDocument(nullptr);
    state.setDotKestrelMemberAccount(RZDotKestrelMemberAccount::create(QStringLiteral("later")));
    EXPECT_EQ(site->metadataStringForKey(RZMetaPublishTarget), QStringLiteral("vantor:"));
    state.setDotKestrelMemberAccount(nullptr);
}

TEST_F(RZSiteModelTest, ContactAddressChangeRepublishesThePagesShowingIt)
{
    Ref<TouchablePage> contact = TouchablePage::make();
    site->insertNode(contact.get(), 0);
    addPage(QStringLiteral("Plain"));
    steps->next();
    site->setSiteContactEmail(QStringLiteral("anna@host.example"));
    EXPECT_EQ(contact->touched, QStringList{QStringLiteral("generic-messageme-attribute")});
    site->setSiteContactEmail(QStringLiteral("anna@host.example"));
    EXPECT_EQ(contact->touched.size(), 1) << "an equal address changes nothing";

    // The undo restores the address; the pages' own undo restores their state.
    steps->undo();
    EXPECT_EQ(site->siteContactEmail(), QStringLiteral(""));
    EXPECT_EQ(contact->touched.size(), 1);
}

TEST_F(RZSiteModelTest, DescribesItselfAndItsChildren)
{
    addPage(QStringLiteral("Home"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^<RZSiteModel \\[My Site\\]:0x[0-9a-f]{8,}>$"))
                    .match(site->description())
                    .hasMatch())
        << site->description().toStdString();
    const QString extended = site->extendedDescriptionString();
    EXPECT_TRUE(extended.startsWith(QStringLiteral("\tRZSiteModel Info\n\t-------------------------\n\tmSiteNodes = 0x")));
    EXPECT_TRUE(extended.contains(QStringLiteral("\tmSiteNodes[0]:\n")));
    EXPECT_TRUE(extended.contains(QStringLiteral("} // END OF ")));
    EXPECT_TRUE(extended.contains(QStringLiteral("\tRZNodeModel Info For 0x")));
    EXPECT_EQ(site->descriptionDOT(), QStringLiteral(""));
    EXPECT_EQ(site->actionNameForDelete(), QStringLiteral("Delete Site"));
}

TEST_F(RZSiteModelTest, SocialNetworkFieldNamesTheAccount)
{
    site->setMetadataString(QStringLiteral("Anna"), RZMetaFacebookUsername);
    site->setMetadataBool(true, RZMetaUpdateFacebook);
    EXPECT_EQ(site->facebookUpdatesFieldString(), QString::fromUtf8("Updates will be published to \u201CAnna\u201D"));
    site->setMetadataBool(false, RZMetaUpdateFacebook);
    EXPECT_EQ(site->facebookUpdatesFieldString(), QString::fromUtf8("Updates to \u201CAnna\u201D have been disabled"));
}

TEST_F(RZSiteModelTest, UpgradeRemembersTheFirstGenerationFolder)
{
    site->upgradeToHarrier();
    EXPECT_EQ(site->metadataStringForKey(RZQuiverSiteToBeRetired), QStringLiteral("My Site"));
    Ref<RZSiteModel> accented = RZSiteModel::createWithName(QString::fromUtf8("Caf\u00e9"));
    document->adopt(accented);
    accented->upgradeToHarrier();
    EXPECT_EQ(accented->metadataStringForKey(RZQuiverSiteToBeRetired), accented->GUID());
}

TEST_F(RZSiteModelTest, SettingsAreObservablePropertiesWithTheirDependencies)
{
    const QStringList paths{QStringLiteral("publishType"), QStringLiteral("siteFTPPassword"),
                            QStringLiteral("facebookUpdatesFieldString")};
    KeyPathCounter counter;
    for (const QString& path : paths)
        addObserver(site.get(), &counter, path);

    setValueForKey(site.get(), Number::fromInt(1), QStringLiteral("publishType"));
    EXPECT_EQ(site->publishType(), 1);
    EXPECT_EQ(objectCast<Number>(valueForKey(site.get(), QStringLiteral("publishType")).get())->intValue(), 1);
    // An undo replays the setter, which announces the change itself.
    steps->undo();
    EXPECT_EQ(site->publishType(), 0);
    EXPECT_EQ(counter.counts.value(QStringLiteral("publishType")), 2);

    steps->next();
    setValueForKey(site.get(), String::make(QStringLiteral("anna")), RZMetaSiteFTPUser);
    site->setFtpAddress(QStringLiteral("host.example"));
    EXPECT_EQ(counter.counts.value(QStringLiteral("siteFTPPassword")), 2);
    setValueForKey(site.get(), Number::fromBool(true), RZMetaUpdateFacebook);
    EXPECT_EQ(counter.counts.value(QStringLiteral("facebookUpdatesFieldString")), 1);
    EXPECT_EQ(counter.counts.value(QStringLiteral("siteFTPPassword")), 2);

    for (const QString& path : paths)
        removeObserver(site.get(), &counter, path);
}

} // namespace

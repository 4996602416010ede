#include "RZSiteTestSupport.h"

#include "RZArchiveTestSupport.h"
#include "RZArchivingTestSetup.h"
#include "RZArchiveNamespaces.h"
#include "RZArchivingSetup.h"

#include "KRACommon.h"
#include "KRArchivingUtils.h"
#include "KRAVersion.h"
#include "KRAXMLArchiver.h"
#include "KRAXMLSerialization.h"
#include "KRAXMLUnarchiver.h"
#include "KRAppArchivingSetup.h"
#include "KRWPArchivingAdditions.h"
#include "KRUUndoManager.h"

#include "IndexSet.h"

#include <gtest/gtest.h>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>

namespace sitetest {

TV_DEFINE_CLASS(SiteTestDocument, RZDocumentModel)
TV_DEFINE_CLASS(RecordingSite, RZSiteModel)
TV_DEFINE_CLASS(UnavailableCredentialStore, CredentialStore)

void ensureArchiving()
{
    static const bool done = [] {
        archivetest::ensureSiteArchiving();
        // The test's own site subclass is written as a site and read back as one.
        kraxmlRegisterClassToNameMapping(RecordingSite::staticClass(), "site");
        // Pages written to files of their own place them below their containers' folders, up to
        // the document model's.
        archivetest::ensureTestElementName(SiteTestDocument::staticClass(), "test-site-document");
        return true;
    }();
    Q_UNUSED(done);
}

UndoSteps::UndoSteps(UndoManager& manager) : m_manager(manager)
{
    next();
}

void UndoSteps::next()
{
    close();
    m_manager.beginUndoGrouping();
    m_open = true;
}

void UndoSteps::close()
{
    if (m_open)
        m_manager.endUndoGrouping();
    m_open = false;
}

void UndoSteps::undo()
{
    close();
    m_manager.undo();
}

void UndoSteps::redo()
{
    close();
    m_manager.redo();
}

Ref<SiteTestDocument> SiteTestDocument::make()
{
    return Ref<SiteTestDocument>::adopt(new SiteTestDocument);
}

SiteTestDocument::SiteTestDocument() : RZDocumentModel(QStringLiteral("Domain")), m_undoManager(KRUUndoManager::make())
{
    m_undoManager->setGroupsByEvent(false);
    setUndoManager(m_undoManager.get());
}

SiteTestDocument::~SiteTestDocument()
{
    m_undoManager->removeAllActions();
    for (const Ref<RZNodeModel>& child : m_children)
        child->parentNodeWillDealloc(this);
}

std::uint32_t SiteTestDocument::indexOfNode(const RZNodeModel* node) const
{
    const auto found = std::find_if(m_children.begin(), m_children.end(),
                                    [node](const Ref<RZNodeModel>& child) { return child.get() == node; });
    return found == m_children.end() ? Range::NotFound : std::uint32_t(found - m_children.begin());
}

void SiteTestDocument::removeNodesAtIndexes(const IndexSet& indexes)
{
    std::vector<std::uint32_t> descending(indexes.begin(), indexes.end());
    std::sort(descending.rbegin(), descending.rend());
    for (std::uint32_t index : descending) {
        m_children[index]->setParentNode(nullptr);
        m_children.erase(m_children.begin() + index);
    }
}

void SiteTestDocument::insertNodes(const std::vector<Ref<RZNodeModel>>& nodes, const IndexSet& indexes)
{
    std::size_t i = 0;
    for (std::uint32_t index : indexes) {
        m_children.insert(m_children.begin() + index, nodes[i]);
        nodes[i++]->setParentNode(this);
    }
}

void SiteTestDocument::adopt(Ref<RZNodeModel> node)
{
    m_children.push_back(node);
    node->setParentNode(this);
    // The test tree has no document window behind it; joining is told directly.
    node->willBeAddedToDocument(nullptr, nullptr);
    node->wasAddedToDocument(nullptr, nullptr);
}

Ref<RecordingSite> RecordingSite::make(const QString& name)
{
    return Ref<RecordingSite>::adopt(new RecordingSite(name));
}

QByteArray archive(Object* root, const char* elementName)
{
    ensureArchiving();
    return archivetest::archiveAsRoot(*root, elementName, true);
}

Ref<Object> unarchive(const QByteArray& xml)
{
    ensureArchiving();
    archivetest::TextUnarchiver text;
    KRAXMLUnarchiver* unarchiver = text.open(xml);
    return unarchiver ? unarchiver->createObjectFromNode(unarchiver->rootNode()) : nullptr;
}

Ref<UnavailableCredentialStore> UnavailableCredentialStore::make()
{
    return Ref<UnavailableCredentialStore>::adopt(new UnavailableCredentialStore);
}

ScopedCredentialStore::ScopedCredentialStore(Ref<CredentialStore> store)
    : m_store(store), m_previous(CredentialStore::setDefaultStore(store))
{
}

ScopedCredentialStore::~ScopedCredentialStore()
{
    CredentialStore::setDefaultStore(m_previous);
}

} // namespace sitetest

#pragma once

#include "RZHasSubnodes.h"
#include "RZNodeModel.h"
#include "RZPageModel.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <vector>

/// A group of pages under one folder of a site: a main page that stands for the collection (in
/// the navigation bar, in the publish status and under its name) and an ordered list of entry
/// ("series") pages, such as a blog's entries. Pages with a role are kept by a type string ("Main"
/// for the main page); a page is in at most one of the two containers and has the collection as
/// its parent.
///
/// The collection's own edit version stays where it is: changes are credited to the main page,
/// whose publish state is the collection's. Main thread only.
class RZCollectionModel : public RZNodeModel, public virtual RZHasSubnodes {
    TV_OBJECT(RZCollectionModel)
public:
    /// A collection with one page, a new main page of that name.
    static Ref<RZCollectionModel> createWithName(const QString& name, const QString& mainPageName);

    static QString mainPageType() { return QStringLiteral("Main"); }
    /// The type under which older archives kept the series pages.
    static QString deprecatedEntriesPageType() { return QStringLiteral("Entries"); }

    RZCollectionModel* asCollectionModel() override { return this; }

    /// The main page's name; the node's own when the main page has none.
    QString name() const override;
    /// Renames the main page, then the node.
    using RZNodeModel::setName;
    void setName(const QString& name) override;
    /// Undoable; every node below recomputes its published path, which lies in the collection's
    /// folder.
    void setName(const QString& name, UndoManager* undoManager) override;
    void adjustAfterReadFromTemplate();
    void resetUniqueNameCounts();

    // The node's child lists: the series pages, then the keyed pages.
    Ref<Set> children() const override;
    std::vector<Ref<RZNodeModel>> childrenEnumerator() const override;
    std::uint32_t countOfNodes() const override;
    std::uint32_t countOfPages() const override { return countOfNodes(); }
    std::uint64_t sizeInBytes() const override;
    /// The index among the series pages.
    std::uint32_t indexOfNode(const RZNodeModel* node) const override;
    /// Series pages at those indexes, without undo (moves between collections register their own).
    void insertNodes(const std::vector<Ref<RZNodeModel>>& nodes, const IndexSet& indexes) override;
    void removeNodesAtIndexes(const IndexSet& indexes) override;
    RZNodeModel* defaultNode() const override { return mainPage(); }
    RZNodeModel* primaryPageModel() const override { return mainPage(); }
    bool needsPublishUpdate() const override;
    /// Credits the change to the main page.
    void didModifyNode() override;
    void makeNodesInSubtreePerformSelectorIfImplemented(Selector selector) override;

    // Pages.
    RZPageModel* mainPage() const override { return pageForType(mainPageType()); }
    RZPageModel* pageForType(const QString& type) const;
    QStringList types() const;
    std::vector<Ref<RZPageModel>> keyedPages() const;
    const std::vector<Ref<RZPageModel>>& seriesPages() const noexcept { return mSeriesPages; }
    std::uint32_t countOfSeriesPages() const { return std::uint32_t(mSeriesPages.size()); }
    /// Null past the end.
    RZPageModel* seriesPageAtIndex(std::uint32_t index) const;
    std::uint32_t indexOfSeriesPage(const RZNodeModel* page) const;
    /// The series pages in order, then the keyed pages.
    std::vector<Ref<RZPageModel>> allPages() const;
    bool hasPages() const { return !mSeriesPages.empty() || !mKeyedPages.empty(); }
    RZPageModel* seriesPageFromGUID(const QString& guid) const;
    /// The series pages whose name is exactly the string (case-sensitive); empty when none.
    std::vector<Ref<RZPageModel>> seriesPagesWithName(const QString& name) const;
    bool isSeriesPage(const RZNodeModel* page) const override;
    /// Where the page is kept: its series index, or the type it is stored under. False (index
    /// `NotFound`, type null) when the page is not one of the collection's.
    bool findPage(const RZNodeModel* page, std::uint32_t* index, QString* type) const;

    // Changing the pages; each change is announced to the tree's observers.
    void insertSeriesPage(RZPageModel* page, std::uint32_t index);
    void removeSeriesPageAtIndex(std::uint32_t index);
    void setPage(RZPageModel* page, const QString& type);
    void removePageForType(const QString& type);
    void replaceSeriesPage(RZPageModel* oldPage, RZPageModel* newPage);
    /// Undoable forms.
    virtual void insertSeriesPage(RZPageModel* page, std::uint32_t index, UndoManager* undoManager);
    virtual void removeSeriesPageAtIndex(std::uint32_t index, UndoManager* undoManager);
    virtual std::uint32_t maxInsertCount() const { return 0x7FFFFFFF; }
    bool canAcceptPageFromTemplatePath(const QString& path) const;
    /// Whether pages made from the template may join collections of this class.
    virtual bool acceptsPagesFromTemplatePath(const QString& path) const;

    // Published paths.
    QString extraSeriesPathComponent() const override { return QString(); }
    /// Whether the extra series folder differs from the one of the last publish, which it then
    /// records. Only for collections that have such a folder.
    bool extraSeriesPathComponentLocalizationWasChangedSinceLastPublish();

    QString extendedDescriptionString() const override;

    // Archive.
    void encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version) override;
    void loadChildrenWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version) override;

protected:
    RZCollectionModel(const QString& name, const QString& mainPageName);
    RZCollectionModel();
    ~RZCollectionModel() override;

private:
    void pWillInsertPage(RZPageModel* page);
    void pDidInsertPage(RZPageModel* page);
    void pWillRemovePage(RZPageModel* page);
    void pDidRemovePage(RZPageModel* page);
    Ref<RZPageModel> pUnarchivePage(xmlNodePtr element, KRAXMLUnarchiver& unarchiver, KRAVersion version,
                                    bool forcePageToLoad);

    static const bool sFactoryInstalled;

    std::vector<Ref<RZPageModel>> mSeriesPages;
    std::map<QString, Ref<RZPageModel>> mKeyedPages;
};

/// Metadata of a collection: the extra series folder of the last publish.
extern const QString RZLastPublishedSeriesPathComponentMetadata; // "RZLastPublishedSeriesPathComponentMetadata"

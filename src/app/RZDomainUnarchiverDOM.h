#pragma once

#include "RZDocumentUnarchiverDOM.h"

#include "RZDomainImporterDOM.h"

#include <memory>

class RZDomainModel;

/// Reads the site document into a domain model, recognising documents of the previous
/// generation and recording the document's version history.
class RZDomainUnarchiverDOM : public RZDocumentUnarchiverDOM {
    TV_OBJECT(RZDomainUnarchiverDOM)
public:
    enum ReadResult : int { Read = 0, Failed = 1, PreviousVersion = 2 };

    static Ref<RZDomainUnarchiverDOM> create(std::unique_ptr<RZDomainImporterDOM> importer = nullptr,
                                             Ref<KRAUIDNamespace> uidNamespace = nullptr);

    bool hasImporter() const override { return mImporter != nullptr; }
    int buildDOMSteps() const override { return mImporter ? 50 : 14; }
    int readFileSteps() const override { return mImporter ? 48 : 84; }
    Ref<KRAXMLUnarchiver> createUnarchiverFromPathForImporter(const QString& path, KREDataManager* manager) override;

    /// Reads the package into the new, empty model. A document of the previous generation
    /// answers PreviousVersion, read unless `abortOnPreviousVersion`.
    ReadResult readFile(const QString& path, bool asTemplate, RZDomainModel& model, KREDataManager* manager,
                        KRAppDocumentBundle* documentBundle, bool abortOnPreviousVersion);

    /// The entry page of a theme's template, or null when the template's first node is not of
    /// the parent class or holds no entry page.
    Ref<RZNodeModel> createSeriesPageFromTemplate(const QString& templateFileName, const QString& themeName,
                                                  KREDataManager* manager, KRAppDocumentBundle* documentBundle,
                                                  const Class& parentClass, KRAVersion* version);

protected:
    RZDomainUnarchiverDOM(std::unique_ptr<RZDomainImporterDOM> importer, Ref<KRAUIDNamespace> uidNamespace);
    ~RZDomainUnarchiverDOM() override;

private:
    std::unique_ptr<RZDomainImporterDOM> mImporter;
};

#pragma once

#include "KRAXMLTypes.h"

#include "Ref.h"

#include <QString>

class Array;
class RZDomainModel;

/// A converter that turns a foreign file into the index XML of a site document.
class RZDomainImporterDOM {
public:
    virtual ~RZDomainImporterDOM() = default;
    /// The index XML (the caller owns it), or null.
    virtual xmlDocPtr importFrom(const QString& path) = 0;
    virtual Ref<Array> errors() const = 0;
    /// The package the produced XML refers to.
    virtual QString bundlePath() const = 0;
    virtual void postImportCleanupDocumentModel(RZDomainModel& model) = 0;
};

#pragma once

#include "KRAXMLUnarchiver.h"

/// The program's XML unarchiver: media files of a theme's templates are loaded from the theme's
/// "Shared" folder.
class RZDocumentXMLUnarchiver : public KRAXMLUnarchiver {
    TV_OBJECT(RZDocumentXMLUnarchiver)
public:
    /// The package at the path with the index under the file name (relative to the package),
    /// compressed or not; null when the index cannot be parsed. An index in the "Shared" folder
    /// of the theme around the package is read only with the theme as base bundle.
    static Ref<RZDocumentXMLUnarchiver> createFromPath(const QString& path, const QString& indexFilename,
                                                       Ref<KREDataManager> manager,
                                                       Ref<KRAUIDNamespace> uidNamespace = nullptr);

    /// A media file of a theme's template (not while importing it) is read from the theme's
    /// "Shared" folder: "../../Shared" followed by the components after the two that follow the
    /// theme's own. A path that would leave that folder answers nothing.
    QString pathForLoadingDocumentData(const QString& path) override;

protected:
    RZDocumentXMLUnarchiver(const QString& path, Ref<KRAUIDNamespace> uidNamespace);
    ~RZDocumentXMLUnarchiver() override = default;
};

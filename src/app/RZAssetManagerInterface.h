#pragma once

class Dictionary;
class KRAXMLArchiver;
class QString;

/// What a save of the site document asks of the document's asset manager. The asset manager
/// adopts it beside its object base; the document makes it through the maker registered for
/// "RZAssetManager" and owns it. Every call has a harmless default, so a manager that does not
/// take part in a step need not answer it.
class RZAssetManagerInterface {
public:
    virtual ~RZAssetManagerInterface() = default;

    virtual void documentWillStartSaving() {}
    virtual void documentDidFinishSavingToBundleWithPath(const QString& path) { (void)path; }
    /// Adds the files of the known assets to the files that the package clean-up keeps.
    virtual void protectAssetsFilesWithArchiver(KRAXMLArchiver& archiver) { (void)archiver; }
    /// Forgets the local assets that no node of the map (GUID → node) uses any more.
    virtual void removeUnreferencedLocalAssetsWithMap(const Dictionary& map) { (void)map; }
    /// True when the list of local assets could not be read: its files are then unknown, and
    /// would pass for strays.
    virtual bool failedToReadLocalAssets() const { return false; }
    /// Whether an asset is known at the path (absolute, inside the package).
    virtual bool knowsAssetAtBundlePath(const QString& path) const { (void)path; return false; }
};

#pragma once

#include "Object.h"

/// Package types of an archiver.
enum : int {
    KRASingleFilePackageType = 0, ///< a single zip file
    KRADirectoryPackageType = 1,  ///< a folder
};

/// The process-wide archiving settings that the application frame fills at start-up, before the
/// first document is opened. One shared instance, made on first use and kept for the process.
class KRAArchivingConfiguration : public Object {
    TV_OBJECT(KRAArchivingConfiguration)
public:
    static KRAArchivingConfiguration& sharedConfiguration();

    bool supportsStreamingParse() const { return m_supportsStreamingParse; }
    void setSupportsStreamingParse(bool value) { m_supportsStreamingParse = value; }
    bool supportsSingleFileFormat() const { return m_supportsSingleFileFormat; }
    void setSupportsSingleFileFormat(bool value) { m_supportsSingleFileFormat = value; }
    /// The class whose controllers ask the user for a document's passphrase; none by default.
    const Class* passphraseControllerClass() const { return m_passphraseControllerClass; }
    void setPassphraseControllerClass(const Class* cls) { m_passphraseControllerClass = cls; }
    bool alwaysUniqueLoadedDocumentRelativeAssetPaths() const { return m_alwaysUniqueAssetPaths; }
    void setAlwaysUniqueLoadedDocumentRelativeAssetPaths(bool value) { m_alwaysUniqueAssetPaths = value; }

    /// The directory package when single files are not supported or the user default
    /// "DisableSingleFileFormat" is set; the single-file package otherwise.
    int defaultPackageType() const;

private:
    KRAArchivingConfiguration() = default;

    bool m_supportsStreamingParse = false;
    bool m_supportsSingleFileFormat = true;
    const Class* m_passphraseControllerClass = nullptr;
    bool m_alwaysUniqueAssetPaths = false;
protected:
    ~KRAArchivingConfiguration() override = default;
};

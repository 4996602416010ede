#pragma once

#include "KRUDocumentBundle.h"

#include <QStringList>

#include <optional>

/// A document package that carries its own localizations: folders "<name>.lproj" under
/// "Contents/Resources", whose index files a reader tries before the package's own.
class KRAppDocumentBundle : public KRUDocumentBundle {
    TV_OBJECT(KRAppDocumentBundle)
public:
    /// The document must outlive the bundle.
    static Ref<KRAppDocumentBundle> create(KRUHasFileName* document);

    /// "Contents/Resources/<name>.lproj" for each localization of the package, in name order;
    /// made on the first call and kept.
    const QStringList& localizedResourcesPartialPaths();

protected:
    explicit KRAppDocumentBundle(KRUHasFileName* document);
    ~KRAppDocumentBundle() override;

private:
    std::optional<QStringList> mLocalizedResourcesPartialPaths;
};

#include "RZImageBinaryAdditions.h"

#include "QPProgramBundle.h"

#include "KRRImageBinary.h"

#include "KREApplicationDelegate.h"
#include "KREData.h"
#include "KREDataManager.h"

#include "Bundle.h"
#include "Dictionary.h"
#include "Error.h"
#include "String.h"
#include "UserDefaults.h"

#include <atomic>

#include <QDir>
#include <QFileInfo>

#include <cerrno>

namespace {

/// The program's resource folder, with no trailing slash; empty when the program has none.
QString programResourceFolder()
{
    const Ref<Bundle> bundle = QPProgramBundle();
    return bundle ? QDir::cleanPath(bundle->resourcePath()) : QString();
}

} // namespace

Ref<KRRImageBinary> imageBinaryFromFile(const QString& path, KREDataManager& dataManager, bool testForAppResourceType)
{
    if (testForAppResourceType) {
        const QString folder = programResourceFolder();
        const QString file = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
        if (!folder.isEmpty() && file.startsWith(folder + QLatin1Char('/'))) {
            const QString relative = file.mid(folder.size() + 1);
            const QString displayName = QFileInfo(file).fileName();
            // Without a program delegate to resolve relative paths, the resource is still held as
            // the program's own, on its full path.
            KREApplicationDelegate* delegate = KREDataManager::applicationDelegate();
            if (delegate && delegate->implementsPathToAppBundleResource())
                return KRRImageBinary::imageBinaryFromApplicationPath(relative, displayName, dataManager);
            const Ref<KREData> data = dataManager.applicationDataFromFilePath(file, displayName, true);
            return data ? KRRImageBinary::imageBinaryWithData(data.get()) : nullptr;
        }
    }
    return KRRImageBinary::imageBinaryFromFile(path, dataManager);
}

Ref<KRRImageBinary> programResourceImageBinary(const QString& name, const QString& type, KREDataManager& dataManager)
{
    const Ref<Bundle> bundle = QPProgramBundle();
    const QString path = bundle ? bundle->pathForResource(name, type) : QString();
    if (path.isEmpty())
        return nullptr;
    return imageBinaryFromFile(path, dataManager, true);
}

Ref<KRRImageBinary> optimizedEpsImageBinaryFromFile(const QString& path, KREDataManager& dataManager, Ref<Error>* error)
{
    const QFileInfo file(path);
    Ref<KRRImageBinary> binary
        = file.isFile() && file.isReadable() ? KRRImageBinary::imageBinaryFromFile(path, dataManager) : nullptr;
    if (!binary) {
        if (error) {
            const QString description = QStringLiteral("The file \u201C%1\u201D could not be read.").arg(file.fileName());
            *error = Error::create(ErrorDomain::POSIX, file.exists() ? EACCES : ENOENT,
                                   Dictionary::make({{ErrorKey::LocalizedDescription, String::make(description)}, {ErrorKey::FilePath, String::make(path)}}));
        }
        return nullptr;
    }
    return binary->isCorrupted() ? nullptr : binary;
}

namespace {

// A kept setting: read while the kept value is 0, so an unset or zero setting is asked again.
float keptFloatSetting(std::atomic<float>& kept, const QString& key, float fallback)
{
    float value = kept.load();
    if (value != 0.0f)
        return value;
    const Ref<Object> stored = UserDefaults::standard().objectForKey(key);
    value = stored ? UserDefaults::standard().floatForKey(key) : fallback;
    kept.store(value);
    return value;
}

std::atomic<float> gOptimizedImageCompressionFactor {0.0f};
std::atomic<float> gOptimizedImageMaxDimension {0.0f};

} // namespace

float optimizedImageCompressionFactor()
{
    return keptFloatSetting(gOptimizedImageCompressionFactor, QStringLiteral("RZOptimizedImageJPEGCompression"), 0.6f);
}

float optimizedImageMaxDimension()
{
    return keptFloatSetting(gOptimizedImageMaxDimension, QStringLiteral("RZMaximumImageSize"), 1920.0f);
}

#include "KREDataDownscaling.h"

#include "RZImageBinaryAdditions.h"
#include "RZThreadedJobManager.h"

#include "KRDMediaStreamImageEntryInfo.h"
#include "KREData.h"
#include "KREDataManager.h"
#include "KRUCryptoKey.h"
#include "KRUFileDataRepresentation.h"

#include "MutableDictionary.h"
#include "Number.h"
#include "String.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cmath>
#include <limits>

namespace {

std::uint32_t maxDimensionAsUnsigned(float dimension)
{
    if (!(dimension > 0.0f))
        return 0;
    if (dimension >= float(std::numeric_limits<std::uint32_t>::max()))
        return std::numeric_limits<std::uint32_t>::max();
    return std::uint32_t(dimension);
}

} // namespace

bool isJPEGFileAtPath(const QString& path)
{
    const QString extension = QFileInfo(path).suffix().toLower();
    if (extension != QLatin1String("jpg") && extension != QLatin1String("jpeg"))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(3);
    return head.size() == 3 && quint8(head[0]) == 0xFF && quint8(head[1]) == 0xD8 && quint8(head[2]) == 0xFF;
}

void replaceDataWithDownscaledImageWithJobManager(KREData& data, RZThreadedJobManager& manager)
{
    const Ref<KRUFileDataRepresentation> storage = data.fileStorage();
    const Ref<MutableDictionary> job = MutableDictionary::make();
    job->setObject(String::make(storage ? storage->path() : QString()), QStringLiteral("absolutePath"));
    job->setObject(Number::fromFloat(optimizedImageCompressionFactor()), QStringLiteral("compressionFactor"));
    job->setObject(Number::fromUnsignedInt(maxDimensionAsUnsigned(optimizedImageMaxDimension())),
                   QStringLiteral("maxDimension"));
    manager.addJobWithTarget(Ref<Object>::retain(&data), &pGenerateDownscaledImageWithData, job);
}

void pGenerateDownscaledImageWithData(Object* target, Object* data, bool isCompletion)
{
    auto* job = dynamic_cast<MutableDictionary*>(data);
    auto* file = dynamic_cast<KREData*>(target);
    if (!job || !file)
        return;
    const QString path = job->stringForKey(QStringLiteral("absolutePath"));

    if (!isCompletion) {
        bool replaced = false;
        if (!path.isEmpty() && isJPEGFileAtPath(path)) {
            const Ref<Number> factor = job->numberForKey(QStringLiteral("compressionFactor"));
            const Ref<Number> dimension = job->numberForKey(QStringLiteral("maxDimension"));
            const QByteArray jpeg = KRDMediaStreamImageEntryInfo::transformedJPEGDataFromFile(
                path, factor ? factor->floatValue() : 0.0f, 0, false, false, 1,
                dimension ? float(dimension->unsignedIntValue()) : 0.0f, true, true);
            if (!jpeg.isEmpty()) {
                QSaveFile out(path);
                replaced = out.open(QIODevice::WriteOnly) && out.write(jpeg) == jpeg.size() && out.commit();
            }
        }
        job->setObject(Number::fromBool(replaced), QStringLiteral("replacedImage"));
        return;
    }

    const Ref<Number> replaced = job->numberForKey(QStringLiteral("replacedImage"));
    if (!replaced || !replaced->boolValue())
        return;
    if (KREDataManager* manager = file->manager())
        manager->replaceContentsOfData(file, KRUFileDataRepresentation::create(path));
}

#include "QPBundleResourceException.h"

#include "KRUZipException.h"

#include "Format.h"

const QString QPBundleResourcePackageNotFound = QStringLiteral("QPBundleResourcePackageNotFound");
const QString QPBundleResourcePackageEntryNotFoundError = QStringLiteral("QPBundleResourcePackageEntryNotFoundError");
const QString QPBundleResourcePackageZipError = QStringLiteral("QPBundleResourcePackageZipError");
const QString QPBundleResourcePackageUnknownError = QStringLiteral("QPBundleResourcePackageUnknownError");

namespace {

QString qpBundleResourceReason(const char* format, const QString& subject, const QString& caught)
{
    return subject.isNull() ? formatted(format, caught) : formatted(format, subject, caught);
}

} // namespace

void qp_detail::rethrowAsBundleResourceException(const char* zipFormat, const char* unknownFormat,
                                                 const QString& subject)
{
    try {
        throw;
    } catch (const KRUZipException& exception) {
        throw QPBundleResourceException(QPBundleResourcePackageZipError,
                                        qpBundleResourceReason(zipFormat, subject, exception.reason()));
    } catch (const Exception& exception) {
        throw QPBundleResourceException(QPBundleResourcePackageUnknownError,
                                        qpBundleResourceReason(unknownFormat, subject, exception.reason()));
    } catch (const std::exception& exception) {
        throw QPBundleResourceException(QPBundleResourcePackageUnknownError,
                                        qpBundleResourceReason(unknownFormat, subject,
                                                               QString::fromUtf8(exception.what())));
    }
}

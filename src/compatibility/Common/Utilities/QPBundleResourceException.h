#pragma once

#include "Exception.h"

/// What the bundle resource manager raises; the name tells what went wrong:
/// "QPBundleResourcePackageNotFound", "QPBundleResourcePackageEntryNotFoundError",
/// "QPBundleResourcePackageZipError" or "QPBundleResourcePackageUnknownError".
class QPBundleResourceException : public Exception {
public:
    using Exception::Exception;
};

extern const QString QPBundleResourcePackageNotFound;           // "QPBundleResourcePackageNotFound"
extern const QString QPBundleResourcePackageEntryNotFoundError; // "QPBundleResourcePackageEntryNotFoundError"
extern const QString QPBundleResourcePackageZipError;           // "QPBundleResourcePackageZipError"
extern const QString QPBundleResourcePackageUnknownError;       // "QPBundleResourcePackageUnknownError"

namespace qp_detail {
[[noreturn]] void rethrowAsBundleResourceException(const char* zipFormat, const char* unknownFormat,
                                                   const QString& subject);
}

/// Runs `work`, turning a zip reader's exception into "QPBundleResourcePackageZipError" with the
/// reason `zipFormat` and any other into "QPBundleResourcePackageUnknownError" with
/// `unknownFormat`. A format's "%@" are the subject, when there is one, and the caught reason.
template <class Work>
auto QPTranslateBundleResourceExceptions(const char* zipFormat, const char* unknownFormat, const QString& subject,
                                         Work&& work) -> decltype(work())
{
    try {
        return work();
    } catch (const QPBundleResourceException&) {
        throw;
    } catch (...) {
        qp_detail::rethrowAsBundleResourceException(zipFormat, unknownFormat, subject);
    }
}

#include "BundleCode.h"

#include "MutableDictionary.h"
#include "Error.h"
#include "String.h"

#include <QFileInfo>
#include <QLibrary>

#include <algorithm>

namespace {

Ref<Error> bundleCodeError(const QString& description)
{
    Ref<MutableDictionary> info = MutableDictionary::make();
    info->setObject(String::make(description), ErrorKey::LocalizedDescription);
    return Error::create(ErrorDomain::Toolkit, 3587, info); // NSExecutableLoadError
}

} // namespace

BundleCode::BundleCode() = default;
// The module stays open: classes it registered live in it for the rest of the process.
BundleCode::~BundleCode()
{
    (void)m_library.release();
}

bool BundleCode::isLoaded() const
{
    std::lock_guard guard(m_lock);
    return m_loaded;
}

bool BundleCode::load(const QString& modulePath, const QString& bundlePath, Ref<Error>* error)
{
    std::lock_guard guard(m_lock);
    if (!m_attempted) {
        m_attempted = true;
        if (modulePath.isNull()) {
            m_failure = QStringLiteral("The bundle \u201c%1\u201d has no executable.").arg(bundlePath);
        } else if (!QFileInfo(modulePath).isFile()) {
            m_failure = QStringLiteral("The bundle \u201c%1\u201d has no executable at %2.").arg(bundlePath, modulePath);
        } else {
            m_library = std::make_unique<QLibrary>(modulePath);
            if (!m_library->load()) {
                m_failure = QStringLiteral("The bundle \u201c%1\u201d could not be loaded: %2")
                                .arg(bundlePath, m_library->errorString());
            } else if (auto entry = reinterpret_cast<BundleRegistrationEntry>(m_library->resolve("TolvaneBundleRegister"))) {
                entry(*this);
                m_loaded = true;
            } else {
                m_failure = QStringLiteral("The bundle \u201c%1\u201d has no registration entry.").arg(bundlePath);
            }
        }
    }
    if (!m_loaded && error)
        *error = bundleCodeError(m_failure);
    return m_loaded;
}

const Class* BundleCode::principalClass() const
{
    std::lock_guard guard(m_lock);
    return m_principal;
}

const Class* BundleCode::firstClass() const
{
    std::lock_guard guard(m_lock);
    return m_classes.empty() ? nullptr : m_classes.front();
}

const Class* BundleCode::classNamed(const QString& name) const
{
    std::lock_guard guard(m_lock);
    auto found = std::find_if(m_classes.begin(), m_classes.end(), [&](const Class* cls) { return cls->name() == name; });
    return found == m_classes.end() ? nullptr : *found;
}

bool BundleCode::holdsClass(const Class& cls) const
{
    std::lock_guard guard(m_lock);
    return std::find(m_classes.begin(), m_classes.end(), &cls) != m_classes.end();
}

void BundleCode::registerClass(const Class& cls)
{
    std::lock_guard guard(m_lock);
    if (std::find(m_classes.begin(), m_classes.end(), &cls) == m_classes.end())
        m_classes.push_back(&cls);
}

void BundleCode::setPrincipalClass(const Class& cls)
{
    registerClass(cls);
    std::lock_guard guard(m_lock);
    m_principal = &cls;
}

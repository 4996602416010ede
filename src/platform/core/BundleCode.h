#pragma once

// The code side of a bundle, private to PlatformCore: the shared module a loadable bundle names,
// opened through QLibrary, and the classes its registration entry registered.

#include "Bundle.h"

#include <QString>

#include <memory>
#include <mutex>
#include <vector>

class QLibrary;

class BundleCode final : public BundleRegistrar {
public:
    BundleCode();
    ~BundleCode();

    bool isLoaded() const;
    /// Opens the module at the path once and calls its entry; later calls answer the first result.
    bool load(const QString& modulePath, const QString& bundlePath, Ref<Error>* error);
    const Class* principalClass() const;
    /// The first class the module registered.
    const Class* firstClass() const;
    const Class* classNamed(const QString& name) const;
    bool holdsClass(const Class& cls) const;

    void registerClass(const Class& cls) override;
    void setPrincipalClass(const Class& cls) override;

private:
    mutable std::recursive_mutex m_lock;
    bool m_attempted = false;
    bool m_loaded = false;
    QString m_failure;
    std::unique_ptr<QLibrary> m_library;
    std::vector<const Class*> m_classes;
    const Class* m_principal = nullptr;
};

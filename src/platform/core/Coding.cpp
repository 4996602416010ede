#include "Coding.h"

#include <QHash>

#include <mutex>

namespace {

struct Registration {
    std::int32_t version = 0;
    Coding::Decoder decoder;
};

struct Registry {
    std::mutex mutex;
    QHash<QString, Registration> classes;
};

Registry& registry()
{
    static Registry* const shared = new Registry; // lives for the process, like the classes
    return *shared;
}

} // namespace

bool Coding::registerClass(const Class& cls, std::int32_t version, Decoder decoder)
{
    Registry& shared = registry();
    const std::lock_guard lock(shared.mutex);
    shared.classes.insert(cls.name(), Registration{version, std::move(decoder)});
    return true;
}

Coding::Decoder Coding::decoderForClassName(const QString& className)
{
    Registry& shared = registry();
    const std::lock_guard lock(shared.mutex);
    return shared.classes.value(className).decoder;
}

std::int32_t Coding::versionForClassName(const QString& className)
{
    Registry& shared = registry();
    const std::lock_guard lock(shared.mutex);
    return shared.classes.value(className).version;
}

#include "KRUDebugCollections.h"

#include "KRULog.h"

#include "CollectionValidation.h"
#include "ObjectMethods.h"

#include <atomic>

namespace {

// Written without a lock: the explanation may, at worst, be logged twice by racing threads.
std::atomic<bool> explained{false};

} // namespace

void KRUInstallDebugCollections()
{
    setCollectionValidator(&validateCollectionObject);
}

void KRURemoveDebugCollections()
{
    setCollectionValidator(nullptr);
}

void getMethods(const Object& object, const void** equality, const void** hash)
{
    if (equality)
        *equality = implementationOf(object, RootMethod::IsEqual);
    if (hash)
        *hash = implementationOf(object, RootMethod::Hash);
}

void validateCollectionObject(const Object& object, const Class& collectionClass)
{
    static const void* const rootEquality = rootImplementation(RootMethod::IsEqual);
    static const void* const rootHash = rootImplementation(RootMethod::Hash);
    const void* equality = nullptr;
    const void* hash = nullptr;
    getMethods(object, &equality, &hash);
    if (equality != rootEquality && hash == rootHash)
        reportBadHash(object, collectionClass);
}

void reportBadHash(const Object& object, const Class& collectionClass)
{
    if (!explained.exchange(true)) {
        KRULog(1, "validateCollectionObject: An object with a custom -isEqual: but no custom -hash is being put into a "
                  "collection");
        KRULog(1, "validateCollectionObject: Break on reportBadHash to see caller.");
    }
    KRULog(1, "validateCollectionObject: Inserting instance of %@ which does not properly override -hash into %@",
           object.className(), collectionClass.name());
}

#include "KRULocalization.h"

#include "KRUAssertionHandler.h"

#include "Array.h"
#include "Dictionary.h"
#include "MutableArray.h"
#include "MutableDictionary.h"
#include "String.h"

const QString KRULocalizableKey = QStringLiteral("_LOCALIZABLE_");

namespace {

// Reports name the conversion by its fixed source name and line numbers, which stay the same when
// this file is edited.
void report(const char* function, int line, const char* description)
{
    KRUAssertionHandler::currentHandler().handleFailureInFunction(
        QString::fromUtf8(function), QStringLiteral("src/basalt/KRULocalization"), line, QString::fromUtf8(description));
}

} // namespace

Ref<Object> KRULocalizedPList(const Ref<Object>& plist)
{
    // A fragment that cannot be resolved (reported, answered null) is left out of its container
    // rather than stopping the whole conversion.
    if (const auto* array = objectCast<Array>(plist.get())) {
        Ref<MutableArray> result = MutableArray::make();
        for (const Ref<Object>& element : *array) {
            if (Ref<Object> converted = KRULocalizedPList(element))
                result->addObject(std::move(converted));
        }
        return result;
    }

    const auto* dictionary = objectCast<Dictionary>(plist.get());
    if (!dictionary)
        return plist;
    const Ref<String> marker = String::make(KRULocalizableKey);
    const Ref<Object> localizable = dictionary->objectForKey(marker.get());
    if (!localizable) {
        Ref<MutableDictionary> result = MutableDictionary::make();
        for (const auto& [key, value] : *dictionary) {
            if (Ref<Object> converted = KRULocalizedPList(value))
                result->setObject(std::move(converted), Ref<Object>::retain(key));
        }
        return result;
    }
    if (dictionary->count() == 1)
        return KRULocalizedPList(localizable);

    // The marked dictionary's fragments become one container of the marker value's kind.
    Ref<MutableDictionary> merged;
    Ref<MutableArray> appended;
    if (objectCast<Dictionary>(localizable.get()))
        merged = MutableDictionary::make();
    else if (objectCast<Array>(localizable.get()))
        appended = MutableArray::make();
    else
        report(__PRETTY_FUNCTION__, 52, "KRULocalizedPList() - unexpected type");

    for (const auto& [key, value] : *dictionary) {
        const Ref<Object> converted = KRULocalizedPList(value);
        if (merged) {
            if (const auto* entries = objectCast<Dictionary>(converted.get()))
                merged->addEntriesFromDictionary(*entries);
            else
                report(__PRETTY_FUNCTION__, 63, "KRULocalizedPList() - expected dictionary");
            continue;
        }
        // Without a container of a known kind the fragments are still checked as arrays, so that
        // every misplaced fragment is reported.
        if (const auto* elements = objectCast<Array>(converted.get())) {
            if (appended)
                appended->addObjectsFromArray(*elements);
        } else {
            report(__PRETTY_FUNCTION__, 70, "KRULocalizedPList() - expected array");
        }
    }
    if (merged)
        return merged;
    return appended;
}

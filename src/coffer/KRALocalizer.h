#pragma once

#include <QString>

class KRAErrorManager;

/// What supplies localized texts to an unarchiver: in the program, the document bundle of the
/// application frame, which looks keys up in the document's string tables. Localizers are objects
/// (they derive from Object too); the unarchiver keeps its localizer alive.
class KRALocalizer {
public:
    virtual ~KRALocalizer() = default;
    /// The text for the prefix followed by the key (the key alone without a prefix), or the key
    /// itself when there is no entry; null for a null key, the empty text for an empty key.
    virtual QString localizedStringForKey(const QString& key, const QString& prefix) = 0;
    /// The same, telling the error manager (when given) of a missing entry. The default does not
    /// tell.
    virtual QString localizedStringForKey(const QString& key, const QString& prefix, KRAErrorManager* errorManager)
    {
        return localizedStringForKey(key, prefix);
    }
    /// The same, setting the flag when the entry was missing. The default leaves the flag as it is.
    virtual QString localizedStringForKey(const QString& key, const QString& prefix, bool* wasMissingEntry)
    {
        return localizedStringForKey(key, prefix);
    }
};

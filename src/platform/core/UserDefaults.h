#pragma once

#include "Object.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

class Array;
class Dictionary;

/// The user's settings, looked up by key through a list of domains:
///
///  1. the argument domain: `-Key value` pairs of the command line (a value that reads as
///     property-list text, such as `(a, b)` or `{k = v;}`, is that value; others are strings);
///  2. the application's persistent domain, kept in the XML property list
///     `<config folder>/<identifier>.plist` (by default the folder is the user's generic
///     configuration location, `$XDG_CONFIG_HOME` or ~/.config);
///  3. volatile domains, by name, kept only in memory;
///  4. the registration domain, the factory settings that libraries register at start.
///
/// The first domain that has the key answers. Setters change the persistent domain only;
/// `synchronize` writes it to disk. Every change posts "NSUserDefaultsDidChangeNotification"
/// (sender: the defaults object) on the default notification centre.
///
/// Thread-safe: the domains are behind a lock; the notification is posted on the calling thread
/// after the lock is released.
class UserDefaults : public Object {
    TV_OBJECT(UserDefaults)
public:
    static const QString DidChangeNotification; // "NSUserDefaultsDidChangeNotification"
    static const QString ArgumentDomain;        // "NSArgumentDomain"
    static const QString RegistrationDomain;    // "NSRegistrationDomain"

    /// The process's defaults: the application's identifier (the organisation domain and
    /// application name of the Qt application, or the application name alone), the generic
    /// configuration folder, and the application's arguments.
    static UserDefaults& standard();

    /// Defaults for one application whose persistent domain lives in `configFolder`; the
    /// arguments are the whole command line, program name first, as QCoreApplication gives it.
    static Ref<UserDefaults> make(const QString& applicationIdentifier, const QString& configFolder,
                                  const QStringList& arguments = {});

    QString applicationIdentifier() const;
    /// The file of the persistent domain.
    QString persistentDomainPath() const;

    /// The value of the first domain that has the key, or null.
    Ref<Object> objectForKey(const QString& key) const;
    /// A String answers itself, a Number its text; anything else a null QString.
    QString stringForKey(const QString& key) const;
    Ref<Array> arrayForKey(const QString& key) const;
    Ref<Dictionary> dictionaryForKey(const QString& key) const;
    /// The bytes of a Data value; a null QByteArray for anything else.
    QByteArray dataForKey(const QString& key) const;
    /// A Number's integer value, or the integer that a string begins with ("12abc" → 12,
    /// " 7" → 7, "abc" → 0); 0 for anything else.
    long long integerForKey(const QString& key) const;
    /// A Number's truth; a string is true when it begins, after white space, with Y, y, T, t or
    /// a non-zero number ("YES", "true", "1"); false for anything else.
    bool boolForKey(const QString& key) const;
    float floatForKey(const QString& key) const { return float(doubleForKey(key)); }
    /// A Number's value, or the number a string begins with; 0 for anything else.
    double doubleForKey(const QString& key) const;

    /// Sets the value in the persistent domain; a null value removes the key.
    void setObject(Ref<Object> value, const QString& key);
    void setString(const QString& value, const QString& key);
    void setInteger(long long value, const QString& key);
    void setBool(bool value, const QString& key);
    void setFloat(float value, const QString& key);
    void setDouble(double value, const QString& key);
    void removeObjectForKey(const QString& key);

    /// Merges the entries over those registered before.
    void registerDefaults(const Dictionary& defaults);
    /// A copy of the persistent domain.
    Ref<Dictionary> persistentDomain() const;
    /// A copy of a domain by name (ArgumentDomain, RegistrationDomain, the application
    /// identifier or a volatile domain's name), or null when there is none.
    Ref<Dictionary> domain(const QString& name) const;
    void setVolatileDomain(const Dictionary& domain, const QString& name);
    void removeVolatileDomain(const QString& name);
    /// Every key of every domain with the value that a lookup would answer.
    Ref<Dictionary> dictionaryRepresentation() const;

    /// Writes the persistent domain when it has changed since it was read or last written
    /// (atomically: a temporary file renamed over the old one); otherwise re-reads it, so that
    /// changes another process saved become visible. Answers false when writing failed.
    bool synchronize();

protected:
    ~UserDefaults() override;

private:
    UserDefaults(const QString& applicationIdentifier, const QString& configFolder, const QStringList& arguments);
    void changed();

    struct Private;
    std::unique_ptr<Private> d;
};

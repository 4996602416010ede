#pragma once

#include "Object.h"

#include <QString>

/// A locale of the platform, named by its identifier in the "language_REGION@key=value" form
/// ("en_US", "de_CH", "ja_JP@calendar=japanese"). It only names the locale: what the locale means
/// for numbers, currencies and dates is read from the identifier by the formatters. Immutable.
///
/// The process has one current locale, the user's. It starts as the locale of the environment
/// (the POSIX locale "C" reads as "en_US_POSIX") and changes only through `setCurrent`, which posts
/// `CurrentLocaleDidChangeNotification` on the default notification centre, with no sender, on the
/// calling thread; observers that cache anything derived from the locale drop it then.
class Locale : public Object {
    TV_OBJECT(Locale)
public:
    static const QString CurrentLocaleDidChangeNotification; // "kCFLocaleCurrentLocaleDidChangeNotification"

    static Ref<Locale> make(const QString& identifier);
    /// The current locale; always a locale, never null.
    static Ref<Locale> current();
    /// Makes the locale current and posts the change; a null locale restores the environment's.
    static void setCurrent(Ref<Locale> locale);

    const QString& identifier() const noexcept { return m_identifier; }

    bool isEqual(const Object* other) const override;
    std::size_t hash() const override;
    QString description() const override { return m_identifier; }
    Ref<Object> copy() const override { return Ref<Object>::retain(const_cast<Locale*>(this)); }

protected:
    explicit Locale(const QString& identifier) : m_identifier(identifier) {}

private:
    QString m_identifier;
protected:
    ~Locale() override = default;
};

#pragma once

#include "ObjectTable.h"

#include <QString>

#include <initializer_list>

class Array;
class Number;
class String;

/// One entry of a dictionary literal. The key may be given as text, which is boxed as a String.
struct KeyValue {
    KeyValue(Ref<Object> key, Ref<Object> value) : key(std::move(key)), value(std::move(value)) {}
    KeyValue(const QString& key, Ref<Object> value);
    KeyValue(const char* key, Ref<Object> value) : KeyValue(QString::fromUtf8(key), std::move(value)) {}

    Ref<Object> key;
    Ref<Object> value;
};

/// A map from keys to objects, never holding nil. Keys are copied when stored (`copy()`, so a
/// mutable string key cannot change under the dictionary) and compared by `isEqual`. Enumeration
/// follows insertion order; replacing a value keeps its key's place. Range-for walks entries:
///
///     for (const auto& [key, value] : *dictionary) …   // key is Object*, value Ref<Object>
///
/// Two dictionaries are equal when they hold equal values under equal keys, in any order.
class Dictionary : public Object {
    TV_OBJECT(Dictionary)
public:
    using Table = detail::ObjectTable<Ref<Object>>;
    using Entry = Table::Entry;
    using const_iterator = Table::const_iterator;

    /// A later entry with an equal key replaces an earlier one. A null key or value raises an
    /// invalid-argument exception.
    static Ref<Dictionary> make(std::initializer_list<KeyValue> entries = {});
    static Ref<Dictionary> make(const std::vector<KeyValue>& entries);

    std::size_t count() const noexcept { return m_table.size(); }
    bool isEmpty() const noexcept { return m_table.empty(); }

    /// The value, or null when the key is absent.
    Ref<Object> objectForKey(const Object* key) const;
    Ref<Object> objectForKey(const QString& key) const;
    bool containsKey(const Object* key) const { return m_table.find(key) != nullptr; }
    bool containsKey(const QString& key) const;
    /// The value when it is a T; null when absent or of another class.
    template <class T>
    Ref<T> objectForKeyAs(const QString& key) const
    {
        return objectCast<T>(objectForKey(key));
    }
    template <class T>
    Ref<T> objectForKeyAs(const Object* key) const
    {
        return objectCast<T>(objectForKey(key));
    }
    /// The text of a String value; a null QString when absent or not a string.
    QString stringForKey(const QString& key) const;
    Ref<Number> numberForKey(const QString& key) const;
    Ref<Array> arrayForKey(const QString& key) const;
    Ref<Dictionary> dictionaryForKey(const QString& key) const;

    /// The keys and the values, in enumeration order.
    Ref<Array> allKeys() const;
    Ref<Array> allValues() const;
    /// The keys whose value is equal to the object, in enumeration order.
    Ref<Array> allKeysForObject(const Object* object) const;

    const_iterator begin() const noexcept { return m_table.begin(); }
    const_iterator end() const noexcept { return m_table.end(); }
    const KeyBehaviour& keyBehaviour() const noexcept { return m_table.behaviour(); }

    bool isEqual(const Object* other) const override;
    bool isEqualToDictionary(const Dictionary& other) const;
    /// The count, as the platform hashes dictionaries.
    std::size_t hash() const override { return m_table.size(); }
    /// "{\n    key = value;\n}"; nested collections are indented a further four spaces.
    QString description() const override;
    QString descriptionWithIndent(int level) const;
    /// Answers the receiver itself for an immutable dictionary, a new immutable Dictionary
    /// otherwise; values are shared, not copied.
    Ref<Object> copy() const override;
    Ref<Object> mutableCopy() const override;

protected:
    /// For collections built on this one that treat keys otherwise (see KeyBehaviour).
    explicit Dictionary(KeyBehaviour behaviour = KeyBehaviour::copying()) : m_table(behaviour) {}
    /// A new immutable Dictionary of the entries, with the ordinary key behaviour.
    Ref<Dictionary> immutableCopy() const;
    void store(Ref<Object> key, Ref<Object> value, const char* selector);
    /// As store, for a key that no key of the dictionary equals.
    void storeDistinct(Ref<Object> key, Ref<Object> value, const char* selector);
    /// Raises for a null key or value and runs the member check on the key.
    void checkEntry(const Object* key, const Object* value, const char* selector) const;

    Table m_table;
protected:
    ~Dictionary() override = default;
};

#pragma once

#include "Dictionary.h"

/// A Dictionary that can change. `copy()` answers a new immutable Dictionary.
class MutableDictionary : public Dictionary {
    TV_OBJECT(MutableDictionary)
public:
    static Ref<MutableDictionary> make(std::initializer_list<KeyValue> entries = {});
    static Ref<MutableDictionary> make(const std::vector<KeyValue>& entries);
    /// An empty dictionary with room for that many entries, for a maker that knows how many it
    /// will add.
    static Ref<MutableDictionary> makeWithCapacity(std::size_t capacity);
    /// A dictionary of the entries in their order, for a maker that knows that no two of their
    /// keys are equal (a reader that has told them apart already); keys and values are moved out
    /// of the entries. A null key or value raises as setObject does.
    static Ref<MutableDictionary> makeWithDistinctKeys(KeyValue* entries, std::size_t count);

    /// Stores a copy of the key (or the key itself, per the key behaviour) with the value; an
    /// equal key already present keeps its object and place. A null key or value raises an
    /// invalid-argument exception.
    virtual void setObject(Ref<Object> value, Ref<Object> key);
    void setObject(Ref<Object> value, const QString& key);
    virtual void removeObjectForKey(const Object* key);
    void removeObjectForKey(const QString& key);
    virtual void removeAllObjects();
    void addEntriesFromDictionary(const Dictionary& other);
    void setDictionary(const Dictionary& other);

    Ref<Object> copy() const override;

protected:
    explicit MutableDictionary(KeyBehaviour behaviour = KeyBehaviour::copying()) : Dictionary(behaviour) {}
protected:
    ~MutableDictionary() override = default;
};

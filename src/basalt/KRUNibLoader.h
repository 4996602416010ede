#pragma once

#include "Object.h"

#include <QString>

#include <vector>

class Nib;

/// Loads an interface with an owner and keeps the interface's top-level objects alive: the
/// loader is their only owner, until the next load replaces them or the loader goes.
class KRUNibLoader : public Object {
    TV_OBJECT(KRUNibLoader)
public:
    static Ref<KRUNibLoader> create();
    KRUNibLoader() = default;

    /// Loads the interface `name` (with or without the extension "nib") from the bundle of the
    /// owner's class, else from the main bundle. False for an empty name, a null owner or an
    /// interface neither bundle holds; the objects of an earlier load are kept then.
    bool loadNibNamed(const QString& name, Object* owner);
    /// Loads an interface already found, with the owner.
    bool loadNib(const Nib& nib, Object* owner);
    /// The top-level objects of the last load; empty before any.
    const std::vector<Ref<Object>>& topLevelObjects() const noexcept { return m_topLevelObjects; }
    bool hasLoaded() const noexcept { return m_loaded; }

protected:
    ~KRUNibLoader() override = default;

private:
    std::vector<Ref<Object>> m_topLevelObjects;
    bool m_loaded = false;
};

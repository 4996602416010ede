#pragma once

#include "Object.h"

#include <QString>

class Dictionary;

/// One theme tag: the name of a drawable's role on a template page ("generic-title-attributes")
/// and whether every theme must provide a drawable for it. Tag infos key the page's tag bindings,
/// so equality is by class, name and flag, and the hash is the name's.
class RZThemeTagInfo : public Object {
    TV_OBJECT(RZThemeTagInfo)
public:
    /// A required tag. An empty name is reported and kept.
    static Ref<RZThemeTagInfo> initWithName(const QString& name);
    /// Name from "name", flag from "required" (absent reads as false).
    static Ref<RZThemeTagInfo> initWithDictionaryRepresentation(const Dictionary& dictionary);

    QString name() const { return mName; }
    bool isRequired() const noexcept { return mRequired; }
    void setRequired(bool required) noexcept { mRequired = required; }
    Ref<Dictionary> dictionaryRepresentation() const;
    Ref<Object> copy() const override;

    bool isEqual(const Object* other) const override;
    std::size_t hash() const override;
    QString description() const override;

protected:
    RZThemeTagInfo(const QString& name, bool required) : mName(name), mRequired(required) {}
    ~RZThemeTagInfo() override = default;

private:
    QString mName;
    bool mRequired = true;
};

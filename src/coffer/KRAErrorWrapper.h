#pragma once

#include "KRAError.h"

/// An error that stands for another one, to which every accessor and mutator forwards; other
/// subsystems derive from it to add behaviour around an existing error.
class KRAErrorWrapper : public KRAError {
    TV_OBJECT(KRAErrorWrapper)
public:
    static Ref<KRAErrorWrapper> make(Ref<KRAError> rootError);

    const Ref<KRAError>& rootError() const { return m_rootError; }

    QString name() const override { return m_rootError->name(); }
    QString description() const override { return m_rootError->description(); }
    void setDescription(const QString& description) override { m_rootError->setDescription(description); }
    QString category() const override { return m_rootError->category(); }
    int severity() const override { return m_rootError->severity(); }
    Ref<Object> otherInfo() const override { return m_rootError->otherInfo(); }
    void setOtherInfo(Ref<Object> info) override { m_rootError->setOtherInfo(std::move(info)); }
    Ref<Array> affectedObjects() const override { return m_rootError->affectedObjects(); }
    void setAffectedObjects(Ref<Array> objects) override { m_rootError->setAffectedObjects(std::move(objects)); }
    QStringList affectedObjectIDs() const override { return m_rootError->affectedObjectIDs(); }
    void setAffectedObjectIDs(const QStringList& identifiers) override { m_rootError->setAffectedObjectIDs(identifiers); }
    void addAffectedObjectID(const QString& identifier) override { m_rootError->addAffectedObjectID(identifier); }
    void logKRUWarning() const override;

    bool isEqual(const Object* other) const override;
    std::size_t hash() const override { return m_rootError->hash(); }

protected:
    explicit KRAErrorWrapper(Ref<KRAError> rootError);

private:
    Ref<KRAError> m_rootError;
protected:
    ~KRAErrorWrapper() override = default;
};

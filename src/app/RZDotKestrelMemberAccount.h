#pragma once

#include "Object.h"

#include <QString>

/// The user's member account on the online service, as far as the site model needs it: its name.
class RZDotKestrelMemberAccount : public Object {
    TV_OBJECT(RZDotKestrelMemberAccount)
public:
    static Ref<RZDotKestrelMemberAccount> create(const QString& name);

    const QString& name() const noexcept { return m_name; }

private:
    explicit RZDotKestrelMemberAccount(QString name) : m_name(std::move(name)) {}

    QString m_name;
protected:
    ~RZDotKestrelMemberAccount() override = default;
};

#pragma once

#include "Object.h"
#include "Paper.h"

#include <QString>

#include <vector>

/// A printer of the printing system: a stable identifier, a name shown to the user, whether the
/// user keeps it among the printers offered, and the papers it takes, in the order it lists them.
class Printer : public Object {
    TV_OBJECT(Printer)
public:
    static Ref<Printer> create(const QString& printerID, const QString& name, bool favorite,
        std::vector<Ref<Paper>> papers);

    QString printerID() const { return m_printerID; }
    QString name() const { return m_name; }
    bool isFavorite() const noexcept { return m_favorite; }
    const std::vector<Ref<Paper>>& paperList() const { return m_papers; }

    QString description() const override;

protected:
    Printer(const QString& printerID, const QString& name, bool favorite, std::vector<Ref<Paper>> papers);
    ~Printer() override;

private:
    QString m_printerID;
    QString m_name;
    bool m_favorite;
    std::vector<Ref<Paper>> m_papers;
};

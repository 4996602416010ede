#pragma once

#include "Object.h"

#include <QString>

/// A paper of the printing system: a stable identifier, a name, its size in points (portrait) and
/// the margins that its printer cannot print on. Immutable.
class Paper : public Object {
    TV_OBJECT(Paper)
public:
    struct Margins {
        double top, left, bottom, right;
    };

    static Ref<Paper> create(const QString& paperID, const QString& name, double width, double height,
        Margins unprintable = Margins { 0, 0, 0, 0 });

    QString paperID() const { return m_paperID; }
    /// The paper's own name; may be empty.
    QString name() const { return m_name; }
    double width() const noexcept { return m_width; }
    double height() const noexcept { return m_height; }
    /// Measured from the edges of the portrait sheet.
    Margins unprintableMargins() const noexcept { return m_margins; }

    QString description() const override;

protected:
    Paper(const QString& paperID, const QString& name, double width, double height, Margins unprintable);
    ~Paper() override;

private:
    QString m_paperID;
    QString m_name;
    double m_width;
    double m_height;
    Margins m_margins;
};

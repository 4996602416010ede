#pragma once

#include <QString>

/// What every named format model (number, date and duration formats) answers: the name a user
/// gave it, which may be absent (a null QString). Formats are copied with `copy()`.
class KRUDataFormat {
public:
    virtual QString formatName() const = 0;
    virtual void setFormatName(const QString& name) = 0;

protected:
    ~KRUDataFormat() = default;
};

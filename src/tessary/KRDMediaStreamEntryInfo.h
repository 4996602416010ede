#pragma once

#include "Object.h"

#include <QString>

/// One entry of a media stream: a picture or a movie with its caption. So far the caption is its
/// plain text; the caption's text box comes with the grid's editing.
class KRDMediaStreamEntryInfo : public Object {
    TV_OBJECT(KRDMediaStreamEntryInfo)
public:
    const QString& descriptionString() const noexcept { return mDescription; }
    /// Replaces the whole caption.
    void setDescriptionString(const QString& description) { mDescription = description; }

protected:
    KRDMediaStreamEntryInfo() = default;
    ~KRDMediaStreamEntryInfo() override = default;

private:
    QString mDescription;
};

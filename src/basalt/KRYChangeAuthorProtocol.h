#pragma once

#include "Object.h"

#include <QString>

/// The author of a change-tracking session, as the text library models authors. Sessions retain
/// their author.
class KRYChangeAuthorProtocol : public Object {
public:
    /// The name shown with the author's changes; null when the author has none.
    virtual QString name() const = 0;
    /// The colours the author's changes are marked with; null when none is assigned.
    virtual Ref<Object> colorSet() const = 0;
    virtual bool isEqualToAuthor(const KRYChangeAuthorProtocol* other) const = 0;

protected:
    KRYChangeAuthorProtocol() = default;
    ~KRYChangeAuthorProtocol() override = default;
};

#pragma once

#include "Object.h"

#include <QUrl>

/// A URL among objects: the value of the link text attribute and of other attributes that hold
/// one. Equal when the URLs are. Immutable.
class URL : public Object {
    TV_OBJECT(URL)
public:
    static Ref<URL> make(const QUrl& url);

    const QUrl& url() const noexcept { return m_url; }

    bool isEqual(const Object* other) const override;
    std::size_t hash() const override;
    /// The URL's string, fully encoded.
    QString description() const override;
    Ref<Object> copy() const override { return Ref<Object>::retain(const_cast<URL*>(this)); }

protected:
    explicit URL(const QUrl& url) : m_url(url) {}
    ~URL() override = default;

private:
    QUrl m_url;
};

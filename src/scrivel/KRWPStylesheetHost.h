#pragma once

#include "Object.h"

#include <QString>

class Array;
class KRUTextServices;
class KRWPStorage;

/// What a stylesheet's host answers when it keeps the header and footer storages of section
/// styles under string identifiers. Section styles find it by asking their stylesheet's host
/// object; a host that does not adopt it keeps no headers or footers.
class KRWPStylesheetHost {
public:
    virtual ~KRWPStylesheetHost() = default;

    virtual KRWPStorage* headerForIdentifier(const QString& identifier) const = 0;
    virtual KRWPStorage* footerForIdentifier(const QString& identifier) const = 0;
    virtual void addHeader(KRWPStorage* storage, const QString& identifier, Object* context) = 0;
    virtual void addFooter(KRWPStorage* storage, const QString& identifier, Object* context) = 0;
    /// The removed storage, or none.
    virtual Ref<KRWPStorage> removeHeaderForIdentifier(const QString& identifier) = 0;
    virtual Ref<KRWPStorage> removeFooterForIdentifier(const QString& identifier) = 0;
    /// A storage removed earlier under the identifier and kept for reuse, or none.
    virtual KRWPStorage* removedHeaderForIdentifier(const QString& identifier) const = 0;
    virtual KRWPStorage* removedFooterForIdentifier(const QString& identifier) const = 0;
    virtual Ref<Array> headers() const = 0;
    virtual Ref<Array> footers() const = 0;
    /// The body text storage.
    virtual KRWPStorage* mainBodyText() const = 0;
    virtual Object* printInfo() const = 0;
    virtual void setPrintInfo(Object* printInfo) = 0;
    virtual void copySectionMasterDrawables(Object* source, Object* destination) = 0;
    /// The text services of the host's document, for copies of its headers and footers whose
    /// storages have no controller; none when the host has none to give.
    virtual KRUTextServices* textServices() const { return nullptr; }
};

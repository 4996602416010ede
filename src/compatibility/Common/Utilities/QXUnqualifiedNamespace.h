#pragma once

#include "QXNamespace.h"

/// The absence of a namespace: contains exactly the items that have none.
class QXUnqualifiedNamespace : public QXNamespace {
    TV_OBJECT(QXUnqualifiedNamespace)
public:
    static Ref<QXUnqualifiedNamespace> create();
    /// An unqualified namespace has no URI: always null.
    static Ref<QXUnqualifiedNamespace> createWithUri(const char* uri);

    bool containsNode(const xmlNode* node) override;
    bool containsAttribute(const xmlAttr* attribute) override;

protected:
    QXUnqualifiedNamespace() : QXNamespace(nullptr) {}
    ~QXUnqualifiedNamespace() override = default;
};

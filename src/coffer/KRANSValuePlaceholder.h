#pragma once

#include "KRAXMLCoding.h"

#include "Object.h"

/// What the unarchiver makes for a "value" element: one shared instance for the process, whose
/// reader answers a new Value of the kind that the element's child names ("size", "point",
/// "rect", "range"). It is never archived itself.
class KRANSValuePlaceholder : public Object, public KRAXMLCoding {
    TV_OBJECT(KRANSValuePlaceholder)
public:
    static KRANSValuePlaceholder& shared();

    /// Fails an assertion and writes nothing.
    void encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version) override;
    Ref<Object> initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version) override;

private:
    KRANSValuePlaceholder() = default;
protected:
    ~KRANSValuePlaceholder() override = default;
};

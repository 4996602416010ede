#pragma once

#include "KRAXMLCoding.h"

#include "Object.h"

/// What the unarchiver makes for a "date" element: its reader answers a calendar date read
/// leniently from the element's ISO 8601 text, so dates always come back as calendar dates. It is
/// never archived itself.
class NSDateStandIn : public Object, public KRAXMLCoding {
    TV_OBJECT(NSDateStandIn)
public:
    static Ref<NSDateStandIn> make();

    /// Fails an assertion and writes nothing.
    void encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version) override;
    /// Reads the attribute "val".
    Ref<Object> initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version) override;
    /// The calendar date of the named attribute (any namespace); null when the attribute is
    /// missing or its text is no date.
    Ref<Object> initWithAttributeNamed(const char* name, KRAXMLUnarchiver& unarchiver, xmlNodePtr node,
                                       KRAVersion version);

private:
    NSDateStandIn() = default;
protected:
    ~NSDateStandIn() override = default;
};

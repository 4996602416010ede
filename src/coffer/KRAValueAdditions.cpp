#include "KRAValueAdditions.h"

#include "KRACommon.h"
#include "KRANSValuePlaceholder.h"
#include "KRAValueCodingSupport.h"
#include "KRAXMLAttributes.h"
#include "KRAInternal.h"

#include "KRUAssert.h"
#include "KRULog.h"

#include "Exception.h"
#include "Format.h"
#include "Value.h"

#include <libxml/tree.h>

#include <cstring>

namespace {

xmlNodePtr childOrRaise(xmlNodePtr node, const char* name)
{
    xmlNodePtr child = xmlNewChild(node, KRANamespace, BAD_CAST name, nullptr);
    if (!child)
        raiseException(ExceptionName::Generic,
                       formatted("Could not create node of name %s:%s in namespace %s as child of node %s",
                                 kraxml_detail::prefixOf(KRANamespace), name, kraxml_detail::uriOf(KRANamespace),
                                 kraxml_detail::nameOf(node)));
    return child;
}

void set(xmlNodePtr node, const char* name, double value)
{
    kraxmlSetDoubleNsPropOrRaise(node, KRANamespace, name, value);
}

void encodeValue(Object& self, KRAXMLArchiver&, xmlNodePtr node, KRAVersion)
{
    auto& value = static_cast<Value&>(self);
    const char* type = value.objCType();
    if (std::strcmp(type, "{_NSSize=ff}") == 0) {
        xmlNodePtr child = childOrRaise(node, "size");
        set(child, "w", value.sizeValue().width);
        set(child, "h", value.sizeValue().height);
    } else if (std::strcmp(type, "{_NSPoint=ff}") == 0) {
        xmlNodePtr child = childOrRaise(node, "point");
        set(child, "x", value.pointValue().x);
        set(child, "y", value.pointValue().y);
    } else if (std::strcmp(type, "{_NSRect={_NSPoint=ff}{_NSSize=ff}}") == 0) {
        const Rect rect = value.rectValue();
        xmlNodePtr child = childOrRaise(node, "rect");
        set(child, "x", rect.origin.x);
        set(child, "y", rect.origin.y);
        set(child, "w", rect.size.width);
        set(child, "h", rect.size.height);
    } else if (std::strcmp(type, "{_NSRange=II}") == 0) {
        xmlNodePtr child = childOrRaise(node, "range");
        set(child, "loc", value.rangeValue().location);
        set(child, "len", value.rangeValue().length);
    } else {
        KRULog(1, "Unable to archive value of objCType %s\n", type);
    }
}

Ref<Object> initValue(Object&, KRAXMLUnarchiver&, xmlNodePtr, KRAVersion)
{
    KRU_CASSERT(false, "NSValue should never be unarchived directly (should be KRANSValuePlaceholder).");
    return nullptr;
}

} // namespace

void kraRegisterValueCoding()
{
    kra_values::registerCoding(Value::staticClass(), encodeValue, initValue);
    KRANSValuePlaceholder::staticClass().setFactory(
        [] { return Ref<Object>::retain(static_cast<Object*>(&KRANSValuePlaceholder::shared())); });
}

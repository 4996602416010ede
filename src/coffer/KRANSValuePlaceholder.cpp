#include "KRANSValuePlaceholder.h"

#include "KRAXMLAttributes.h"

#include "KRUAssert.h"
#include "KRULog.h"

#include "Value.h"

#include <libxml/tree.h>

#include <cstring>

TV_DEFINE_CLASS(KRANSValuePlaceholder, Object)

KRANSValuePlaceholder& KRANSValuePlaceholder::shared()
{
    // Never released: the instance lives for the process.
    static KRANSValuePlaceholder* instance = Ref<KRANSValuePlaceholder>::adopt(new KRANSValuePlaceholder).leak();
    return *instance;
}

void KRANSValuePlaceholder::encodeWithXMLArchiver(KRAXMLArchiver&, xmlNodePtr, KRAVersion)
{
    KRU_ASSERT(false, "KRANSValuePlaceholder should never be archived.");
}

Ref<Object> KRANSValuePlaceholder::initWithXMLUnarchiver(KRAXMLUnarchiver&, xmlNodePtr node, KRAVersion)
{
    auto number = [](xmlNodePtr child, const char* name) {
        return float(kraxmlDoubleAnyNsPropDefault(child, name, 0));
    };
    for (xmlNodePtr child = node->children; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE)
            continue;
        const char* name = child->name ? reinterpret_cast<const char*>(child->name) : "";
        if (std::strcmp(name, "size") == 0)
            return Value::fromSize(Size::make(number(child, "w"), number(child, "h")));
        if (std::strcmp(name, "point") == 0)
            return Value::fromPoint(Point::make(number(child, "x"), number(child, "y")));
        if (std::strcmp(name, "rect") == 0)
            return Value::fromRect(
                Rect::makeXYWH(number(child, "x"), number(child, "y"), number(child, "w"), number(child, "h")));
        if (std::strcmp(name, "range") == 0)
            return Value::fromRange(Range::make(kraxmlUnsignedLongAnyNsPropDefault(child, "loc", 0),
                                                kraxmlUnsignedLongAnyNsPropDefault(child, "len", 0)));
        KRULog(1, "-[NSValue initWithXMLUnarchiver:node:] unknown value type <%s>", name);
    }
    return nullptr;
}

#include "KRABezierPathAdditions.h"

#include "KRACommon.h"
#include "KRAValueCodingSupport.h"
#include "KRAXMLAttributes.h"

#include "KRUAssert.h"
#include "KRULog.h"

#include "BezierPath.h"
#include "Format.h"

#include <libxml/tree.h>

#include <cctype>

namespace {

QString coordinates(const Point* points, int count)
{
    QString text;
    for (int i = 0; i < count; ++i) {
        text += formatString(" %.*g %.*g", 17, double(points[i].x), 17, double(points[i].y));
    }
    return text;
}

void encodePath(Object& self, KRAXMLArchiver&, xmlNodePtr node, KRAVersion)
{
    kraxmlSetNSStringNsPropOrRaise(node, KRANamespace, "path", kraPathText(static_cast<BezierPath&>(self)));
}

Ref<Object> initPath(Object&, KRAXMLUnarchiver&, xmlNodePtr node, KRAVersion)
{
    xmlChar* text = xmlGetProp(node, BAD_CAST "path");
    if (!text)
        return BezierPath::make();
    Ref<BezierPath> path = kraPathFromText(reinterpret_cast<const char*>(text));
    xmlFree(text);
    return path;
}

/// Reads `count` numbers after p; false when the last one read nothing.
bool readFloats(const char*& p, float* values, int count)
{
    bool lastReadSomething = false;
    for (int i = 0; i < count; ++i) {
        char* end = nullptr;
        values[i] = kra_values::cStrtof(p, &end);
        lastReadSomething = end != p;
        p = end;
    }
    return lastReadSomething;
}

/// How many numbers follow a letter of the path text (M and L two, C six, Z none); -1 for a
/// character that is no letter of it.
int operandCount(char letter)
{
    switch (letter) {
    case 'M':
    case 'm':
    case 'L':
    case 'l':
        return 2;
    case 'C':
    case 'c':
        return 6;
    case 'Z':
    case 'z':
        return 0;
    default:
        return -1;
    }
}

/// Adds the element of a letter with its numbers; a curve's numbers are its two control points,
/// then its end point.
void appendElement(BezierPath& path, char letter, const float* v)
{
    switch (letter) {
    case 'M':
    case 'm':
        path.moveToPoint(Point::make(v[0], v[1]));
        break;
    case 'L':
    case 'l':
        path.lineToPoint(Point::make(v[0], v[1]));
        break;
    case 'C':
    case 'c':
        path.curveToPoint(Point::make(v[4], v[5]), Point::make(v[0], v[1]), Point::make(v[2], v[3]));
        break;
    case 'Z':
    case 'z':
        path.closePath();
        break;
    default:
        break;
    }
}

} // namespace

QString kraPathText(const BezierPath& path)
{
    QString text;
    for (std::size_t i = 0; i < path.elementCount(); ++i) {
        if (i > 0)
            text += u' ';
        const BezierPath::Element& element = path.elementAtIndex(i);
        switch (element.type) {
        case BezierPath::ElementType::MoveTo:
            text += u'M' + coordinates(element.points, 1);
            break;
        case BezierPath::ElementType::LineTo:
            text += u'L' + coordinates(element.points, 1);
            break;
        case BezierPath::ElementType::CurveTo:
            text += u'C' + coordinates(element.points, 3);
            break;
        case BezierPath::ElementType::ClosePath:
            text += u'Z';
            break;
        default:
            KRU_CASSERT(false, "Unknown NSBezierPath element.");
            break;
        }
    }
    return text;
}

Ref<BezierPath> kraPathFromText(const char* text)
{
    Ref<BezierPath> path = BezierPath::make();
    const char* p = text;
    float v[6];
    while (*p) {
        const char c = *p++;
        const int count = operandCount(c);
        bool wellFormed = false;
        if (count < 0) {
            wellFormed = std::isspace(static_cast<unsigned char>(c)) != 0;
        } else {
            wellFormed = count == 0 || readFloats(p, v, count);
            if (wellFormed)
                appendElement(*path, c, v);
        }
        if (!wellFormed) {
            KRULog(1, "NSBezierPath path parsing error at %dth character", int(p - text));
            return nullptr;
        }
    }
    return path;
}

Ref<BezierPath> oldPathWithXMLUnarchiver(KRAXMLUnarchiver&, xmlNodePtr node, KRAVersion)
{
    Ref<BezierPath> path = BezierPath::make();
    xmlChar* attribute = node ? xmlGetProp(node, BAD_CAST "path") : nullptr;
    if (!attribute)
        return path;
    const char* p = reinterpret_cast<const char*>(attribute);
    float v[6];
    // Numbers that cannot be read after a letter end the path there.
    auto readAll = [&](int count) {
        for (int i = 0; i < count; ++i) {
            char* end = nullptr;
            v[i] = kra_values::cStrtof(p, &end);
            if (end == p)
                return false;
            p = end;
        }
        return true;
    };
    bool going = true;
    while (going) {
        while (*p && std::isspace(static_cast<unsigned char>(*p)))
            ++p;
        if (!*p)
            break;
        // Other characters are passed over.
        const char c = *p++;
        const int count = operandCount(c);
        if (count < 0)
            continue;
        going = readAll(count);
        if (going)
            appendElement(*path, c, v);
    }
    xmlFree(attribute);
    return path;
}

void kraRegisterBezierPathCoding()
{
    kra_values::registerCoding(BezierPath::staticClass(), encodePath, initPath,
                               [] { return Ref<Object>(BezierPath::make()); });
}

// The archive form of KRRStrokePattern, in a file of its own so that its log lines name it.

#include "KRRStrokePattern.h"

#include "KRACommon.h"
#include "KRArchivingUtils.h"
#include "KRAXMLAttributes.h"
#include "KRULog.h"

#include "Exception.h"

#include <libxml/tree.h>

namespace {

const char* strokePatternTypeWord(int type)
{
    switch (type) {
    case KRRStrokePatternTypePattern:
        return "pattern";
    case KRRStrokePatternTypeSolid:
        return "solid";
    case KRRStrokePatternTypeEmpty:
        return "empty";
    default:
        return nullptr;
    }
}

} // namespace

void KRRStrokePattern::encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version)
{
    Q_UNUSED(archiver);
    Q_UNUSED(version);
    if (!kraxmlSetDoubleNsProp(node, KeyrackNamespace, "phase", double(m_phase)))
        raiseException(ExceptionName::Generic,
                       formatted("Encoding (%@) on node %p, could not encode phase.", description(),
                                 static_cast<const void*>(node)));
    const char* type = strokePatternTypeWord(m_type);
    if (!type)
        raiseException(ExceptionName::Generic, formatted("Cannot archive stroke style with type '%d'", m_type));
    kraxmlSetNsPropOrRaise(node, KeyrackNamespace, "type", type);
    // Written also without lengths: readers find the count from its children.
    xmlNodePtr lengths = kraAddChild(node, KeyrackNamespace, "pattern");
    for (int i = 0; i < m_count; ++i) {
        xmlNodePtr element = kraAddChild(lengths, KeyrackNamespace, "element");
        kraxmlSetDoubleNsPropOrRaise(element, KeyrackNamespace, "val", double(m_pattern[i]));
    }
}

Ref<Object> KRRStrokePattern::initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node,
                                                    KRAVersion version)
{
    Q_UNUSED(unarchiver);
    Q_UNUSED(version);
    _setPattern(nullptr, 0);
    m_type = KRRStrokePatternTypePattern;
    m_phase = 0;

    double phase = 0;
    if (!kraxmlGetDoubleNsProp(node, KeyrackNamespace, "phase", &phase)) {
        KRULog(10, "WARNING, no phase property when initializing KRRStrokePattern %p from node %p",
               static_cast<const void*>(this), static_cast<const void*>(node));
        phase = 0;
    }
    m_phase = float(phase);

    QString type;
    if (kraxmlGetNSStringNsProp(node, KeyrackNamespace, "type", &type)) {
        const QChar first = type.isEmpty() ? QChar() : type.at(0);
        if (first == u'p')
            m_type = KRRStrokePatternTypePattern;
        else if (first == u's')
            m_type = KRRStrokePatternTypeSolid;
        else if (first == u'e')
            m_type = KRRStrokePatternTypeEmpty;
        else
            raiseException(ExceptionName::Generic, formatted("Don't know what to do with type '%s' for stroke style",
                                                             type.toUtf8().constData()));
    } else {
        KRULog(1, "No type property for stroke pattern during initialization, using empty pattern for default.");
        m_type = KRRStrokePatternTypeEmpty;
    }

    xmlNodePtr lengths = kraxmlFirstChildNamed(node, "pattern");
    if (!lengths) {
        KRULog(10, "Warning, initializing stroke pattern from %p, there was no pattern.",
               static_cast<const void*>(node));
        return Ref<Object>::retain(this);
    }
    float values[MaximumCount] = {};
    int count = 0;
    for (xmlNodePtr child = lengths->children; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE)
            continue;
        if (count == MaximumCount) {
            KRULog(10, "WARNING, there were more elements in the pattern XML than are allowed.");
            break;
        }
        double value = 0;
        if (kraxmlGetDoubleNsProp(child, KeyrackNamespace, "val", &value))
            values[count] = float(value);
        else
            KRULog(1, "initializing stroke pattern from %p, pattern element %d was bad.",
                   static_cast<const void*>(node), count);
        ++count;
    }
    _setPattern(values, count);
    return Ref<Object>::retain(this);
}

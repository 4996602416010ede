// The archive form of KRRStroke, in a file of its own so that its log lines name it.

#include "KRRStroke.h"

#include "KRACommon.h"
#include "KRArchivingUtils.h"
#include "KRAVersion.h"
#include "KRAXMLArchiver.h"
#include "KRAXMLAttributes.h"
#include "KRAXMLUnarchiver.h"
#include "KRULog.h"

#include "Color.h"
#include "Exception.h"

#include <libxml/tree.h>

#include <mutex>

namespace {

const char* const kStrokeCapWords[] = {"butt", "round", "square"};
const char* const kStrokeJoinWords[] = {"miter", "round", "bevel"};

/// The first character of an attribute's text; none when absent or empty.
QChar strokeAttributeInitial(const QString& text)
{
    return text.isEmpty() ? QChar() : text.at(0);
}

} // namespace

void KRRStroke::registerArchivingFactories()
{
    static std::once_flag once;
    std::call_once(once, [] {
        KRRStrokePattern::staticClass().setFactory(
            [] { return Ref<Object>(KRRStrokePattern::create(nullptr, 0, 0)); });
        staticClass().setFactory([] { return Ref<Object>(make()); });
    });
}

void KRRStroke::encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version)
{
    Ref<Color> color = m_color;
    if (!color) {
        KRULog(10, "nil color on stroke %p, archiving black instead", static_cast<const void*>(this));
        color = Color::black();
    }
    archiver.encodeObjectAsChildOf(color.get(), node, "color", KeyrackNamespace);

    Ref<KRRStrokePattern> pattern = m_pattern;
    if (!pattern) {
        KRULog(10, "nil pattern on stroke %p, archiving default solid pattern instead",
               static_cast<const void*>(this));
        pattern = KRRStrokePattern::solidPattern();
    }
    // Older readers know no dots: they get the nearest dash, drawn the plain way.
    const bool downgradeDots = version < KRA09MinimumDocumentVersion && pattern->isRoundDash();
    if (downgradeDots)
        pattern = KRRStrokePattern::shortDashPattern();
    archiver.encodeObjectAsChildOf(pattern.get(), node, "pattern", KeyrackNamespace);

    kraxmlSetDoubleNsPropOrRaise(node, KeyrackNamespace, "miter-limit", double(m_miterLimit));
    kraxmlSetDoubleNsPropOrRaise(node, KeyrackNamespace, "width", double(m_width));

    const unsigned cap = downgradeDots ? 0 : m_cap;
    if (cap > 2)
        raiseException(ExceptionName::Generic,
                       formatted("Cannot encode %@ with line cap style of %d", description(), int(cap)));
    kraxmlSetNsPropOrRaise(node, KeyrackNamespace, "cap", kStrokeCapWords[cap]);
    const unsigned join = downgradeDots ? 0 : m_join;
    if (join > 2)
        raiseException(ExceptionName::Generic,
                       formatted("Cannot encode %@ with line join style of %d", description(), int(join)));
    kraxmlSetNsPropOrRaise(node, KeyrackNamespace, "join", kStrokeJoinWords[join]);
}

Ref<Object> KRRStroke::initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version)
{
    Q_UNUSED(version);
    if (xmlNodePtr colorNode = kraxmlFirstChildNsNamed(node, KeyrackNamespace, "color")) {
        Ref<Color> color = objectCast<Color>(unarchiver.createObjectOfClass(&Color::staticClass(), colorNode));
        if (!color) {
            KRULog(1, "No color on stroke %p, using black as default.", static_cast<const void*>(this));
            color = Color::black();
        }
        setColor(color.get());
    }

    Ref<KRRStrokePattern> pattern;
    if (xmlNodePtr patternNode = kraxmlFirstChildNsNamed(node, KeyrackNamespace, "pattern"))
        pattern = objectCast<KRRStrokePattern>(
            unarchiver.createObjectOfClass(&KRRStrokePattern::staticClass(), patternNode));
    if (!pattern) {
        KRULog(1, "No pattern on stroke %p, using default.", static_cast<const void*>(this));
        pattern = KRRStrokePattern::solidPattern();
    }
    // Set before the cap is read: a dotted pattern turns the cap round, and a stored cap then wins.
    setPattern(pattern.get());

    double miterLimit = 0;
    if (!kraxmlGetDoubleNsProp(node, KeyrackNamespace, "miter-limit", &miterLimit)) {
        KRULog(1, "WARNING, initializing %p from %p, miter limit not found", static_cast<const void*>(this),
               static_cast<const void*>(node));
        miterLimit = 4.0;
    }
    setMiterLimit(float(miterLimit));
    double width = 0;
    if (!kraxmlGetDoubleNsProp(node, KeyrackNamespace, "width", &width)) {
        KRULog(1, "WARNING, initialinzg %p from %p, width not found", static_cast<const void*>(this),
               static_cast<const void*>(node));
        width = 2.0;
    }
    setWidth(float(width));

    QString cap;
    if (kraxmlGetNSStringNsProp(node, KeyrackNamespace, "cap", &cap)) {
        const QChar initial = strokeAttributeInitial(cap);
        if (initial == u'r')
            setCap(1);
        else if (initial == u's')
            setCap(2);
        else if (initial == u'b')
            setCap(0);
        else
            raiseException(ExceptionName::Generic, formatted("Cannot decode stroke style with line cap type of '%s'",
                                                             cap.toUtf8().constData()));
    } else {
        KRULog(1, "no prop val for cap on %p, using default", static_cast<const void*>(this));
        setCap(0);
    }

    QString join;
    if (kraxmlGetNSStringAnyNsProp(node, "join", &join)) {
        const QChar initial = strokeAttributeInitial(join);
        if (initial == u'm')
            setJoin(0);
        else if (initial == u'r')
            setJoin(1);
        else if (initial == u'b')
            setJoin(2);
        else
            raiseException(ExceptionName::Generic, formatted("Cannot decode stroke style with line join type of '%s'",
                                                             join.toUtf8().constData()));
    } else {
        KRULog(1, "no prop val for join on %p, using default", static_cast<const void*>(this));
        setJoin(0);
    }
    return Ref<Object>::retain(this);
}

#include "KRCStepper.h"

#include "Array.h"
#include "Format.h"
#include "KRUAssert.h"
#include "Number.h"

#include <cmath>

TV_DEFINE_CLASS(KRCStepper, Stepper)

namespace {

// Grid values count as equal when they are as 32-bit floats, or closer than a millionth of the
// vertex: values typed into the inspector are rarely exact.
bool krcStepperNear(double value, double vertex)
{
    const float a = float(value);
    const float b = float(vertex);
    return a == b || std::fabs(a - b) <= std::fabs(vertex * 0.000001);
}

double krcStepperNumber(const Array& array, std::size_t index)
{
    auto* number = dynamic_cast<Number*>(array.objectAtIndex(index).get());
    return number ? number->doubleValue() : 0;
}

} // namespace

KRCStepper::KRCStepper(const Rect& frame)
    : Stepper(frame)
    , m_vertexArray(Array::make())
    , m_incrementArray(Array::make({Number::fromDouble(1.0)}))
{
}

KRCStepper::~KRCStepper() = default;

Ref<KRCStepper> KRCStepper::create(const Rect& frame)
{
    return Ref<KRCStepper>::adopt(new KRCStepper(frame));
}

bool KRCStepper::setVertices(Array* vertices, Array* increments)
{
    if (!vertices || !increments || increments->count() != vertices->count() + 1)
        return false;
    for (std::size_t i = 0; i < vertices->count(); ++i)
        if (!dynamic_cast<Number*>(vertices->objectAtIndex(i).get()))
            return false;
    for (std::size_t i = 0; i < increments->count(); ++i) {
        auto* number = dynamic_cast<Number*>(increments->objectAtIndex(i).get());
        if (!number || !(number->doubleValue() > 0))
            return false;
    }
    m_vertexArray = Ref<Array>::retain(vertices);
    m_incrementArray = Ref<Array>::retain(increments);
    return true;
}

void KRCStepper::pSetIncrementsForValue(double x)
{
    const Array& vertices = *m_vertexArray;
    const Array& increments = *m_incrementArray;
    bool placed = false;
    for (std::size_t i = 0; i < vertices.count() && !placed; ++i) {
        const double vertex = krcStepperNumber(vertices, i);
        if (krcStepperNear(x, vertex)) {
            m_decreasingIncrement = krcStepperNumber(increments, i);
            m_increasingIncrement = krcStepperNumber(increments, i + 1);
            placed = true;
        } else if (vertex > x) {
            const double step = krcStepperNumber(increments, i);
            const double r = std::fmod(vertex - x, step);
            if (float(r) == 0) {
                m_decreasingIncrement = step;
                m_increasingIncrement = step;
            } else {
                // Up to the next grid point counted down from the vertex.
                m_increasingIncrement = r;
                m_decreasingIncrement = step - r;
            }
            placed = true;
        }
    }
    if (!placed) {
        const double step = increments.count() ? krcStepperNumber(increments, increments.count() - 1) : 0;
        const double base = vertices.count() ? krcStepperNumber(vertices, vertices.count() - 1) : 0.0;
        const double r = step != 0 ? std::fmod(x - base, step) : 0;
        if (float(r) == 0) {
            m_decreasingIncrement = step;
            m_increasingIncrement = step;
        } else {
            m_decreasingIncrement = r;
            m_increasingIncrement = step - r;
        }
    }
    KRU_ASSERT(m_decreasingIncrement != 0, "Decrement value cannot be zero");
    KRU_ASSERT(m_increasingIncrement != 0, "Increment value cannot be zero");
}

void KRCStepper::updateIncrementsForCurrentState()
{
    const double value = doubleValue();
    pSetIncrementsForValue(value);
    m_previousValue = value;
}

double KRCStepper::ratchetedValue() const
{
    const double p = m_previousValue;
    const double c = doubleValue();
    if (float(c) == float(p) || std::fabs(float(p) - float(c)) <= std::fabs(c * 0.000001))
        return p;
    if (c > p) {
        const double up = p + m_increasingIncrement;
        return up > maxValue() ? maxValue() : up;
    }
    const double down = p - m_decreasingIncrement;
    return down < minValue() ? minValue() : down;
}

QString KRCStepper::description() const
{
    return formatted("\n<%@ %p vertexArray=%@ incrementArray=%@ decreasingIncrement=%f increasingIncrement=%f "
                     "previousValue=%f currentValue=%f>",
                     objectClass().name(), static_cast<const void*>(this), m_vertexArray->description(),
                     m_incrementArray->description(), m_decreasingIncrement, m_increasingIncrement, m_previousValue,
                     doubleValue());
}

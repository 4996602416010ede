#pragma once

#include "Stepper.h"

class Array;

/// A stepper whose step depends on where the value lies, on a grid of vertices and increments:
/// increment i applies below vertex i, the last one above the last vertex, and a step from a value
/// between grid points goes to the next grid point. The owner reads the value one grid step from
/// the previous one with `ratchetedValue` after a click, sets the value it accepts, then re-arms
/// the stepper with `updateIncrementsForCurrentState`.
///
/// Steppers come from interface files; the constructor gives the values decoding gives: no
/// vertices, the one increment 1, steps of 1 from a previous value of 0.
class KRCStepper : public Stepper {
    TV_OBJECT(KRCStepper)
public:
    static Ref<KRCStepper> create(const Rect& frame);
    explicit KRCStepper(const Rect& frame);

    /// Takes the grid when the increments hold one number more than the vertices, all vertices are
    /// numbers and all increments numbers above 0; otherwise keeps the old grid and answers false.
    bool setVertices(Array* vertices, Array* increments);
    Array* vertices() const noexcept { return m_vertexArray.get(); }
    Array* increments() const noexcept { return m_incrementArray.get(); }
    double decreasingIncrement() const noexcept { return m_decreasingIncrement; }
    double increasingIncrement() const noexcept { return m_increasingIncrement; }
    double previousValue() const noexcept { return m_previousValue; }

    /// Works out the steps for the current value and remembers the value.
    void updateIncrementsForCurrentState();
    /// The value one grid step from the previous value towards where the user moved the stepper,
    /// within the stepper's range; the previous value when it did not move.
    double ratchetedValue() const;
    void pSetIncrementsForValue(double value);

    QString description() const override;

protected:
    ~KRCStepper() override;

private:
    Ref<Array> m_vertexArray;
    Ref<Array> m_incrementArray;
    double m_decreasingIncrement = 1.0;
    double m_increasingIncrement = 1.0;
    double m_previousValue = 0.0;
};

#pragma once

#include "Object.h"

#include <QString>

/// A message made ready to be sent later: a target, a selector and the boxed arguments.
///
/// The arguments are retained for as long as the invocation lives. The target is not: an undo
/// history must not keep the objects it acts on alive, so whoever keeps an invocation keeps its
/// target alive or removes the invocation first.
class Invocation : public Object {
    TV_OBJECT(Invocation)
public:
    /// Raises NSInvalidArgumentException when the number of arguments is not the number the
    /// selector takes. A null entry is a nil argument.
    static Ref<Invocation> make(Object* target, Selector selector, Arguments arguments = {});

    Object* target() const noexcept { return m_target; }
    void setTarget(Object* target) noexcept { m_target = target; }
    Selector selector() const noexcept { return m_selector; }
    const Arguments& arguments() const noexcept { return m_arguments; }

    /// Performs the selector on the target with the arguments and answers the result. A nil target
    /// answers null, as a message to nil does.
    Ref<Object> invoke() const;
    /// The same with another target; the invocation's own target is unchanged.
    Ref<Object> invokeWithTarget(Object* target) const;

    QString description() const override;

private:
    Invocation(Object* target, Selector selector, Arguments arguments);

    Object* m_target;
    Selector m_selector;
    Arguments m_arguments;
protected:
    ~Invocation() override = default;
};

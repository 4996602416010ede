#pragma once

#include "Object.h"

class Array;

/// A controller of one content object, for bindings: its keys "content", "selection" (the content
/// itself, so that "selection.name" reads the content's name) and "selectedObjects" (an array of
/// the content, empty without one) tell their observers when the content changes.
///
/// The content is retained. Main thread only.
class ObjectController : public Object {
    TV_OBJECT(ObjectController)
public:
    static Ref<ObjectController> create(Object* content = nullptr);

    Object* content() const { return m_content.get(); }
    /// Announces "content" (and so the keys that depend on it) around the change.
    virtual void setContent(Object* content);
    /// What the selection stands for: the content here.
    virtual Ref<Object> selection() const;
    virtual Ref<Array> selectedObjects() const;

protected:
    explicit ObjectController(Object* content);
    ~ObjectController() override;

    /// Stores the content without announcing it, for subclasses that announce more around it.
    void storeContent(Ref<Object> content) { m_content = std::move(content); }

private:
    Ref<Object> m_content;
};

#pragma once

#include "Object.h"
#include "Range.h"

class KRWPContainer;
class KRWPLayoutManager;
class KRWPLayoutStyle;
class KRWPStorage;

/// A text box: one container of a layout manager's chain with the layout style the box's text
/// is laid out with.
class KRWPFrame : public Object {
    TV_OBJECT(KRWPFrame)
public:
    /// A frame with its own container; the layout manager is not retained.
    static Ref<KRWPFrame> make(KRWPLayoutManager* layoutManager = nullptr, KRWPLayoutStyle* layoutStyle = nullptr);

    KRWPContainer* container() const { return m_container.get(); }
    KRWPLayoutManager* layoutManager() const { return m_layoutManager; }
    void setLayoutManager(KRWPLayoutManager* layoutManager) { m_layoutManager = layoutManager; }
    KRWPLayoutStyle* layoutStyle() const { return m_layoutStyle.get(); }
    /// The storage whose text the frame shows: its layout manager's; none without one.
    KRWPStorage* storage() const;
    void setLayoutStyle(KRWPLayoutStyle* layoutStyle);

    /// The layout manager's override layout style when it has one, else the frame's own. A frame
    /// without either is a programming error and answers none.
    KRWPLayoutStyle* getLayoutStyle() const;
    /// The frame's characters; for the last frame of its chain, up to the end of the storage.
    Range rangeIncludingTextPastLastFrame() const;

protected:
    KRWPFrame();
    ~KRWPFrame() override;

private:
    Ref<KRWPContainer> m_container;
    KRWPLayoutManager* m_layoutManager = nullptr;
    Ref<KRWPLayoutStyle> m_layoutStyle;
};

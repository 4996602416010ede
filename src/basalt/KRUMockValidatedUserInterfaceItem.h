#pragma once

// A validated item of the toolkit; only libraries that link the toolkit's layer include this header.
#include "UserInterfaceValidation.h"

#include "Object.h"

/// An action and a tag standing in for a menu item or control, to ask a responder whether it
/// would validate an item that sends that action.
class KRUMockValidatedUserInterfaceItem : public Object, public ValidatedUserInterfaceItem {
    TV_OBJECT(KRUMockValidatedUserInterfaceItem)
public:
    static Ref<KRUMockValidatedUserInterfaceItem> create(Selector action, int tag = 0);
    KRUMockValidatedUserInterfaceItem(Selector action, int tag);

    Selector action() const override { return m_action; }
    int tag() const override { return m_tag; }

protected:
    ~KRUMockValidatedUserInterfaceItem() override = default;

private:
    Selector m_action;
    int m_tag;
};

#pragma once

class KRCUserInterfaceItemValidator;

/// The side of a window that keeps its controls validated as its menus are. The window makes its
/// validator in its constructor (passing itself), owns it, and tells it `forgetHostWindow` in its
/// destructor before letting it go.
class KRCUserInterfaceItemValidatorHost {
public:
    virtual KRCUserInterfaceItemValidator* userInterfaceValidator() = 0;

protected:
    ~KRCUserInterfaceItemValidatorHost() = default;
};

#pragma once

#include <cstdint>

class Object;

/// What the application object of a program of the family answers about the program: its
/// four-character kind code (the first character in the most significant byte) and the object
/// that decides table styles. The application object derives from this as well as from the
/// toolkit's application class; code that only links Basalt asks through a dynamic cast.
class KRUApplicationServices {
public:
    virtual ~KRUApplicationServices() = default;
    virtual std::uint32_t applicationKind() const = 0;
    /// Not retained; may be null.
    virtual Object* tableStyleDelegate() const = 0;
};

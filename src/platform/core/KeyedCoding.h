#pragma once

class KeyedArchiver;
class KeyedUnarchiver;

/// An object that codes itself by key into a keyed archive. The unarchiver makes the object with
/// the factory registered under its class name (`KeyedUnarchiver::registerClass`) and only then
/// asks it to read its values, so an object met again while its own values are read (a graph
/// with back references) is answered as the same, not yet finished object.
class KeyedCoding {
public:
    virtual void encodeWithKeyedArchiver(KeyedArchiver& archiver) const = 0;
    virtual void initWithKeyedUnarchiver(KeyedUnarchiver& unarchiver) = 0;

protected:
    ~KeyedCoding() = default;
};

#pragma once

// Equation pictures: pictures made by the outside equation editor, which marks them with a
// signature and stores its creator code and the equation's baseline offset (descent) before it.

#include "FourCharCode.h"

#include <QByteArray>

#include <cstdint>

/// The offset of the equation signature within the first 1024 bytes (from offset 14), or
/// Range::NotFound for data that is empty, 14 bytes or shorter, or has no signature.
std::uint32_t KRUPictDataGetEgoSignatureOffset(const QByteArray& data);
/// The creator code stored 14 bytes before the signature; 0 without a signature.
OSType KRUEgoPictGetCreator(const QByteArray& data);
/// The descent in points stored 10 bytes before the signature; 0 without a signature.
float KRUEgoPictGetDescent(const QByteArray& data);
/// Whether the creator is the equation editor's ('MTHU') or the other equation maker's ('CWEE').
bool KRUPictDataIsEgoEquation(const QByteArray& data);

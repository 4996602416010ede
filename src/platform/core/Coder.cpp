#include "Coder.h"

#include "Exception.h"

TV_DEFINE_CLASS(Coder, Object)

void Coder::raiseWrongDirection(const char* selector) const
{
    raiseException(ExceptionName::InvalidArgument,
        QStringLiteral("*** -[%1 %2]: this coder does not code in that direction").arg(className(), QLatin1String(selector)));
}

void Coder::encodeObject(const Object*) { raiseWrongDirection("encodeObject:"); }
void Coder::encodeChar(std::int8_t) { raiseWrongDirection("encodeValueOfObjCType:at:"); }
void Coder::encodeInt(std::int32_t) { raiseWrongDirection("encodeValueOfObjCType:at:"); }
void Coder::encodeLongLong(std::int64_t) { raiseWrongDirection("encodeValueOfObjCType:at:"); }
void Coder::encodeFloat(float) { raiseWrongDirection("encodeValueOfObjCType:at:"); }
void Coder::encodeDouble(double) { raiseWrongDirection("encodeValueOfObjCType:at:"); }
void Coder::encodeBytes(const QByteArray&) { raiseWrongDirection("encodeBytes:length:"); }

Ref<Object> Coder::decodeObject() { raiseWrongDirection("decodeObject"); }
std::int8_t Coder::decodeChar() { raiseWrongDirection("decodeValueOfObjCType:at:"); }
std::int32_t Coder::decodeInt() { raiseWrongDirection("decodeValueOfObjCType:at:"); }
std::int64_t Coder::decodeLongLong() { raiseWrongDirection("decodeValueOfObjCType:at:"); }
float Coder::decodeFloat() { raiseWrongDirection("decodeValueOfObjCType:at:"); }
double Coder::decodeDouble() { raiseWrongDirection("decodeValueOfObjCType:at:"); }
QByteArray Coder::decodeBytes() { raiseWrongDirection("decodeBytesWithReturnedLength:"); }

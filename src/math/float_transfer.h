// The raw and text forms of the float family through the standard streams.  (The transfers
// through a K_BufferedStream are the records' own ReadBuffered and WriteBuffered.)
//
// Raw: each float as 4 bytes in the machine's order, nothing else; once the stream has failed
// the remaining floats are not moved.  Text: "<x, y, z>" for the vector-like types and
// "[<a,b,c>,<d,e,f>,<g,h,i>]" for the matrices (one row per angle bracket, the 4x3's last row
// its translation), written with the stream's current number settings (by default six
// significant digits).  The reader skips anything that cannot begin a number one character at
// a time, so it accepts its own output and also plain numbers separated by blanks; elements it
// cannot find before the end of the input keep their values.  Each function returns the stream.
#pragma once

#include <iosfwd>

#include "math/float_matrices.h"
#include "math/float_vectors.h"
#include "math/quaternion.h"

std::istream& ReadRaw(std::istream& stream, FloatPoint2& value);
std::ostream& WriteRaw(std::ostream& stream, const FloatPoint2& value);
std::istream& ReadText(std::istream& stream, FloatPoint2& value);
std::ostream& WriteText(std::ostream& stream, const FloatPoint2& value);

std::istream& ReadRaw(std::istream& stream, FloatVector3& value);
std::ostream& WriteRaw(std::ostream& stream, const FloatVector3& value);
std::istream& ReadText(std::istream& stream, FloatVector3& value);
std::ostream& WriteText(std::ostream& stream, const FloatVector3& value);

std::istream& ReadRaw(std::istream& stream, FloatVector4& value);
std::ostream& WriteRaw(std::ostream& stream, const FloatVector4& value);
std::istream& ReadText(std::istream& stream, FloatVector4& value);
std::ostream& WriteText(std::ostream& stream, const FloatVector4& value);

std::istream& ReadRaw(std::istream& stream, EulerAngles& value);
std::ostream& WriteRaw(std::ostream& stream, const EulerAngles& value);
std::istream& ReadText(std::istream& stream, EulerAngles& value);
std::ostream& WriteText(std::ostream& stream, const EulerAngles& value);

std::istream& ReadRaw(std::istream& stream, Quaternion& value);
std::ostream& WriteRaw(std::ostream& stream, const Quaternion& value);
std::istream& ReadText(std::istream& stream, Quaternion& value);
std::ostream& WriteText(std::ostream& stream, const Quaternion& value);

std::istream& ReadRaw(std::istream& stream, FloatMatrix3& value);
std::ostream& WriteRaw(std::ostream& stream, const FloatMatrix3& value);
std::istream& ReadText(std::istream& stream, FloatMatrix3& value);
std::ostream& WriteText(std::ostream& stream, const FloatMatrix3& value);

std::istream& ReadRaw(std::istream& stream, FloatMatrix4x3& value);
std::ostream& WriteRaw(std::ostream& stream, const FloatMatrix4x3& value);
std::istream& ReadText(std::istream& stream, FloatMatrix4x3& value);
std::ostream& WriteText(std::ostream& stream, const FloatMatrix4x3& value);

std::istream& ReadRaw(std::istream& stream, FloatMatrix4& value);
std::ostream& WriteRaw(std::ostream& stream, const FloatMatrix4& value);
std::istream& ReadText(std::istream& stream, FloatMatrix4& value);
std::ostream& WriteText(std::ostream& stream, const FloatMatrix4& value);

/*
 * Moves the float records through buffered and standard streams, as binary floats or as bracketed
 * text. An ElementsOf overload turns a value into pointers to its floats plus the grouping for
 * text, and the read and write templates just walk those pointers. Element order is therefore
 * decided in one place and is the same in every form. The macros at the end generate the public
 * functions for each type from these templates; EulerAngles gets the standard stream functions
 * only.
 */
#include "math/float_transfer.h"

#include <array>
#include <istream>
#include <ostream>

#include "core/buffered_stream.h"
#include "math/near_zero.h"

namespace {

// The floats of a value in element order (matrices row by row), and how the text form groups
// them: `columns` numbers per angle bracket, the whole in square brackets when it is a matrix.
template <std::size_t N>
struct Elements {
    // These point into the value itself, so an Elements must not outlive the value it was made
    // from.
    std::array<float*, N> floats;
    std::int32_t columns;
    bool matrix;
};

Elements<2> ElementsOf(FloatPoint2& v) {
    return {{&v.x, &v.y}, 2, false};
}

Elements<3> ElementsOf(FloatVector3& v) {
    return {{&v.x, &v.y, &v.z}, 3, false};
}

Elements<3> ElementsOf(EulerAngles& v) {
    return {{&v.x, &v.y, &v.z}, 3, false};
}

Elements<4> ElementsOf(FloatVector4& v) {
    return {{&v.x, &v.y, &v.z, &v.w}, 4, false};
}

Elements<4> ElementsOf(Quaternion& v) {
    return {{&v.x, &v.y, &v.z, &v.w}, 4, false};
}

// Both sizes are deduced from the array type. For the 4x3 that means 12 floats in groups of 3,
// with m[3][1] at index 3 * 3 + 1 = 10.
template <std::size_t Rows, std::size_t Columns>
Elements<Rows * Columns> MatrixElements(float (&m)[Rows][Columns]) {
    Elements<Rows * Columns> e{{}, static_cast<std::int32_t>(Columns), true};
    for (std::size_t r = 0; r < Rows; ++r) {
        for (std::size_t c = 0; c < Columns; ++c)
            e.floats[r * Columns + c] = &m[r][c];
    }
    return e;
}

Elements<9> ElementsOf(FloatMatrix3& m) {
    return MatrixElements(m.m);
}

Elements<12> ElementsOf(FloatMatrix4x3& m) {
    return MatrixElements(m.m);
}

Elements<16> ElementsOf(FloatMatrix4& m) {
    return MatrixElements(m.m);
}

// The writers only read through the pointers.
template <typename T>
auto ConstElementsOf(const T& value) {
    // ElementsOf takes a non-const reference so that one set of overloads serves readers and
    // writers alike. The value may be a truly const object, so nothing may be stored through
    // pointers obtained here.
    return ElementsOf(const_cast<T&>(value));
}

template <typename T>
void WriteFloats(K_BufferedStream* stream, const T& value) {
    // Binding the loop to the floats member keeps the whole temporary Elements alive until the
    // loop ends.
    for (const float* element : ConstElementsOf(value).floats) {
        const float copy = *element;  // the value itself is never reversed in place
        stream->WriteItem(&copy, 4);
    }
}

template <typename T>
void ReadFloats(K_BufferedStream* stream, T& value) {
    // Takes the floats in the order in which WriteFloats put them, each as an item of 4 bytes,
    // straight into the fields.
    for (float* element : ElementsOf(value).floats)
        stream->ReadItem(element, 4);
}

template <typename T>
std::istream& ReadRawFloats(std::istream& stream, T& value) {
    // Each float lands in a local first, so a short read cannot leave an element half overwritten.
    // With 10 bytes left for a FloatVector3, x and y are replaced, the third read gets 2 bytes and
    // fails, and z keeps its value.
    for (float* element : ElementsOf(value).floats) {
        if (!stream) break;
        float read;
        if (stream.read(reinterpret_cast<char*>(&read), 4)) *element = read;
    }
    return stream;
}

template <typename T>
std::ostream& WriteRawFloats(std::ostream& stream, const T& value) {
    for (const float* element : ConstElementsOf(value).floats) {
        if (!stream) break;
        stream.write(reinterpret_cast<const char*>(element), 4);
    }
    return stream;
}

template <typename T>
std::ostream& WriteTextFloats(std::ostream& stream, const T& value) {
    const auto e = ConstElementsOf(value);
    const std::int32_t count = static_cast<std::int32_t>(e.floats.size());
    if (e.matrix) stream << '[';
    for (std::int32_t i = 0; i < count; ++i) {
        // Position within a row comes from i modulo the column count. In a 3x3, i = 3 opens the
        // second row and i = 5 closes it; i = 8 closes the last row, so it is followed by ']' and
        // not by a comma.
        const bool rowStart = i % e.columns == 0;
        const bool rowEnd = i % e.columns == e.columns - 1;
        if (rowStart) stream << '<';
        stream << *e.floats[i];
        if (!rowEnd) {
            stream << (e.matrix ? "," : ", ");
        } else {
            stream << '>';
            if (e.matrix) stream << (i == count - 1 ? ']' : ',');
        }
    }
    return stream;
}

// One number: characters that cannot begin one are passed over one at a time.  An element not
// found before the end of the input keeps its value.
void ReadTextFloat(std::istream& stream, float* element) {
    // For "<1.5, 2>" the first attempt fails on '<', which is dropped, and the second reads 1.5
    // and returns. The next call drops the comma in the same way and reads 2. Once the end has
    // been reached, good() is false and the calls for the remaining elements do nothing.
    while (stream.good()) {
        float read;
        stream >> read;
        // A failed extraction can still write to its target (0 when no number is found), so the
        // element is assigned only on success.
        if (!stream.fail()) *element = read;
        // End of input is accepted after a success too, since a number that ends the input sets
        // eof while being read.
        if (stream.good() || stream.eof()) return;
        // The failure has to be cleared first, because get() extracts nothing from a failed
        // stream.
        stream.clear();
        stream.get();
    }
}

template <typename T>
std::istream& ReadTextFloats(std::istream& stream, T& value) {
    const auto e = ElementsOf(value);
    for (float* element : e.floats)
        ReadTextFloat(stream, element);
    // Reading stops directly after the last number, so the closing brackets are still waiting.
    // They are optional because plain numbers are accepted too.
    SkipOptionalCharacter(stream, '>');
    if (e.matrix) SkipOptionalCharacter(stream, ']');
    return stream;
}

}  // namespace

#define MW_BUFFERED_TRANSFER(Type)                                                \
    void Type::ReadBuffered(K_BufferedStream* stream, std::uint8_t skip) {        \
        if (!skip) ReadFloats(stream, *this);                                     \
    }                                                                             \
    void Type::WriteBuffered(K_BufferedStream* stream, std::uint8_t skip) const { \
        if (!skip) WriteFloats(stream, *this);                                    \
    }

// A type listed for either macro needs an ElementsOf overload placed above the templates that call
// it.
#define MW_STREAM_TRANSFER(Type)                                       \
    std::istream& ReadRaw(std::istream& stream, Type& value) {         \
        return ReadRawFloats(stream, value);                           \
    }                                                                  \
    std::ostream& WriteRaw(std::ostream& stream, const Type& value) {  \
        return WriteRawFloats(stream, value);                          \
    }                                                                  \
    std::istream& ReadText(std::istream& stream, Type& value) {        \
        return ReadTextFloats(stream, value);                          \
    }                                                                  \
    std::ostream& WriteText(std::ostream& stream, const Type& value) { \
        return WriteTextFloats(stream, value);                         \
    }

MW_BUFFERED_TRANSFER(FloatPoint2)
MW_BUFFERED_TRANSFER(FloatVector3)
MW_BUFFERED_TRANSFER(FloatVector4)
MW_BUFFERED_TRANSFER(Quaternion)
MW_BUFFERED_TRANSFER(FloatMatrix3)
MW_BUFFERED_TRANSFER(FloatMatrix4x3)
MW_BUFFERED_TRANSFER(FloatMatrix4)

MW_STREAM_TRANSFER(FloatPoint2)
MW_STREAM_TRANSFER(FloatVector3)
MW_STREAM_TRANSFER(FloatVector4)
MW_STREAM_TRANSFER(EulerAngles)
MW_STREAM_TRANSFER(Quaternion)
MW_STREAM_TRANSFER(FloatMatrix3)
MW_STREAM_TRANSFER(FloatMatrix4x3)
MW_STREAM_TRANSFER(FloatMatrix4)

// 3-vector arithmetic of the map compilers.
#include "compilers/common/compiler_math.h"

#include <array>
#include <cmath>
#include <numbers>

// Provides vector length and normalizing, rounding, and a sine and cosine that call no library
// trigonometry. Vector components are widened to double before they are multiplied or divided and
// narrowed only when stored. SineCosineOfDegrees reduces the angle in integers, evaluates both
// series at 45 degrees or less, and then places the results by quadrant.
double VectorLength(const float* v) {
    double sum = 0;
    for (int k = 0; k < 3; ++k)
        sum += static_cast<double>(v[k]) * v[k];
    return std::sqrt(sum);
}

// Halves go up, also below zero: 2.5 gives 3 and -2.5 gives -2.
double RoundToNearest(double x) {
    return std::floor(x + 0.5);
}

float SnapToWhole(float value) {
    double whole = RoundToNearest(value);
    return std::fabs(value - whole) < kEqualEpsilon ? static_cast<float>(whole) : value;
}

double VectorNormalize(float* v) {
    double length = VectorLength(v);
    if (length == 0) return 0;
    for (int k = 0; k < 3; ++k)
        v[k] = static_cast<float>(v[k] / length);
    return length;
}

namespace {

// 1/n! for n = 0 ... 19.
constexpr std::array<double, 20> kInverseFactorials = [] {
    std::array<double, 20> table{};
    double factorial = 1;
    for (int n = 0; n < 20; ++n) {
        if (n > 0) factorial *= n;
        table[n] = 1 / factorial;
    }
    return table;
}();

// The sum over k = 0 ... 9 of (-x2)^k / (first + 2k)!, by Horner's rule: with x2 = x * x and
// |x| <= pi / 4 the terms left out are below 1e-22.  first 1 gives sin x / x, first 0 cos x.
double AlternatingSeries(double x2, int first) {
    // Starts with the k = 9 term; for first = 1 that is index 19, the last entry of the table.
    double sum = kInverseFactorials[first + 18];
    for (int k = 8; k >= 0; --k)
        sum = kInverseFactorials[first + 2 * k] - x2 * sum;
    return sum;
}

double SineSeries(double x) {
    return x * AlternatingSeries(x * x, 1);
}

double CosineSeries(double x) {
    return AlternatingSeries(x * x, 0);
}

}  // namespace

void SineCosineOfDegrees(std::int32_t degrees, double* sine, double* cosine) {
    std::int32_t reduced = degrees % 360;
    // The remainder keeps the sign of `degrees`: -30 becomes 330, so the quadrant index below
    // stays within 0 to 3.
    if (reduced < 0) reduced += 360;
    const std::int32_t within = reduced % 90;
    if (within == 0) {
        static const double kRightAngles[4][2] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
        *sine = kRightAngles[reduced / 90][0];
        *cosine = kRightAngles[reduced / 90][1];
        return;
    }
    double s;
    double c;
    if (within <= 45) {
        const double x = within * (std::numbers::pi / 180);
        s = SineSeries(x);
        c = CosineSeries(x);
    } else {
        // Sine and cosine swap for the complementary angle, which keeps x within the pi / 4 that
        // the series needs.
        const double x = (90 - within) * (std::numbers::pi / 180);
        s = CosineSeries(x);
        c = SineSeries(x);
    }
    // Each quadrant turns the pair by 90 degrees. 120 has quadrant 1 and within 30, so its sine is
    // cos 30 and its cosine is -sin 30, or -0.5.
    switch (reduced / 90) {
        case 0:
            *sine = s;
            *cosine = c;
            break;
        case 1:
            *sine = c;
            *cosine = -s;
            break;
        case 2:
            *sine = -s;
            *cosine = -c;
            break;
        default:
            *sine = -c;
            *cosine = s;
    }
}

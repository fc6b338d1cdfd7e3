/*
 * Converts between packed sRGB colours and hue, chroma and tone, and finds the sRGB colour for a
 * requested triple. Measuring linearises the channels and takes them through XYZ to CAM16, while
 * tone comes from luminance alone. Solving runs the other way: lightness J is bisected until the
 * luminance matches the tone, and an outer bisection lowers chroma until the colour fits the
 * gamut. Linear channels, XYZ and luminance share a 0 to 100 scale, and both directions read the
 * same viewing conditions.
 */
#include "shared/theme/hct.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>

namespace vorlek::ui {

namespace {

using Vec3 = std::array<double, 3>;
using Mat3 = std::array<Vec3, 3>;

// The rows give X, Y and Z. The middle row sums to 1 and also serves as the luminance weights in
// relativeLuminance.
constexpr Mat3 srgbToXyz{{
    {0.41233895, 0.35762064, 0.18051042},
    {0.2126, 0.7152, 0.0722},
    {0.01932141, 0.11916382, 0.95034478},
}};
constexpr Mat3 xyzToSrgb{{
    {3.2413774792388685, -1.5376652402851851, -0.49885366846268053},
    {-0.9691452513005321, 1.8758853451067872, 0.04156585616912061},
    {0.05562093689691305, -0.20395524564742123, 1.0571799111220335},
}};
constexpr Mat3 xyzToCat16{{
    {0.401288, 0.650173, -0.051461},
    {-0.250268, 1.204414, 0.045854},
    {-0.002079, 0.048952, 0.953127},
}};
constexpr Mat3 cat16ToXyz{{
    {1.86206786, -1.01125463, 0.14918677},
    {0.38752654, 0.62144744, -0.00897398},
    {-0.01584150, -0.03412294, 1.04996444},
}};
constexpr Vec3 whitePointD65{95.047, 100.0, 108.883};

Vec3 multiply(const Mat3 &m, const Vec3 &v)
{
    return {m[0][0] * v[0] + m[0][1] * v[1] + m[0][2] * v[2],
            m[1][0] * v[0] + m[1][1] * v[1] + m[1][2] * v[2],
            m[2][0] * v[0] + m[2][1] * v[1] + m[2][2] * v[2]};
}

double signum(double x)
{
    return x < 0 ? -1.0 : (x > 0 ? 1.0 : 0.0);
}

// std::fmod keeps the sign of its input, so negative angles need a full turn added: -30 becomes
// 330.
double sanitizeDegrees(double degrees)
{
    degrees = std::fmod(degrees, 360.0);
    return degrees < 0 ? degrees + 360.0 : degrees;
}

// Channel 0..255 to linear 0..100.
double linearized(int channel)
{
    const double normalized = channel / 255.0;
    const double linear = normalized <= 0.040449936 ? normalized / 12.92
                                                    : std::pow((normalized + 0.055) / 1.055, 2.4);
    return linear * 100.0;
}

// Linear 0..100 to channel 0..255.
int delinearized(double linear)
{
    const double normalized = linear / 100.0;
    // Negative input from out-of-gamut colours takes the linear branch, so std::pow never sees a
    // negative base; the clamp below then turns it into 0.
    const double delinear = normalized <= 0.0031308 ? normalized * 12.92
                                                    : 1.055 * std::pow(normalized, 1.0 / 2.4) - 0.055;
    return std::clamp(static_cast<int>(std::lround(delinear * 255.0)), 0, 255);
}

// The two branches of the L* curve meet at this ratio, about 0.008856, which is L* 8. labEpsilon
// and labKappa must stay paired or the curve gets a jump there.
constexpr double labEpsilon = 216.0 / 24389.0;
constexpr double labKappa = 24389.0 / 27.0;

double lstarFromY(double y)
{
    const double ratio = y / 100.0;
    const double f = ratio > labEpsilon ? std::cbrt(ratio) : (labKappa * ratio + 16.0) / 116.0;
    return 116.0 * f - 16.0;
}

// Inverse of lstarFromY. For L* 50, ft is 66/116 or about 0.569, and its cube gives a Y of about
// 18.42.
double yFromLstar(double lstar)
{
    const double ft = (lstar + 16.0) / 116.0;
    const double ft3 = ft * ft * ft;
    return 100.0 * (ft3 > labEpsilon ? ft3 : (116.0 * ft - 16.0) / labKappa);
}

// Alpha is dropped here, so a translucent colour is measured as if it were opaque.
Vec3 linearRgbOf(quint32 argb)
{
    return {linearized(static_cast<int>((argb >> 16) & 0xFF)),
            linearized(static_cast<int>((argb >> 8) & 0xFF)),
            linearized(static_cast<int>(argb & 0xFF))};
}

quint32 argbFromLinearRgb(const Vec3 &linear)
{
    return 0xFF000000u | (static_cast<quint32>(delinearized(linear[0])) << 16)
           | (static_cast<quint32>(delinearized(linear[1])) << 8)
           | static_cast<quint32>(delinearized(linear[2]));
}

// Equal linear channels have a luminance equal to their common value, so no search is needed to
// hit the tone.
quint32 grayOfLstar(double lstar)
{
    const double y = yFromLstar(lstar);
    return argbFromLinearRgb({y, y, y});
}

// The standard viewing conditions: D65 white, a mid-grey background (L* 50), average surround,
// adapting luminance of 200/pi lux times the background's relative luminance.
struct ViewingConditions {
    double n, aw, nbb, ncb, c, nc, fl, flRoot, z;
    Vec3 rgbD;

    static ViewingConditions standard()
    {
        const double adaptingLuminance = (200.0 / std::numbers::pi) * yFromLstar(50.0) / 100.0;
        const double backgroundLstar = 50.0;
        const double surround = 2.0;

        const Vec3 rgbW = multiply(xyzToCat16, whitePointD65);
        // With surround at 2.0, f is 1.0 and c comes out as 0.69.
        const double f = 0.8 + surround / 10.0;
        const double c = f >= 0.9 ? 0.59 + (0.69 - 0.59) * ((f - 0.9) * 10.0)
                                  : 0.525 + (0.59 - 0.525) * ((f - 0.8) * 10.0);
        // The degree of adaptation to the white point: 1 would discount the illuminant fully, 0
        // not at all. Here it is about 0.845.
        const double d = std::clamp(f * (1.0 - (1.0 / 3.6) * std::exp((-adaptingLuminance - 42.0) / 92.0)),
                                    0.0, 1.0);
        const Vec3 rgbD{d * (100.0 / rgbW[0]) + 1.0 - d, d * (100.0 / rgbW[1]) + 1.0 - d,
                        d * (100.0 / rgbW[2]) + 1.0 - d};
        const double k = 1.0 / (5.0 * adaptingLuminance + 1.0);
        const double k4 = k * k * k * k;
        const double k4F = 1.0 - k4;
        const double fl = k4 * adaptingLuminance + 0.1 * k4F * k4F * std::cbrt(5.0 * adaptingLuminance);
        const double n = yFromLstar(backgroundLstar) / whitePointD65[1];
        const double z = 1.48 + std::sqrt(n);
        const double nbb = 0.725 / std::pow(n, 0.2);

        Vec3 rgbA{};
        for (int i = 0; i < 3; ++i) {
            const double factor = std::pow(fl * rgbD[i] * rgbW[i] / 100.0, 0.42);
            rgbA[i] = 400.0 * factor / (factor + 27.13);
        }
        const double aw = (2.0 * rgbA[0] + rgbA[1] + 0.05 * rgbA[2]) * nbb;
        // Positional initialisation: the values must follow the field order. nbb fills both nbb
        // and ncb, and f is stored as nc.
        return {n, aw, nbb, nbb, c, f, fl, std::pow(fl, 0.25), z, rgbD};
    }
};

const ViewingConditions &viewingConditions()
{
    // Computed on the first call and shared afterwards, since the conditions do not depend on the
    // colour.
    static const ViewingConditions conditions = ViewingConditions::standard();
    return conditions;
}

struct Cam16 {
    double hue;
    double chroma;
    double j;
};

Cam16 cam16FromArgb(quint32 argb)
{
    const ViewingConditions &vc = viewingConditions();
    const Vec3 xyz = multiply(srgbToXyz, linearRgbOf(argb));
    const Vec3 rgbC = multiply(xyzToCat16, xyz);
    Vec3 rgbA{};
    for (int i = 0; i < 3; ++i) {
        const double rgbD = vc.rgbD[i] * rgbC[i];
        // The power is taken of the magnitude and the sign is put back below, because a negative
        // base with a fractional exponent gives NaN.
        const double af = std::pow(vc.fl * std::abs(rgbD) / 100.0, 0.42);
        rgbA[i] = signum(rgbD) * 400.0 * af / (af + 27.13);
    }
    const double a = (11.0 * rgbA[0] - 12.0 * rgbA[1] + rgbA[2]) / 11.0;
    const double b = (rgbA[0] + rgbA[1] - 2.0 * rgbA[2]) / 9.0;
    const double u = (20.0 * rgbA[0] + 20.0 * rgbA[1] + 21.0 * rgbA[2]) / 20.0;
    const double p2 = (40.0 * rgbA[0] + 20.0 * rgbA[1] + rgbA[2]) / 20.0;
    const double hue = sanitizeDegrees(std::atan2(b, a) * 180.0 / std::numbers::pi);
    const double ac = p2 * vc.nbb;
    const double j = 100.0 * std::pow(ac / vc.aw, vc.c * vc.z);
    const double huePrime = hue < 20.14 ? hue + 360.0 : hue;
    const double eHue = 0.25 * (std::cos(huePrime * std::numbers::pi / 180.0 + 2.0) + 3.8);
    const double p1 = 50000.0 / 13.0 * eHue * vc.nc * vc.ncb;
    // The 0.305 keeps the divisor above zero for black, where all three responses are 0.
    const double t = p1 * std::hypot(a, b) / (u + 0.305);
    const double alpha = std::pow(1.64 - std::pow(0.29, vc.n), 0.73) * std::pow(t, 0.9);
    return {hue, alpha * std::sqrt(j / 100.0), j};
}

// Linear sRGB (0..100, not clipped) of a CAM16 colour given by lightness J, chroma and hue.
Vec3 linearRgbOfJch(double j, double chroma, double hue)
{
    const ViewingConditions &vc = viewingConditions();
    // J of 0 would divide by zero. With alpha at 0, t and gamma are 0 too, so a and b vanish and
    // the colour is neutral.
    const double alpha = (chroma == 0.0 || j == 0.0) ? 0.0 : chroma / std::sqrt(j / 100.0);
    const double t = std::pow(alpha / std::pow(1.64 - std::pow(0.29, vc.n), 0.73), 1.0 / 0.9);
    const double hRad = hue * std::numbers::pi / 180.0;
    const double eHue = 0.25 * (std::cos(hRad + 2.0) + 3.8);
    const double ac = vc.aw * std::pow(j / 100.0, 1.0 / vc.c / vc.z);
    const double p1 = eHue * (50000.0 / 13.0) * vc.nc * vc.ncb;
    const double p2 = ac / vc.nbb;
    const double hSin = std::sin(hRad);
    const double hCos = std::cos(hRad);
    // Recovers the length of the (a, b) vector from t. The hue fixes its direction, so a and b
    // follow from the cosine and sine.
    const double gamma = 23.0 * (p2 + 0.305) * t / (23.0 * p1 + 11.0 * t * hCos + 108.0 * t * hSin);
    const double a = gamma * hCos;
    const double b = gamma * hSin;
    // Solves the equations for p2, a and b in cam16FromArgb for the three adapted responses, so a
    // change to the coefficients there must be matched here.
    const Vec3 rgbA{(460.0 * p2 + 451.0 * a + 288.0 * b) / 1403.0,
                    (460.0 * p2 - 891.0 * a - 261.0 * b) / 1403.0,
                    (460.0 * p2 - 220.0 * a - 6300.0 * b) / 1403.0};
    Vec3 rgbF{};
    for (int i = 0; i < 3; ++i) {
        const double base = std::max(0.0, 27.13 * std::abs(rgbA[i]) / (400.0 - std::abs(rgbA[i])));
        const double rgbC = signum(rgbA[i]) * (100.0 / vc.fl) * std::pow(base, 1.0 / 0.42);
        // Undoes the white point adaptation, which the forward path applied before the response
        // curve.
        rgbF[i] = rgbC / vc.rgbD[i];
    }
    return multiply(xyzToSrgb, multiply(cat16ToXyz, rgbF));
}

double relativeLuminance(const Vec3 &linearRgb)
{
    return srgbToXyz[1][0] * linearRgb[0] + srgbToXyz[1][1] * linearRgb[1] + srgbToXyz[1][2] * linearRgb[2];
}

bool inGamut(const Vec3 &linearRgb)
{
    // Absorbs rounding error from the matrices and the bisection. At the dark end, where steps are
    // finest, 0.01 is about a third of one 8-bit step, so it rounds away.
    constexpr double tolerance = 0.01;
    return std::ranges::all_of(linearRgb, [](double c) { return c >= -tolerance && c <= 100.0 + tolerance; });
}

// For a fixed hue and chroma, lightness J grows with luminance; bisect J until the colour
// has the luminance of the wanted tone.
Vec3 linearRgbAtLuminance(double hue, double chroma, double y)
{
    double low = 0.0;
    double high = 100.0;
    Vec3 rgb{};
    // Forty halvings of the range 0 to 100 leave an interval of about 1e-10. The colour returned
    // is that of the last midpoint and may lie outside the gamut, which callers must check.
    for (int step = 0; step < 40; ++step) {
        const double mid = (low + high) / 2.0;
        rgb = linearRgbOfJch(mid, chroma, hue);
        if (relativeLuminance(rgb) < y) {
            low = mid;
        } else {
            high = mid;
        }
    }
    return rgb;
}

// Empty when the chroma is too high for sRGB at this hue and luminance; solveToArgb uses that to
// steer its search.
std::optional<Vec3> inGamutColor(double hue, double chroma, double y)
{
    const Vec3 rgb = linearRgbAtLuminance(hue, chroma, y);
    if (!inGamut(rgb)) {
        return std::nullopt;
    }
    return rgb;
}

quint32 solveToArgb(double hue, double chroma, double tone)
{
    // Without chroma the hue has no effect, and at the ends of the tone range only black or white
    // remains. Tones below 0 or above 100 also land here, and the channel clamp turns them into
    // black and white.
    if (chroma < 0.0001 || tone < 0.0001 || tone > 99.9999) {
        return grayOfLstar(tone);
    }
    hue = sanitizeDegrees(hue);
    const double y = yFromLstar(tone);
    if (const auto exact = inGamutColor(hue, chroma, y)) {
        return argbFromLinearRgb(*exact);
    }
    // Out of gamut: the largest chroma that still fits, by bisection.
    double low = 0.0;
    double high = chroma;
    // The neutral colour of this tone is the fallback if no tried chroma fits.
    Vec3 best = linearRgbAtLuminance(hue, 0.0, y);
    // Here low fits and high does not. For a request of 48 the first try is 24; if it fits, the
    // next is 36, otherwise 12. Thirty halvings leave a gap far too small to show in 8-bit
    // channels.
    for (int step = 0; step < 30; ++step) {
        const double mid = (low + high) / 2.0;
        if (const auto fitting = inGamutColor(hue, mid, y)) {
            best = *fitting;
            low = mid;
        } else {
            high = mid;
        }
    }
    // The gamut test lets channels through slightly outside the range, down to -0.01 or up to
    // 100.01.
    for (double &channel : best) {
        channel = std::clamp(channel, 0.0, 100.0);
    }
    return argbFromLinearRgb(best);
}

}  // namespace

Hct::Hct(double hue, double chroma, double tone, quint32 argb)
    : _hue(hue), _chroma(chroma), _tone(tone), _argb(argb)
{
}

// The given value is kept unchanged, alpha included, so toArgb returns exactly what came in.
Hct Hct::fromArgb(quint32 argb)
{
    const Cam16 cam = cam16FromArgb(argb);
    return Hct(cam.hue, cam.chroma, lstarFromArgb(argb), argb);
}

// The result is measured again from the rounded 8-bit colour, so its getters describe the real
// colour and not the request. Chroma 0 at tone 50 solves to the grey 0x777777, whose tone is about
// 50.03.
Hct Hct::from(double hue, double chroma, double tone)
{
    const quint32 argb = solveToArgb(hue, chroma, tone);
    const Cam16 cam = cam16FromArgb(argb);
    return Hct(cam.hue, cam.chroma, lstarFromArgb(argb), argb);
}

double lstarFromArgb(quint32 argb)
{
    return lstarFromY(relativeLuminance(linearRgbOf(argb)));
}

}  // namespace vorlek::ui

// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The first six colours new chart lines take stay apart for pupils with
// protanopia, deuteranopia or tritanopia, in every colour theme: each deficiency is
// simulated with the matrices of Machado, Oliveira and Fernandes (2009) at severity
// 1.0 on linear sRGB, and any two simulated colours differ by a CIEDE2000 distance
// of at least kMinimumDistance. CIE76 would overstate the distance of saturated
// blues and understate that of greys, the very colours that are confused.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <sstream>
#include <string>

#include "engine/core/TGlobals.h"
#include "engine/core/uThemes.h"
#include "engine/workbook/TSerieLineColor.h"

using namespace qlx;

namespace {

// The smallest CIEDE2000 distance allowed between any two of the six simulated line colours.
constexpr double kMinimumDistance = 15.0;

using Matrix = std::array<std::array<double, 3>, 3>;
using Triple = std::array<double, 3>;

// A deficiency's label for the failure message, and the 3×3 matrix that `seen` applies to linear
// RGB to simulate it.
struct Deficiency {
    const char* name;
    Matrix matrix;
};

// The identity entry passes colours through unchanged, so the same distance check also covers
// normal vision.
const Deficiency kDeficiencies[] = {
    {"protanopia",
     {{{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}}},
    {"deuteranopia",
     {{{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}}},
    {"tritanopia",
     {{{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}}}},
    {"normal vision", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}},
};

// Decodes an 8-bit sRGB channel to linear light. Values up to 0.04045 use the straight segment and
// values above use the 2.4 power curve. For example, 0 gives 0.0 and 255 gives 1.0.
double linear(int channel)
{
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// A stored 0x00BBGGRR colour as seen with the deficiency, in linear sRGB.
Triple seen(std::int32_t bgr, const Matrix& m)
{
    // The colour's low byte is red, the next byte is green and the third byte is blue.
    const Triple rgb{linear(bgr & 0xFF), linear((bgr >> 8) & 0xFF), linear((bgr >> 16) & 0xFF)};
    Triple out{};
    // Each output channel is one matrix row times the linear RGB. The result is clamped to [0, 1]
    // because rows with negative entries can push a simulated colour outside the gamut.
    for (int i = 0; i < 3; ++i)
        out[i] = std::clamp(m[i][0] * rgb[0] + m[i][1] * rgb[1] + m[i][2] * rgb[2], 0.0, 1.0);
    return out;
}

// CIE L*a*b* under D65.
Triple lab(const Triple& rgb)
{
    // X and Z are divided by the D65 white's X and Z, so linear white (1, 1, 1) maps to X = Y = Z
    // = 1. Y needs no division because its coefficients already sum to 1.
    const double x = (0.4124564 * rgb[0] + 0.3575761 * rgb[1] + 0.1804375 * rgb[2]) / 0.95047;
    const double y = 0.2126729 * rgb[0] + 0.7151522 * rgb[1] + 0.0721750 * rgb[2];
    const double z = (0.0193339 * rgb[0] + 0.1191920 * rgb[1] + 0.9503041 * rgb[2]) / 1.08883;
    // Takes the cube root above (6/29)³ and uses the linear segment below it, so f stays
    // continuous and black maps to L* = 0.
    const auto f = [](double t) { return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0; };
    // White gives (100, 0, 0) and black gives (0, 0, 0).
    return {116.0 * f(y) - 16.0, 500.0 * (f(x) - f(y)), 200.0 * (f(y) - f(z))};
}

double degrees(double radians)
{
    return radians * 180.0 / std::numbers::pi;
}

double radians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

double ciede2000(const Triple& lab1, const Triple& lab2)
{
    const double c1 = std::hypot(lab1[1], lab1[2]);
    const double c2 = std::hypot(lab2[1], lab2[2]);
    const double cMean7 = std::pow((c1 + c2) / 2.0, 7.0);
    // g stretches a* for low-chroma pairs. At a mean chroma of 0, g is 0.5 and a* is scaled by
    // 1.5. At high chroma g tends to 0.
    const double g = 0.5 * (1.0 - std::sqrt(cMean7 / (cMean7 + std::pow(25.0, 7.0))));
    const double a1 = (1.0 + g) * lab1[1];
    const double a2 = (1.0 + g) * lab2[1];
    const double c1p = std::hypot(a1, lab1[2]);
    const double c2p = std::hypot(a2, lab2[2]);
    // Returns the hue angle in [0, 360). An achromatic colour (a = b = 0) gets 0.
    const auto hue = [](double b, double a) {
        if (a == 0.0 && b == 0.0)
            return 0.0;
        const double h = degrees(std::atan2(b, a));
        return h < 0.0 ? h + 360.0 : h;
    };
    const double h1 = hue(lab1[2], a1);
    const double h2 = hue(lab2[2], a2);
    const double dL = lab2[0] - lab1[0];
    const double dC = c2p - c1p;
    double dh = 0.0;
    // When either colour has zero chroma, the hue difference stays 0, so a grey pair differs only
    // in lightness and chroma.
    if (c1p * c2p != 0.0) {
        dh = h2 - h1;
        // Wraps the difference into [-180, 180]. For example, h1 = 350 and h2 = 10 give dh = -340,
        // which becomes 20.
        if (dh > 180.0)
            dh -= 360.0;
        else if (dh < -180.0)
            dh += 360.0;
    }
    const double dH = 2.0 * std::sqrt(c1p * c2p) * std::sin(radians(dh / 2.0));
    const double lMean = (lab1[0] + lab2[0]) / 2.0;
    const double cMeanP = (c1p + c2p) / 2.0;
    // With a zero-chroma colour, the plain sum is the other colour's hue, because the achromatic
    // hue is 0.
    double hMean = h1 + h2;
    if (c1p * c2p != 0.0) {
        // Averages across the wrap. For example, 350 and 10 differ by more than 180 and sum to
        // 360, which is not under 360, so the mean is (360 − 360) / 2 = 0.
        if (std::abs(h1 - h2) <= 180.0)
            hMean = (h1 + h2) / 2.0;
        else
            hMean = h1 + h2 < 360.0 ? (h1 + h2 + 360.0) / 2.0 : (h1 + h2 - 360.0) / 2.0;
    }
    const double t = 1.0 - 0.17 * std::cos(radians(hMean - 30.0)) + 0.24 * std::cos(radians(2.0 * hMean)) +
                     0.32 * std::cos(radians(3.0 * hMean + 6.0)) - 0.20 * std::cos(radians(4.0 * hMean - 63.0));
    // This rotation term peaks at 30 near hue 275 (the blue region) and fades away from it. rT
    // below uses it to couple the chroma and hue differences.
    const double dTheta = 30.0 * std::exp(-std::pow((hMean - 275.0) / 25.0, 2.0));
    const double cMeanP7 = std::pow(cMeanP, 7.0);
    const double rC = 2.0 * std::sqrt(cMeanP7 / (cMeanP7 + std::pow(25.0, 7.0)));
    const double sL = 1.0 + 0.015 * std::pow(lMean - 50.0, 2.0) / std::sqrt(20.0 + std::pow(lMean - 50.0, 2.0));
    const double sC = 1.0 + 0.045 * cMeanP;
    const double sH = 1.0 + 0.015 * cMeanP * t;
    const double rT = -std::sin(radians(2.0 * dTheta)) * rC;
    return std::sqrt(std::pow(dL / sL, 2.0) + std::pow(dC / sC, 2.0) + std::pow(dH / sH, 2.0) +
                     rT * (dC / sC) * (dH / sH));
}

std::string hex(std::int32_t bgr)
{
    // Eight bytes hold "#RRGGBB" plus the terminator.
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
    return text;
}

} // namespace

// The distance itself against published reference pairs (Sharma, Wu and Dalal 2005),
// among them the ones that test the hue's wrap and the blue region's rotation.
TEST(Ciede2000, MatchesTheReferencePairs)
{
    // Each expected distance has four decimals, so the tolerance of 1e-4 checks every digit given.
    const struct {
        Triple a, b;
        double distance;
    } pairs[] = {
        {{50.0, 2.6772, -79.7751}, {50.0, 0.0, -82.7485}, 2.0425},
        {{50.0, 0.0, 0.0}, {50.0, -1.0, 2.0}, 2.3669},
        {{50.0, 2.49, -0.001}, {50.0, -2.49, 0.0011}, 7.2195},
        {{50.0, 2.5, 0.0}, {73.0, 25.0, -18.0}, 27.1492},
        {{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
        {{90.9257, -0.5406, -0.9208}, {88.6381, -0.8985, -0.7239}, 1.5381},
    };
    for (const auto& pair : pairs)
        EXPECT_NEAR(ciede2000(pair.a, pair.b), pair.distance, 1e-4);
}

class ThemeLinePalettes : public ::testing::TestWithParam<TTheme> { };

TEST_P(ThemeLinePalettes, TheFirstSixStayApartForEveryDeficiency)
{
    // The colours new lines of a chart take, as the program hands them out.
    TGlobalsScope scope;
    // The theme is set in the scoped globals before the cycle is built, so the colours are the
    // ones handed out under the parameter's theme.
    Globals().ThemeIndex = static_cast<int>(GetParam());
    TSerieLineColor cycle;
    std::array<std::int32_t, 6> colours{};
    // The first colour is the one current before any NextColor call, so the array holds the first
    // six colours a new chart uses.
    colours[0] = cycle.CurrentColor();
    for (std::size_t i = 1; i < colours.size(); ++i)
        colours[i] = cycle.NextColor();

    // Each deficiency checks all 15 pairs of the six colours. Close pairs are collected rather
    // than asserted one by one, so a single failure lists every pair that looks alike.
    for (const Deficiency& deficiency : kDeficiencies) {
        std::ostringstream near;
        for (std::size_t i = 0; i < colours.size(); ++i)
            for (std::size_t j = i + 1; j < colours.size(); ++j) {
                const double d =
                    ciede2000(lab(seen(colours[i], deficiency.matrix)), lab(seen(colours[j], deficiency.matrix)));
                if (d < kMinimumDistance)
                    near << "  " << hex(colours[i]) << " and " << hex(colours[j]) << ": " << d << "\n";
            }
        EXPECT_TRUE(near.str().empty()) << "with " << deficiency.name << " these lines look alike:\n" << near.str();
    }
}

INSTANTIATE_TEST_SUITE_P(Themes, ThemeLinePalettes,
                         ::testing::Values(TTheme::Light, TTheme::Dark, TTheme::HighContrast), [](const auto& info) {
                             // Light breaks out of the switch to the final return, so every path
                             // of the lambda returns a name.
                             switch (info.param) {
                             case TTheme::Dark:
                                 return std::string("Dark");
                             case TTheme::HighContrast:
                                 return std::string("HighContrast");
                             case TTheme::Light:
                                 break;
                             }
                             return std::string("Light");
                         });

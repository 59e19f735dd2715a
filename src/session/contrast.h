// Contrast between two colours as WCAG 2 defines it: from 1 (the same
// luminance) to 21 (black on white). Text needs at least 4.5 to be read
// easily.
#pragma once

#include <cmath>

inline double RelativeLuminance(int red, int green, int blue) {
  const auto linear = [](int channel) {
    const double c = channel / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(red) + 0.7152 * linear(green) + 0.0722 * linear(blue);
}

inline double ContrastRatio(double luminance_a, double luminance_b) {
  const double lighter = luminance_a > luminance_b ? luminance_a : luminance_b;
  const double darker = luminance_a > luminance_b ? luminance_b : luminance_a;
  return (lighter + 0.05) / (darker + 0.05);
}

inline constexpr double kReadableContrast = 4.5;

// mul_div.cpp: MulDiv, the scaling helper that font sizes are computed with.
#include <cstdint>

#include "platform/win.h"

int MulDiv(int number, int numerator, int denominator) {
  if (denominator == 0) return -1;
  int64_t product = int64_t(number) * numerator;
  int64_t half = (denominator < 0 ? -int64_t(denominator) : int64_t(denominator)) / 2;
  // Rounded half away from zero, on the magnitudes.
  bool negative = (product < 0) != (denominator < 0);
  uint64_t magnitude = uint64_t(product < 0 ? -product : product);
  uint64_t divisor = uint64_t(denominator < 0 ? -int64_t(denominator) : int64_t(denominator));
  uint64_t q = (magnitude + uint64_t(half)) / divisor;
  if (q > uint64_t(INT32_MAX) + (negative ? 1 : 0)) return -1;
  return negative ? int(-int64_t(q)) : int(q);
}

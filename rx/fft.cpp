#include "rx/fft.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace rx {

size_t nextPowerOfTwo(size_t n) {
  size_t p = 1;
  while (p < n) p <<= 1;
  return p;
}

void fft(std::vector<Complex>& data, bool inverse) {
  const size_t n = data.size();
  for (size_t i = 1, j = 0; i < n; ++i) {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(data[i], data[j]);
  }
  // The twiddles of the largest stage serve every stage (every k-th of them); they are
  // kept per size, since the finder transforms the same frame size again and again.
  thread_local std::vector<Complex> forward, backward;
  thread_local size_t cached = 0;
  if (cached != n) {
    forward.resize(n / 2);
    backward.resize(n / 2);
    for (size_t k = 0; k < n / 2; ++k) {
      double angle = 2 * std::numbers::pi * static_cast<double>(k) / static_cast<double>(n);
      forward[k] = Complex(static_cast<float>(std::cos(angle)), static_cast<float>(-std::sin(angle)));
      backward[k] = std::conj(forward[k]);
    }
    cached = n;
  }
  const std::vector<Complex>& twiddle = inverse ? backward : forward;
  for (size_t length = 2; length <= n; length <<= 1) {
    size_t half = length / 2;
    size_t stride = n / length;
    for (size_t start = 0; start < n; start += length) {
      for (size_t k = 0; k < half; ++k) {
        Complex a = data[start + k];
        Complex b = data[start + k + half] * twiddle[k * stride];
        data[start + k] = a + b;
        data[start + k + half] = a - b;
      }
    }
  }
}

}  // namespace rx

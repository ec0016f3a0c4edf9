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
  for (size_t length = 2; length <= n; length <<= 1) {
    // The twiddles in double, so long transforms (a whole burst) keep their precision.
    double angle = 2 * std::numbers::pi / static_cast<double>(length) * (inverse ? 1 : -1);
    std::complex<double> step(std::cos(angle), std::sin(angle));
    size_t half = length / 2;
    std::vector<Complex> twiddle(half);
    std::complex<double> w(1, 0);
    for (size_t k = 0; k < half; ++k) {
      twiddle[k] = Complex(static_cast<float>(w.real()), static_cast<float>(w.imag()));
      w *= step;
    }
    for (size_t start = 0; start < n; start += length) {
      for (size_t k = 0; k < half; ++k) {
        Complex a = data[start + k];
        Complex b = data[start + k + half] * twiddle[k];
        data[start + k] = a + b;
        data[start + k + half] = a - b;
      }
    }
  }
}

}  // namespace rx

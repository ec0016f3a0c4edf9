// A small complex FFT (radix 2, in place) for the finder's spectra and for the analytic
// signal of a ping. Sizes are powers of two.
#pragma once

#include <complex>
#include <cstddef>
#include <vector>

namespace rx {

using Complex = std::complex<float>;

size_t nextPowerOfTwo(size_t n);

// Forward: X[k] = sum x[n] e^{-2 pi i k n / N}; inverse without the 1/N.
void fft(std::vector<Complex>& data, bool inverse = false);

}  // namespace rx

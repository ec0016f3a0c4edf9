#include "frame/number_text.h"

#include <cmath>
#include <cstdio>

namespace {

// The number of significant digits of a mantissa such as "1.500000" once its trailing
// zeros are dropped.
int significantDigits(const std::string& mantissa) {
  int count = 0;
  size_t last = mantissa.find_last_not_of("0.");
  for (size_t i = 0; i < mantissa.size() && i <= last; ++i)
    if (mantissa[i] >= '0' && mantissa[i] <= '9') ++count;
  return count < 1 ? 1 : count;
}

// The fixed form is kept only while it shows the value as exactly as the exponent form:
// at most `digits` digits, the zeros between the point and the first significant digit
// counted too (.0000001 but 1E-08, .0123456 but 1.234567E-02).
bool fixedFormFits(int exponent, int significant, int digits) {
  if (exponent >= 0) return exponent < digits;
  return -exponent - 1 + significant <= digits;
}

// Digits of |value| without a sign, in fixed or exponent form.
std::string magnitudeText(double value, int digits) {
  double a = std::fabs(value);
  if (a == 0) return "0";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*e", digits - 1, a);
  std::string s = buf;
  std::string mantissa = s.substr(0, s.find('e'));
  int exponent = std::atoi(s.substr(s.find('e') + 1).c_str());
  if (!fixedFormFits(exponent, significantDigits(mantissa), digits)) {
    // Exponent form: mantissa without trailing zeros, "E", sign, at least two digits.
    if (mantissa.find('.') != std::string::npos) {
      while (mantissa.back() == '0') mantissa.pop_back();
      if (mantissa.back() == '.') mantissa.pop_back();
    }
    std::snprintf(buf, sizeof buf, "%sE%c%02d", mantissa.c_str(), exponent < 0 ? '-' : '+',
                  std::abs(exponent));
    return buf;
  }
  int decimals = std::max(0, digits - 1 - exponent);
  std::snprintf(buf, sizeof buf, "%.*f", decimals, a);
  std::string fixed = buf;
  if (fixed.find('.') != std::string::npos) {
    while (fixed.back() == '0') fixed.pop_back();
    if (fixed.back() == '.') fixed.pop_back();
  }
  if (fixed.size() > 1 && fixed[0] == '0' && fixed[1] == '.') fixed.erase(0, 1);
  return fixed;
}

}  // namespace

std::string numberText(double value, bool doublePrecision) {
  int digits = doublePrecision ? 16 : 7;
  if (!doublePrecision) value = double(float(value));
  std::string m = magnitudeText(value, digits);
  return (value < 0 && m != "0" ? "-" : " ") + m;
}

std::string numberPrintText(double value, bool doublePrecision) {
  return numberText(value, doublePrecision) + " ";
}

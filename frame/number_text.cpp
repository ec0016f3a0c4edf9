#include "frame/number_text.h"

#include <cmath>
#include <cstdio>

namespace {

// Digits of |value| without a sign, in fixed or exponent form.
std::string magnitudeText(double value, int digits) {
  double a = std::fabs(value);
  if (a == 0) return "0";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*e", digits - 1, a);
  int exponent = std::atoi(std::string(buf).substr(std::string(buf).find('e') + 1).c_str());
  if (exponent >= digits || exponent < -digits) {
    // Exponent form: mantissa without trailing zeros, "E", sign, at least two digits.
    std::string s = buf;
    std::string mantissa = s.substr(0, s.find('e'));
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
  std::string s = buf;
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  if (s.size() > 1 && s[0] == '0' && s[1] == '.') s.erase(0, 1);
  return s;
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

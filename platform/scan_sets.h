// The scan codes the PC's keyboard gives an extended key alone, with Shift, with Ctrl and with
// Alt: what every display's key translation delivers (keys.h). Shift leaves the grey keys'
// codes alone (only the shift byte tells).
#pragma once

#include <cstdint>

namespace pc::scanSets {

struct ScanSet {
  uint8_t plain, shift, ctrl, alt;
};
constexpr ScanSet functionKey(int n) {  // F1..F10
  return {uint8_t(58 + n), uint8_t(83 + n), uint8_t(93 + n), uint8_t(103 + n)};
}
inline constexpr ScanSet f11{133, 135, 137, 139};
inline constexpr ScanSet f12{134, 136, 138, 140};
inline constexpr ScanSet up{72, 72, 141, 152};
inline constexpr ScanSet down{80, 80, 145, 160};
inline constexpr ScanSet left{75, 75, 115, 155};
inline constexpr ScanSet right{77, 77, 116, 157};
inline constexpr ScanSet home{71, 71, 119, 151};
inline constexpr ScanSet end{79, 79, 117, 159};
inline constexpr ScanSet pgUp{73, 73, 132, 153};
inline constexpr ScanSet pgDn{81, 81, 118, 161};
inline constexpr ScanSet insert{82, 82, 146, 162};
inline constexpr ScanSet del{83, 83, 147, 163};
inline constexpr ScanSet centre{76, 76, 143, 76};  // keypad 5

}  // namespace pc::scanSets

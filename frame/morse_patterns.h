// The program's Morse table as data: the patterns in index order (A-Z, 0-9, then . , / ?
// and the break sign for "-") and the character of each index. The start-up loads it into
// g.morseTable and g.morseChars; the ping decoder reads pings with the same table, so what
// it hears is what this station keys. Header-only, so the decoder needs no frame library.
#pragma once

namespace morse_data {

inline constexpr int patternCount = 41;

inline constexpr const char* patterns[patternCount] = {
    ".-",    "-...",  "-.-.",  "-..",   ".",      "..-.",   "--.",    "....",   "..",
    ".---",  "-.-",   ".-..",  "--",    "-.",     "---",    ".--.",   "--.-",   ".-.",
    "...",   "-",     "..-",   "...-",  ".--",    "-..-",   "-.--",   "--..",   "-----",
    ".----", "..---", "...--", "....-", ".....",  "-....",  "--...",  "---..",  "----.",
    ".-.-.-", "--..--", "-..-.", "..--..", "-...-"};

inline constexpr char characters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,/?-";

}  // namespace morse_data

// Morse code and the keying of the transmitter: the table index of a character, the delay
// lengths derived from the two speeds, the keying line, and the two senders of every
// transmit period. Lengths are delay counts (platform/delay.h); the operator's input is
// served at the service points between elements and letters (cw/input_field.h).
#pragma once

#include <string>

// The index into g.morseTable of a character: A..Z 0..25 (a..z alike), 0..9 26..35, then
// ". , / ? -" 36..40; -1 for a character outside the table (keyed as nothing at all).
int morseIndexOf(char c);

// Recomputes g.calScale, g.msgUnit, g.msgDash, g.idUnit, g.idDash and g.preIdPause from
// g.msgSpeedLpm, g.idSpeedLpm and g.loopCalibration, tells the keying watchdog the longest
// key-down the run can make (the Ctrl+T carrier) and, while a message is chosen, shows the
// speed on the transmit screen.
void computeTiming();

// The keying line of g.keyingPort: DTR and RTS up (key down) or down (key up). A keying
// device that fails stops the keying for the run (g.keyingFault says why, the transmit
// screen shows it) and the contact goes on unkeyed.
void keyDown();
void keyUp();

// The opening of every transmit period: a pulse of g.msgUnit / 1000 counts (at least one
// pass), then g.preIdPause.
void openingPulse();

// Keys g.idString at the identification speed, serving input between elements and letters;
// afterwards an "E" typed ends the program as Esc does.
void sendIdentification();

// How the keying of messages ended.
enum class MessageEnd {
  periodOver,  // the end-of-period test found the end after a whole repetition
  f8,          // F8: the period record is written, the receive period follows
};

// One repetition of g.currentMessage at the message speed, as sendMessage keys it: F8 is
// looked at before each character, input is served in each letter gap. The channel
// simulator keys its test signals with it too.
enum class Repetition {
  keyed,          // some letter or space was keyed
  waitedNothing,  // the message holds nothing the table keys
  f8,             // F8 was pressed before a character: the rest is not keyed
};
Repetition keyMessageOnce();

// Keys g.currentMessage again and again at the message speed until the period is over
// (transmitPeriodOver(), cw/sequencer.h, after every repetition) or F8 is pressed (before
// every character). "L" read after a repetition opens the received-text field.
MessageEnd sendMessage();

// The tuning carrier of Ctrl+T: key down for 18 * g.idDash counts, key up.
void tuningCarrier();

// Push-to-talk: the transmitter is switched to transmit for the span the program is on the
// air, the outermost keyed stretch (keying.h): a transmit period from its opening pulse to
// its last letter, and the Ctrl+T tuning carrier. In receive periods it is off.
//
// What switches it is the "ptt" setting (settings.h):
//   none                   nothing is switched
//   serial:DEVICE:dtr|rts  one modem line of a serial device; the other line is left alone
//   trace:FILE             lines "<micros> PTT=1|0" on the program's clock (tests, checks)
//   hamlib:MODEL[:PORT]    the rig's own PTT through Hamlib (model 1 is Hamlib's dummy rig)
//   rigctld:HOST:PORT      a running rigctld, through Hamlib's network rig
// and, for the test machine only (never from the file), "memory" (push_to_talk_trace.h).
//
// The safety rules are the keying's: a serial line is dropped right after the device
// opens, HUPCL drops it when the program is gone however it ended, and PTT goes off on
// every way out (the end of the stretch, every catch of the program's outer loop through
// dropKeyingLines(), the end of the program, exit(), the signal handlers). A rig reached
// through Hamlib cannot be switched from a signal handler: the handled end signals leave
// the program through its normal path, which switches it off, but a kill -9 (or a crash)
// leaves such a rig transmitting until its own TX time-out.
//
// Switching never throws: a device that fails (a serial adapter pulled out, a rig that
// stops answering) is switched off as far as it still listens, is not used again until
// the devices are opened anew, and leaves a line for takePushToTalkFaultText(), which the
// keying's takeKeyingFaultText() hands on, so it is shown where a keying fault is. The
// contact goes on: the keying is not stopped by a push-to-talk fault.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace pc {

// A push-to-talk device that cannot be used; the text names the setting and the reason.
struct PushToTalkError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Opens what the setting names and switches it off at once. com1 and com2 are the keying
// ports' settings: a serial device that one of them keys is refused, as the keying raises
// and drops both of its lines with every element. Throws PushToTalkError when the device
// cannot be opened (a rig that is off must not leave the operator believing he is on the
// air), when Hamlib is not built in, or when the PTT cannot be switched off.
void openPushToTalk(const std::string& setting, const std::string& com1 = "none",
                    const std::string& com2 = "none");
// Off, then closed; every end of the program runs it (closeKeyingPorts()).
void closePushToTalk();

// The outermost keyed stretch begins: on. It ends: by its end, off once the audio keyed so
// far has sounded (audio_keying.h); by an exception (unwinding), off at once.
void pushToTalkStretchBegins();
void pushToTalkStretchEnds(bool unwinding);

// Off at once; never throws. dropKeyingLines() runs it outside a keyed stretch.
void dropPushToTalk() noexcept;
// Off with async-signal-safe calls only (a serial line, a trace's line); a Hamlib rig is
// left to the program's normal way out. The device stays open.
void dropPushToTalkFromSignal();

// Every write to a keying port tells the push-to-talk watchdog the keying is alive. PTT on
// while no keying write came for longer than the longest key-down plus pushToTalkMarginMicros
// is switched off by the watchdog (a thread while a serial, trace or Hamlib device is open)
// and reported. Keying goes on: PTT is off for the rest of that stretch and on again at the
// next, since a program that stalled, or a period that keys nothing, is not on the air.
void notePushToTalkKeyingActivity() noexcept;
void setPushToTalkLongestKeyDownMicros(int64_t micros);  // 0 turns the watchdog off
inline constexpr int64_t pushToTalkMarginMicros = 3'000'000;

// One line naming the device and what failed or what the watchdog did; "" when nothing
// did. Taking it clears it.
std::string takePushToTalkFaultText();
// True for a line takePushToTalkFaultText() gave: the screen says a PTT fault apart from a
// keying fault, since the keying goes on.
bool isPushToTalkFaultText(const std::string& text);

// As last switched; and the setting, for the operator's eyes.
bool pushToTalkOn();
std::string pushToTalkSetting();

}  // namespace pc

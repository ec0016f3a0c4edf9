// A ping played back slowed down, as the operator's ear can copy it: either as a tape
// would play it (the same samples at 1/N of their rate, so the pitch falls N times), or
// re-keyed as a clean tone at a pitch the operator likes, from the key-down stretches the
// decoder read, each N times as long. Both render a sound; the player only plays it.
#pragma once

#include <array>

#include "platform/wav_file.h"
#include "rx/ping_finder.h"

namespace pings {

inline constexpr std::array<int, 5> slowDownFactors = {2, 4, 8, 16, 32};

enum class PlaybackKind { tape, rekeyed };

// The operator's pitch of the re-keyed tone.
inline constexpr double lowestRekeyPitchHz = 300;
inline constexpr double highestRekeyPitchHz = 3000;
inline constexpr double defaultRekeyPitchHz = 700;
inline constexpr int rekeyedSampleRate = 48000;
// Silence before and after the re-keyed marks, as the tape has its margins.
inline constexpr double rekeyedLeadSeconds = 0.05;

// The clip N times as long at its own rate: every sample of it falls 1/N of its rate
// later, with the samples between interpolated smoothly (cubic).
pc::Sound tapeSlowDown(const pc::Sound& clip, int factor);

// The ping's marks (from its start) N times as long, as a tone at pitchHz; each edge's
// half-height point lies at rekeyedLeadSeconds + (edge - ping start) * N.
pc::Sound rekeyedSlowDown(const rx::Ping& ping, int factor, double pitchHz,
                          int sampleRate = rekeyedSampleRate);

// The ramp of the re-keyed edges: soft enough not to click, short beside the shortest
// stretched element.
double rekeyedRiseMicros(const rx::Ping& ping, int factor);

}  // namespace pings

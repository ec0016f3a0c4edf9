// channel_sim: writes a simulated receive period (a WAV file) and its truth (TSV).
//
// usage: channel_sim [--lpm N] [--text "..."] [--seconds S] [--pings-per-minute R]
//                    [--snr DB | --snr LOW-HIGH] [--kind underdense|overdense|mixed]
//                    [--length MIN-MAX] [--tone HZ|random] [--doppler HZ] [--rate HZ]
//                    [--seed N] [--noise-only] --out F.wav [--truth F.tsv]
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "platform/whole_file.h"
#include "tools/channel_sim/channel_sim.h"

namespace {

// Turns the command line into simulator options, runs the simulation, and writes the sound and
// then, if asked for, the truth. Parsing finishes before anything is simulated or written. The
// exit code tells the failures apart: 2 for a bad command line or options the simulator refuses, 1
// for a file that could not be written.
constexpr const char* usage =
    "usage: channel_sim [options] --out FILE.wav [--truth FILE.tsv]\n"
    "  --lpm N                 keying speed, letters per minute (6000)\n"
    "  --text \"...\"            the keyed message (\"OH5ABC DL1XYZ 26 26\")\n"
    "  --seconds S             length of the sound (60)\n"
    "  --pings-per-minute R    mean rate of the pings (6)\n"
    "  --snr DB | LOW-HIGH     peak strength over the noise in 2.5 kHz, dB (6)\n"
    "  --kind K                underdense, overdense or mixed (mixed: a quarter overdense)\n"
    "  --length MIN-MAX        ping lengths in s, to 6 dB below the peak\n"
    "                          (underdense 0.05-0.55, overdense 0.5-10)\n"
    "  --tone HZ | random      the tone; random: each ping its own in 300..3000 Hz (random)\n"
    "  --doppler HZ            shift per ping in +-HZ, drift within it +-HZ/2 (10)\n"
    "  --rate HZ               sample rate (12000)\n"
    "  --seed N                the same seed gives the same sound (1)\n"
    "  --noise-only            no pings\n";

// A type of its own lets main print the usage text for a malformed command line, while options
// that parse but are out of range get only the simulator's message.
struct BadArgument : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The whole text must be a number: "6e3" gives 6000, "12x" is refused. Empty text needs its own
// test, because strtod then stops at the end of the string and would pass as 0.
double numberOf(const std::string& text, const std::string& option) {
  char* end = nullptr;
  double value = std::strtod(text.c_str(), &end);
  if (text.empty() || end != text.c_str() + text.size())
    throw BadArgument(option + " wants a number, not \"" + text + "\"");
  return value;
}

// "X" or "LOW-HIGH" (either may be negative: "-3-6").
channel_sim::Range rangeOf(const std::string& text, const std::string& option) {
  // strtod takes a leading minus as a sign and stops at the next dash, which is the separator. So
  // "-3-6" gives -3 and 6, "-12--3" gives -12 and -3, and "6" gives 6 for both ends. The order of
  // the ends is left to the simulator's checks.
  char* end = nullptr;
  double low = std::strtod(text.c_str(), &end);
  if (text.empty() || end == text.c_str()) throw BadArgument(option + " wants X or LOW-HIGH, not \"" + text + "\"");
  if (*end == 0) return {low, low};
  if (*end != '-') throw BadArgument(option + " wants X or LOW-HIGH, not \"" + text + "\"");
  double high = numberOf(end + 1, option);
  return {low, high};
}

struct Command {
  channel_sim::Options options;
  std::string out;
  // Empty means that no truth file is written.
  std::string truth;
};

// Options not named keep the defaults of Options, and a repeated option takes its last value.
Command parse(int argc, char** argv) {
  Command c;
  channel_sim::Options& o = c.options;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // Flags without a value must be handled before the step below that takes the next argument.
    if (arg == "--noise-only") {
      o.noiseOnly = true;
      continue;
    }
    // Exits at once, so help works without --out.
    if (arg == "--help" || arg == "-h") {
      std::fputs(usage, stdout);
      std::exit(0);
    }
    if (i + 1 >= argc) throw BadArgument(arg == "" ? "an empty argument" : arg + " wants a value");
    // The value is taken as it stands, even with a leading dash, which is what lets "--snr -3-6"
    // through.
    std::string value = argv[++i];
    // The cast drops a fraction: 6000.7 becomes 6000.
    if (arg == "--lpm") o.lettersPerMinute = int(numberOf(value, arg));
    else if (arg == "--text") o.text = value;
    else if (arg == "--seconds") o.seconds = numberOf(value, arg);
    else if (arg == "--pings-per-minute") o.pingsPerMinute = numberOf(value, arg);
    else if (arg == "--snr") o.snrDb = rangeOf(value, arg);
    else if (arg == "--length") o.lengthSeconds = rangeOf(value, arg);
    else if (arg == "--tone") {
      // Clears a tone set earlier on the line, so that each ping draws its own again.
      if (value == "random") o.toneHz.reset();
      else o.toneHz = numberOf(value, arg);
    } else if (arg == "--doppler") o.dopplerHz = numberOf(value, arg);
    else if (arg == "--rate") o.sampleRate = int(numberOf(value, arg));
    else if (arg == "--seed") o.seed = uint64_t(numberOf(value, arg));
    else if (arg == "--kind") {
      if (value == "underdense") o.kind = channel_sim::KindChoice::underdense;
      else if (value == "overdense") o.kind = channel_sim::KindChoice::overdense;
      else if (value == "mixed") o.kind = channel_sim::KindChoice::mixed;
      else throw BadArgument("--kind is underdense, overdense or mixed, not \"" + value + "\"");
    } else if (arg == "--out") c.out = value;
    else if (arg == "--truth") c.truth = value;
    else throw BadArgument("unknown option " + arg);
  }
  if (c.out.empty()) throw BadArgument("--out FILE.wav is needed");
  return c;
}

}  // namespace

int main(int argc, char** argv) {
  // Declared outside the first try block because the second one still needs it.
  Command command;
  try {
    command = parse(argc, argv);
  } catch (const BadArgument& e) {
    std::fprintf(stderr, "channel_sim: %s\n%s", e.what(), usage);
    return 2;
  }
  try {
    channel_sim::Channel channel = channel_sim::simulateChannel(command.options);
    // An empty string means the file was written.
    std::string problem = pc::writeWavFile(command.out, channel.sound);
    if (!problem.empty()) {
      std::fprintf(stderr, "channel_sim: %s\n", problem.c_str());
      return 1;
    }
    // The sound is already on disk here, so a failure below exits with 1 but leaves the WAV file
    // in place. A truth file of the same name is replaced.
    if (!command.truth.empty()) {
      pc::WholeFileResult truth =
          pc::writeWholeFile(command.truth, channel_sim::truthTsv(channel.pings), pc::IfExists::replace);
      if (truth.outcome != pc::WholeFileOutcome::written) {
        std::fprintf(stderr, "channel_sim: %s\n", truth.problem.c_str());
        return 1;
      }
    }
    // The length printed is the one asked for, and the count includes pings that the end of the
    // sound cuts short.
    std::printf("%s: %.1f s, %zu pings\n", command.out.c_str(), command.options.seconds,
                channel.pings.size());
  } catch (const std::invalid_argument& e) {
    std::fprintf(stderr, "channel_sim: %s\n", e.what());
    return 2;
  }
  return 0;
}

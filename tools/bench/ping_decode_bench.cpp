// How well and how fast the ping finder reads simulated receive periods (the channel
// simulator, tools/channel_sim, with its truth).
//
// - Detection: 5-minute periods of mixed underdense and overdense pings at +3 to +20 dB, at
//   1000, 2000, 4000 and 6000 letters per minute in turn: the share of the pings that carry
//   at least three whole letters that the finder found (a found ping overlaps the ping's
//   length, 0.1 s of slack either side); false pings per 5-minute period of noise alone.
// - Decoding: underdense pings of 0.1 to 0.5 s at +6 dB and at 0 dB, per speed: the
//   character error rate, the edits (substitutions, deletions, insertions) between the text
//   of the found pings over a ping and the letters the ping carries, over those letters
//   (spaces and case not counted; letters of the fading tail read after them cost nothing,
//   channel_sim::scoreDecoded). A ping not found counts all its letters as deleted.
// - Speed: findPings over a whole 5-minute period on this one thread, median of the runs;
//   live: rx::LiveFinder fed in 10 ms blocks; the delay from a ping's end to its being
//   handed out is the audio fed since its end plus the compute time of that feed.
//
// --show prints each decoded ping of the decoding figures beside its truth.
//
// usage: ping_decode_bench [--seeds N] [--runs N] [--quick] [--show] [--out FILE]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "rx/ping_finder.h"
#include "tools/channel_sim/channel_sim.h"

namespace {

using channel_sim::Channel;
using channel_sim::Options;
using channel_sim::PingTruth;

constexpr int speeds[] = {1000, 2000, 4000, 6000};
constexpr double slack = 0.1;

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double percent(double part, double whole) { return whole > 0 ? 100 * part / whole : 0; }

bool overlaps(const rx::Ping& found, const PingTruth& p) {
  return found.startSeconds < p.startSeconds + p.lengthSeconds + slack &&
         p.startSeconds - slack < found.startSeconds + found.lengthSeconds;
}

// The text of the found pings over a ping, in order.
std::string textOver(const std::vector<rx::Ping>& found, const PingTruth& p, bool* any) {
  std::string text;
  *any = false;
  for (const rx::Ping& f : found)
    if (overlaps(f, p)) {
      if (*any) text += ' ';
      text += rx::markedText(f);
      *any = true;
    }
  return text;
}

struct Settings {
  int seeds = 4;
  int runs = 5;
  std::string out;
  bool show = false;  // each decoded ping beside its truth
};

struct Detection {
  int pings = 0, found = 0, falsePings = 0, noisePeriods = 0;
};

Detection measureDetection(const Settings& s) {
  Detection d;
  for (int seed = 1; seed <= s.seeds; ++seed) {
    for (int lpm : speeds) {
      Options o;
      o.seconds = 300;
      o.kind = channel_sim::KindChoice::mixed;
      o.snrDb = {3, 20};
      o.lettersPerMinute = lpm;
      o.seed = uint64_t(seed * 100 + lpm);
      Channel c = channel_sim::simulateChannel(o);
      rx::FinderSettings finder;
      std::vector<rx::Ping> found = rx::findPings(c.sound, finder);
      for (const PingTruth& p : c.pings) {
        if (p.letterCount() < 3 || p.startSeconds + p.lengthSeconds > o.seconds) continue;
        ++d.pings;
        d.found += std::any_of(found.begin(), found.end(), [&](const rx::Ping& f) { return overlaps(f, p); });
      }
    }
    Options noise;
    noise.seconds = 300;
    noise.noiseOnly = true;
    noise.seed = uint64_t(seed);
    Channel c = channel_sim::simulateChannel(noise);
    d.falsePings += int(rx::findPings(c.sound).size());
    ++d.noisePeriods;
  }
  return d;
}

struct Decoding {
  int pings = 0, found = 0, letters = 0, errors = 0;
};

Decoding measureDecoding(const Settings& s, double snrDb, int lpm) {
  Decoding d;
  for (int seed = 1; seed <= s.seeds; ++seed) {
    Options o;
    o.seconds = 120;
    o.pingsPerMinute = 10;
    o.kind = channel_sim::KindChoice::underdense;
    o.lengthSeconds = channel_sim::Range{0.1, 0.5};
    o.snrDb = {snrDb, snrDb};
    o.lettersPerMinute = lpm;
    o.seed = uint64_t(seed * 1000 + lpm + int(snrDb));
    Channel c = channel_sim::simulateChannel(o);
    std::vector<rx::Ping> found = rx::findPings(c.sound);
    for (const PingTruth& p : c.pings) {
      if (p.letterCount() == 0 || p.startSeconds + p.audibleSeconds > o.seconds) continue;
      bool any = false;
      std::string text = textOver(found, p, &any);
      channel_sim::Score score = channel_sim::scoreDecoded(p, text);
      if (s.show)
        std::printf("%+.0f dB %d lpm  %8.3f s %5.3f s  errors %2d/%2d  truth [%s|%s|%s]  read [%s]\n", snrDb,
                    lpm, p.startSeconds, p.lengthSeconds, score.errors, score.letters,
                    p.keyedBefore.c_str(), p.letters.c_str(), p.keyedAfter.c_str(), text.c_str());
      ++d.pings;
      d.found += any;
      d.letters += score.letters;
      d.errors += score.errors;
    }
  }
  return d;
}

struct Speed {
  double decodeSeconds = 0;  // median, whole 5-minute period
  double liveMedian = 0, liveWorst = 0;
  int livePings = 0;
};

Speed measureSpeed(const Settings& s) {
  Options o;
  o.seconds = 300;
  o.lettersPerMinute = 2000;
  o.snrDb = {3, 20};
  o.seed = 77;
  Channel c = channel_sim::simulateChannel(o);
  Speed sp;
  std::vector<double> times;
  for (int run = 0; run < s.runs; ++run) {
    auto t0 = std::chrono::steady_clock::now();
    std::vector<rx::Ping> found = rx::findPings(c.sound);
    times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  sp.decodeSeconds = median(times);

  rx::LiveFinder live(c.sound.sampleRate);
  size_t block = size_t(c.sound.sampleRate / 100);
  std::vector<double> delays;
  for (size_t from = 0; from < c.sound.samples.size(); from += block) {
    size_t count = std::min(block, c.sound.samples.size() - from);
    auto t0 = std::chrono::steady_clock::now();
    live.feed(c.sound.samples.data() + from, count);
    std::vector<rx::Ping> ended = live.takeEndedPings();
    double compute = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    double fedSeconds = double(from + count) / c.sound.sampleRate;
    for (const rx::Ping& p : ended)
      delays.push_back(fedSeconds - (p.startSeconds + p.lengthSeconds) + compute);
  }
  live.finish();
  sp.livePings = int(delays.size());
  sp.liveMedian = median(delays);
  sp.liveWorst = delays.empty() ? 0 : *std::max_element(delays.begin(), delays.end());
  return sp;
}

Settings parse(int argc, char** argv) {
  Settings s;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--quick") {
      s.seeds = 1;
      s.runs = 3;
    } else if (a == "--show") {
      s.show = true;
    } else if (a == "--seeds" && i + 1 < argc) {
      s.seeds = std::max(1, std::atoi(argv[++i]));
    } else if (a == "--runs" && i + 1 < argc) {
      s.runs = std::max(1, std::atoi(argv[++i]));
    } else if (a == "--out" && i + 1 < argc) {
      s.out = argv[++i];
    } else {
      std::fprintf(stderr, "usage: ping_decode_bench [--seeds N] [--runs N] [--quick] [--show] [--out FILE]\n");
      std::exit(2);
    }
  }
  return s;
}

void line(std::string& table, const char* format, auto... values) {
  char text[256];
  std::snprintf(text, sizeof text, format, values...);
  table += text;
  table += '\n';
}

}  // namespace

int main(int argc, char** argv) {
  Settings s = parse(argc, argv);
  std::string t;
  line(t, "ping_decode_bench: %d seed(s) per figure, 12000 samples/s", s.seeds);
  line(t, "%-58s %12s %10s", "", "measured", "target");

  Detection d = measureDetection(s);
  line(t, "%-58s %11.1f%% %10s", "found: pings with >= 3 whole letters, +3..+20 dB, mixed",
       percent(d.found, d.pings), ">= 95%");
  line(t, "%-58s %12s", "  (found / pings)", (std::to_string(d.found) + " / " + std::to_string(d.pings)).c_str());
  line(t, "%-58s %12.2f %10s", "false pings per 5-minute period of noise",
       double(d.falsePings) / std::max(1, d.noisePeriods), "<= 1");

  for (double snr : {6.0, 0.0}) {
    int letters = 0, errors = 0;
    for (int lpm : speeds) {
      Decoding k = measureDecoding(s, snr, lpm);
      letters += k.letters;
      errors += k.errors;
      char label[96];
      std::snprintf(label, sizeof label, "CER %+.0f dB, %d lpm (pings found %d / %d)", snr, lpm, k.found, k.pings);
      line(t, "%-58s %11.1f%% %10s", label, percent(k.errors, k.letters), snr > 3 ? "<= 5%" : "<= 15%");
    }
    char label[96];
    std::snprintf(label, sizeof label, "CER %+.0f dB, all speeds (%d letters)", snr, letters);
    line(t, "%-58s %11.1f%% %10s", label, percent(errors, letters), snr > 3 ? "<= 5%" : "<= 15%");
  }

  Speed sp = measureSpeed(s);
  char label[96];
  std::snprintf(label, sizeof label, "decode a 5-minute period, one core (median of %d)", s.runs);
  line(t, "%-58s %11.3fs %10s", label, sp.decodeSeconds, "< 2 s");
  std::snprintf(label, sizeof label, "live: ping end to handed out, median (%d pings)", sp.livePings);
  line(t, "%-58s %11.3fs %10s", label, sp.liveMedian, "< 0.5 s");
  line(t, "%-58s %11.3fs %10s", "live: ping end to handed out, worst", sp.liveWorst, "< 0.5 s");

  std::fputs(t.c_str(), stdout);
  if (!s.out.empty()) std::ofstream(s.out) << t;
  return 0;
}

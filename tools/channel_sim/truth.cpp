// The truth of a simulated sound as TSV, and decoded text counted against it.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "tools/channel_sim/channel_sim.h"

namespace channel_sim {
namespace {

// Written as the first line and compared whole when read back. Its column order is also that of
// the fields joined in truthTsv and of the indices f[0] to f[9] in parseTruthTsv, so a new column
// changes all of them and the count below.
constexpr const char* header =
    "start_s\tlength_s\tsnr_db\ttone_hz\tlpm\tkind\tletters\tkeyed_before\tkeyed_after\taudible_s";
constexpr int columns = 10;

std::string number(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// Empty fields are kept, as a ping may have nothing keyed before or after it: "a", two tabs and
// "b" give three fields, the middle one empty.
std::vector<std::string> fieldsOf(const std::string& line) {
  std::vector<std::string> fields;
  size_t from = 0;
  for (;;) {
    size_t tab = line.find('\t', from);
    fields.push_back(line.substr(from, tab == std::string::npos ? std::string::npos : tab - from));
    if (tab == std::string::npos) return fields;
    from = tab + 1;
  }
}

bool readNumber(const std::string& field, double& value) {
  if (field.empty()) return false;
  char* end = nullptr;
  value = std::strtod(field.c_str(), &end);
  // The whole field must be a number: for "1.5x" the end stops at the x and the field is refused.
  return end == field.c_str() + field.size();
}

// Upper case, no spaces: what the letters are counted on.
std::string lettersOnly(const std::string& text) {
  std::string s;
  for (char c : text)
    if (c != ' ') s += char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The edit distances of a to every prefix of b (entry k: to the first k letters of b).
std::vector<int> editDistancesToPrefixes(const std::string& a, const std::string& b) {
  // One row of the usual edit distance table, reused for each letter of a. It starts as the
  // distances from an empty a: j insertions for the first j letters of b.
  std::vector<int> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = int(j);
  for (size_t i = 1; i <= a.size(); ++i) {
    // The previous row's entry at j - 1, kept aside because row[j - 1] has been overwritten by the
    // time it is needed. For a "AB" and b "AC" the row ends as 2, 1, 1.
    int diagonal = row[0];
    row[0] = int(i);
    for (size_t j = 1; j <= b.size(); ++j) {
      int above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row;
}

}  // namespace

// The texts go out as they are, so they must hold no tab or line break for parseTruthTsv to find
// the same fields again.
std::string truthTsv(const std::vector<PingTruth>& pings) {
  std::string out = std::string(header) + "\n";
  for (const PingTruth& p : pings) {
    out += number(p.startSeconds, 4) + "\t" + number(p.lengthSeconds, 4) + "\t" +
           number(p.peakSnrDb, 2) + "\t" + number(p.toneHz, 1) + "\t" +
           number(p.lettersPerMinute, 0) + "\t" + kindName(p.kind) + "\t" + p.letters + "\t" +
           p.keyedBefore + "\t" + p.keyedAfter + "\t" + number(p.audibleSeconds, 4) + "\n";
  }
  return out;
}

// All or nothing: one bad line gives an empty list and sets the problem. A file with just the
// header also gives an empty list, so the caller must look at the problem and not at the list's
// size.
std::vector<PingTruth> parseTruthTsv(const std::string& text, std::string* problem) {
  std::vector<PingTruth> pings;
  problem->clear();
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (number == 1) {
      if (line != header) {
        *problem = "line 1 is not the truth's header: " + line;
        return {};
      }
      continue;
    }
    if (line.empty()) continue;
    std::vector<std::string> f = fieldsOf(line);
    PingTruth p;
    // The field count is tested first; the && then keeps f[0] to f[9] from being read on a shorter
    // line.
    bool ok = int(f.size()) == columns && readNumber(f[0], p.startSeconds) &&
              readNumber(f[1], p.lengthSeconds) && readNumber(f[2], p.peakSnrDb) &&
              readNumber(f[3], p.toneHz) && readNumber(f[4], p.lettersPerMinute) &&
              (f[5] == "underdense" || f[5] == "overdense") && readNumber(f[9], p.audibleSeconds);
    if (!ok) {
      *problem = "line " + std::to_string(number) + " is not a ping of the truth: " + line;
      return {};
    }
    p.kind = f[5] == "underdense" ? PingKind::underdense : PingKind::overdense;
    p.letters = f[6];
    p.keyedBefore = f[7];
    p.keyedAfter = f[8];
    pings.push_back(p);
  }
  if (number == 0) *problem = "the truth is empty";
  return pings;
}

Score scoreDecoded(const PingTruth& ping, const std::string& decoded) {
  std::string read = lettersOnly(decoded);
  std::string core = lettersOnly(ping.letters);
  std::string before = lettersOnly(ping.keyedBefore);
  std::string after = lettersOnly(ping.keyedAfter);
  Score score;
  score.letters = int(core.size());
  // A starting bound: every letter wrong, plus those missing or left over. The alignments below
  // can just lower it.
  score.errors = int(std::max(read.size(), core.size()));
  // Letters of what was keyed around the ping, read where they were keyed, cost nothing:
  // the reference may start inside keyedBefore and end anywhere inside keyedAfter.
  for (size_t i = 0; i <= before.size(); ++i) {
    std::string reference = before.substr(before.size() - i) + core;
    // The prefixes from this length on contain the whole core, so unread letters of the ping still
    // count as errors. With "CQ" before, "AB" as the core and "DE" after, a read "QABD" costs 0:
    // at i = 1 the reference is "QABDE" and its first four letters match.
    size_t shortest = reference.size();
    reference += after;
    std::vector<int> distances = editDistancesToPrefixes(read, reference);
    score.errors = std::min(score.errors,
                            *std::min_element(distances.begin() + long(shortest), distances.end()));
  }
  return score;
}

}  // namespace channel_sim

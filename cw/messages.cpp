// What the transmitter sends: the identification, the fixed parts of the messages, the
// message of each function key, the national no-identification rule and the record of
// the changes made during a transmit period.
#include "cw/messages.h"

#include <algorithm>
#include <string>

#include "cw/transmit_screen.h"
#include "frame/field_input.h"
#include "frame/globals.h"
#include "platform/clock.h"
#include "platform/control.h"
#include "platform/screen.h"

namespace {

// The notice shown instead of the transmit mode when a Finnish station asks to operate
// without identification: three lines from the top of a cleared screen.
const char* const noIdentificationLines[] = {
    " NO ID = EI SALLITTU TOIMINTO SUOMESSA! (RAM 6.15 b)",
    "",
    " nopeussuositus maksimi 80mki/min saatu THK:lta (Lumisaar) puhelimitse 02-02-1993",
};

// The two-letter prefixes under which the rule applies, exactly these (not "Oh" or "oH").
const char* const prefixesNeedingIdentification[] = {"OH", "oh", "OJ", "oj"};

const char* const noIdentification = "-";
const char* const rogerRunText = "RRRRRRRR";
const char* const rogerSeventyThreeTail = " RRRR73RRRR";

// The suffix looks at most this far back from the end of the call.
constexpr int suffixSearchDepth = 5;
constexpr size_t suffixFallbackLength = 3;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string threeTimes(const std::string& s) { return s + s + s; }

}  // namespace

std::string suffixOf(const std::string& call) {
  if (call.empty()) return "";
  const int length = int(call.size());
  std::string suffix(1, call.back());
  for (int fromEnd = 2; fromEnd <= suffixSearchDepth; ++fromEnd) {
    // A call shorter than five has no digit before its first character.
    if (fromEnd > length) break;
    char c = call[size_t(length - fromEnd)];
    if (isDigit(c)) return suffix;
    suffix.insert(suffix.begin(), c);
  }
  return call.substr(call.size() - std::min(call.size(), suffixFallbackLength));
}

void rebuildCallsPart() { g.callsPart = g.hisCall + g.separator + g.myCall; }

void prepareMessageParts() {
  g.idString = g.cwId == noIdentification ? "" : "DE " + g.cwId;
  g.separator = " ";
  g.cqMessage = "CQ " + g.myCall;
  g.rogerPrefix = !g.myCall.empty() && g.myCall.back() == 'R' ? "RR" : "R";
  g.rogerRun = rogerRunText;
  g.rogerSeventyThree = g.myCall + rogerSeventyThreeTail;
  g.mySuffix = suffixOf(g.myCall);
  rebuildCallsPart();
  g.rogerReport = g.rogerPrefix + g.report;
}

bool identificationRefused(const std::string& myCall, const std::string& cwId) {
  if (cwId != noIdentification) return false;
  const std::string prefix = myCall.substr(0, 2);
  for (const char* refused : prefixesNeedingIdentification)
    if (prefix == refused) return true;
  return false;
}

void applyNoIdentificationRule() {
  if (!identificationRefused(g.myCall, g.cwId)) return;
  pc::cls();
  for (const char* line : noIdentificationLines) pc::printLine(line);
  waitForKey();
  throw pc::RestartFromStep{1};
}

void buildMessage(int inputType) {
  rebuildCallsPart();
  g.rogerReport = g.rogerPrefix + g.report;
  switch (inputType) {
    case 1:
      g.currentMessage = g.callsPart;
      break;
    case 2:
      g.currentMessage = g.callsPart + " " + threeTimes(g.report);
      break;
    case 3:
      // Without a report yet, three single R stand in until the report field completes.
      g.currentMessage =
          g.callsPart + " " + (g.report.empty() ? threeTimes("R") : threeTimes(g.rogerReport));
      break;
    case 4:
      g.currentMessage = g.rogerRun + g.mySuffix;
      break;
    case 5:
      g.currentMessage = g.rogerSeventyThree;
      break;
    case 6:
      g.currentMessage = g.cqMessage;
      break;
    default:
      break;
  }
}

void recordMessageChange() {
  if (g.runState == 1) g.messageHistory += " + " + pc::timeText() + " " + g.currentMessage;
  repaintMessageLine();
}

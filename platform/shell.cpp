/*
 * Runs outside programs through the back end and words a failing status as one line for the screen
 * model. The splitter turns a command line into the argument vector that runProgram takes, its
 * first word being the program named in messages. No state is kept between calls.
 */
#include "platform/shell.h"

#include <string.h>

#include "platform/backend.h"
#include "platform/control.h"
#include "platform/files.h"
#include "platform/screen.h"
#include "platform/signals.h"

namespace pc {

namespace {

constexpr int notFound = 127;
constexpr int notExecutable = 126;
// Above this a shell's status tells a signal.
constexpr int signalStatusBase = exitCodeForSignal(0);

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Inside double quotes a backslash keeps its meaning only before these.
bool escapableInDoubleQuotes(char c) { return c == '"' || c == '\\' || c == '$' || c == '`'; }

}  // namespace

std::string programOutcomeText(const std::string& program, int status) {
  if (status == 0) return "";
  if (status == notFound) return program + ": command not found";
  if (status == notExecutable) return program + ": cannot be executed";
  // With a base of 128, status 137 gives signal 9 and "(SIGKILL)"; 128 itself falls through to the
  // plain exit line.
  if (status > signalStatusBase) {
    int signal = status - signalStatusBase;
    const char* name = sigabbrev_np(signal);
    return program + ": ended by signal " + std::to_string(signal) +
           (name ? std::string(" (SIG") + name + ")" : std::string());
  }
  return program + ": exited with status " + std::to_string(status);
}

int runProgram(const std::vector<std::string>& argv) {
  // Guards argv[0] below; an empty vector gives 127 with no line printed.
  if (argv.empty()) return notFound;
  int status = backend().runProgram(argv);
  if (status != 0) printLine(programOutcomeText(argv[0], status));
  return status;
}

std::optional<std::vector<std::string>> splitCommandWords(std::string_view line) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false;  // a word has begun, though it may still be empty ('')
  for (size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (isBlank(c)) {
      if (inWord) words.push_back(std::move(word));
      // A moved-from string has no specified content, so it is cleared before the next word.
      word.clear();
      inWord = false;
      continue;
    }
    inWord = true;
    if (c == '\\') {
      if (++i == line.size()) return std::nullopt;
      word += line[i];
    } else if (c == '\'') {
      size_t close = line.find('\'', i + 1);
      if (close == std::string_view::npos) return std::nullopt;
      word.append(line.substr(i + 1, close - i - 1));
      // The loop's ++i then passes the closing quote with the word still open: a'b c'd is the
      // single word ab cd.
      i = close;
    } else if (c == '"') {
      for (++i;; ++i) {
        if (i == line.size()) return std::nullopt;
        if (line[i] == '"') break;
        // Skips the backslash only before an escapable character: "\$x" gives $x, while "\n" keeps
        // both characters.
        if (line[i] == '\\' && i + 1 < line.size() && escapableInDoubleQuotes(line[i + 1])) ++i;
        word += line[i];
      }
    } else {
      word += c;
    }
  }
  if (inWord) words.push_back(std::move(word));
  return words;
}

void copyFile(const std::string& from, const std::string& to, size_t maxBytes) {
  // The source is read first, so if that throws, the write never begins.
  writeFileAtomically(to, openForInput(from, maxBytes).data);
}

}  // namespace pc

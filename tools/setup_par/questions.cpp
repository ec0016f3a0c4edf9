#include "tools/setup_par/questions.h"

#include <istream>
#include <ostream>
#include <string>

#include "platform/escaped_text.h"

namespace {

// Typed answers lose the blanks around them and the CR of a line from a DOS file.
std::string trimmedAnswer(std::string line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
    line.pop_back();
  size_t start = line.find_first_not_of(" \t");
  return start == std::string::npos ? std::string() : line.substr(start);
}

void putQuestion(std::ostream& out, const FieldInfo& info,
                 const std::optional<std::string>& current) {
  out << info.question;
  if (current) out << " [" << pc::escapedForTerminal(*current) << "]";
  out << ": " << std::flush;
}

}  // namespace

std::optional<StationSetup> askSetup(const FieldTexts& given, std::istream& in,
                                     std::ostream& out, bool echoAnswers) {
  StationSetup setup;
  for (const FieldInfo& info : fieldTable()) {
    std::optional<std::string> current = givenText(given, info.field);
    if (!current) current = defaultText(info.field, setup);
    while (true) {
      putQuestion(out, info, current);
      std::string line;
      if (!std::getline(in, line)) {
        out << "\n";
        return std::nullopt;
      }
      std::string answer = trimmedAnswer(line);
      // Typed bytes are repeated escaped: an escape sequence in the input would act on the
      // terminal instead of being seen.
      if (echoAnswers) out << pc::escapedForTerminal(answer) << "\n";
      if (answer.empty() && !current) {
        out << "  A value is needed: " << info.help << ".\n";
        continue;
      }
      std::string value = answer.empty() ? *current : answer;
      std::string broken = applyField(setup, info.field, value);
      if (broken.empty()) break;
      out << "  \"" << pc::escapedForTerminal(value) << "\" will not do: the value " << broken
          << ".\n";
    }
  }
  return setup;
}

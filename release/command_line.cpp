/*
 * Cuts a command tail into words and folds them, left to right, into options, a help request or an
 * error. splitArguments feeds parseCommandLine, which stops at the first error or help request;
 * later words are then not looked at, though options read before it stay in the result.
 */
#include "release/command_line.h"

#include "release/release_messages.h"

namespace release {

std::vector<std::string> splitArguments(std::string_view tail) {
  std::vector<std::string> words;
  std::string word;
  for (char c : tail) {
    if (static_cast<unsigned char>(c) <= ' ') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word.push_back(c);
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

static char upper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

static std::string withArgument(Message message, const std::string& arg) {
  return std::string(messageText(message)) + arg;
}

ParsedCommandLine parseCommandLine(const std::vector<std::string>& args) {
  ParsedCommandLine result;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg[0] == '?') {
      result.showHelp = true;
      return result;
    }
    if (arg[0] != '/' && arg[0] != '-') {
      // A later name replaces an earlier one.
      result.options.markName = arg;
      continue;
    }
    if (arg.size() == 1) {
      result.error = withArgument(Message::MissingOptionFollowing, arg);
      return result;
    }
    // An option is exactly two characters: /k gives 'K', but /KE has three, so letter becomes '\0'
    // and the word ends as an unknown option.
    const char letter = arg.size() == 2 ? upper(arg[1]) : '\0';
    if (letter == 'E') {
      result.options.useEms = false;
    } else if (letter == 'K') {
      result.options.keepMark = true;
    } else if (letter == '?') {
      result.showHelp = true;
      return result;
    } else if (letter == 'S') {
      if (i + 1 >= args.size()) {
        result.error = messageText(Message::KeyStringMissing);
        return result;
      }
      // Advancing i takes the next word as the keys whatever it looks like: in "/S /K" the keys
      // are "/K" and keepMark stays false.
      const std::string& keys = args[++i];
      if (keys.size() > kMaxStuffedKeys) {
        result.error = messageText(Message::TooManyKeys);
        return result;
      }
      result.options.stuffKeys = keys + '\r';
    } else {
      result.error = withArgument(Message::UnknownOption, arg);
      return result;
    }
  }
  return result;
}

}  // namespace release

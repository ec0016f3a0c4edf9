/*
 * Reads the arguments into a CommandLine and builds the help text. Both go through fieldTable, so
 * an entry there is accepted as an option and listed in the help. Parsing stops at the first bad
 * argument and returns what was read so far with error set, so a caller must look at error first.
 */
#include "tools/setup_par/command_line.h"

#include <string_view>

namespace {

const FieldInfo* fieldOfOption(std::string_view name) {
  for (const FieldInfo& info : fieldTable())
    if (name == info.option) return &info;
  return nullptr;
}

bool isSwitch(std::string_view name) {
  return name == "--force" || name == "--ask" || name == "--help" || name == "-h";
}

// Call only after isSwitch has accepted the name: whatever is left over counts as help.
void setSwitch(CommandLine& cl, std::string_view name) {
  if (name == "--force") cl.force = true;
  else if (name == "--ask") cl.ask = true;
  else cl.help = true;
}

// "--cw-id --force" is a forgotten value, not a CW ID; "-" and "-4.5" are values.
bool looksLikeOption(std::string_view arg) { return arg.size() > 2 && arg.substr(0, 2) == "--"; }

}  // namespace

CommandLine parseCommandLine(const std::vector<std::string>& args) {
  CommandLine cl;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    size_t equals = arg.find('=');
    // Without '=' this is the whole argument. The split is at the first '=', so a value may
    // contain more of them.
    std::string_view name = arg.substr(0, equals);
    // A switch takes no value: "--force=1" falls through and is refused as unknown.
    if (isSwitch(name) && equals == std::string_view::npos) {
      setSwitch(cl, name);
      continue;
    }
    const FieldInfo* field = fieldOfOption(name);
    // Past this test, a null field means --output.
    if (!field && name != "--output") {
      cl.error = "unknown option \"" + std::string(arg) + "\" (see --help)";
      return cl;
    }
    std::string value;
    if (equals != std::string_view::npos) {
      // After '=' the value may be empty or begin with "--", which the separate form refuses.
      value = std::string(arg.substr(equals + 1));
    } else if (i + 1 < args.size() && !looksLikeOption(args[i + 1])) {
      value = args[++i];
    } else {
      cl.error = std::string(name) + " needs a value (see --help)";
      return cl;
    }
    // A repeated option overwrites the earlier value.
    if (field) givenText(cl.fields, field->field) = value;
    else cl.outputPath = value;
  }
  if (cl.outputPath.empty()) cl.error = "--output needs a file name";
  return cl;
}

std::string helpText() {
  std::string text =
      "Usage: setup-par [options]\n"
      "Writes the station record setup.par that velkora reads at start-up.\n"
      "\n"
      "Station values (texts in either case; written upper case):\n";
  for (const FieldInfo& info : fieldTable()) {
    std::string option = std::string("  ") + info.option + " VALUE";
    // Pads to the help column, but would also cut an option name of more than 16 characters.
    option.resize(24, ' ');
    text += option + info.help + "\n";
  }
  text +=
      "\n"
      "Run options:\n"
      "  --output PATH         the file to write (default ./setup.par)\n"
      "  --force               replace an existing file; without it the file is kept\n"
      "  --ask                 ask each value, default in brackets; Enter keeps it\n"
      "  --help                this text\n"
      "\n"
      "Needed unless --ask: --locator, --call, --period, --speed, --id-speed.\n"
      "Exit status: 0 written; 1 nothing written (file exists, input ended, write failed);\n"
      "2 a bad value or option, nothing written.\n";
  return text;
}

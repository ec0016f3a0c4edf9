/*
 * Runs a guest program against a saved machine image and translates text between the host's UTF-8
 * and code page 437. runFromSetting passes the image name from the environment to runHostProgram,
 * which builds the command tail, lets an optional callback answer it, and otherwise goes to
 * runTailOnImage to load, run, print and save. Failures on the host side are printed after the
 * host program's name and give exit code 1.
 */
#include "platform/dos/host_runner.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>

#include "platform/cp437.h"
#include "platform/escaped_text.h"
#include "platform/dos/image_file.h"
#include "platform/dos/pc_layout.h"

namespace dospc {

namespace {

// The next character of a UTF-8 text; false for bytes that are not UTF-8
// (a stray continuation byte, a sequence cut short, an overlong form, a
// surrogate, or a code beyond U+10FFFF).
bool nextCharacter(std::string_view text, size_t& at, char32_t& character) {
  // The caller must keep `at` below text.size(). For the bytes C3h A9h the first leaves 3, the
  // second adds 29h, and 3 * 64 + 29h gives E9h.
  const uint8_t first = uint8_t(text[at++]);
  int more = 0;
  char32_t minimum = 0;
  if (first < 0x80) {
    character = first;
    return true;
  }
  if ((first & 0xE0) == 0xC0) more = 1, minimum = 0x80, character = first & 0x1F;
  else if ((first & 0xF0) == 0xE0) more = 2, minimum = 0x800, character = first & 0x0F;
  else if ((first & 0xF8) == 0xF0) more = 3, minimum = 0x10000, character = first & 0x07;
  else return false;
  for (; more > 0; --more) {
    if (at >= text.size() || (uint8_t(text[at]) & 0xC0) != 0x80) return false;
    character = (character << 6) | (uint8_t(text[at++]) & 0x3F);
  }
  // The minimum refuses overlong forms: C0h AFh would decode to 2Fh, but two-byte forms start at
  // 80h.
  return character >= minimum && character <= 0x10FFFF && !(character >= 0xD800 && character <= 0xDFFF);
}

// The refused character is repeated on the terminal: one the terminal would act on (a C1
// control, a direction override) is written out as its bytes.
std::string characterName(char32_t character) {
  std::string utf8;
  pc::appendUtf8(utf8, character);
  const std::string shown = pc::escapedForTerminal(utf8);
  char code[16];
  std::snprintf(code, sizeof code, "U+%04X", unsigned(character));
  return "\"" + shown + "\" (" + code + ")";
}

}  // namespace

// `error` is written only on failure and not cleared on success, so a caller that tests it must
// pass it in empty.
std::string codePage437Of(std::string_view utf8, std::string& error) {
  std::string out;
  for (size_t at = 0; at < utf8.size();) {
    char32_t character = 0;
    if (!nextCharacter(utf8, at, character)) {
      error = "the command line is not UTF-8 text";
      return "";
    }
    if (character < 0x80) {
      out.push_back(char(character));
      continue;
    }
    const int code = pc::unicodeToCp437(character);
    // One test covers both refusals: no code at all, and a glyph whose code is a control code,
    // such as 01h for U+263A.
    if (code < 0x80) {
      error = "the command line holds " + characterName(character) +
              ", which has no printable character in code page 437";
      return "";
    }
    out.push_back(char(code));
  }
  return out;
}

std::string hostTextOf(std::string_view cp437) {
  std::string out;
  for (char c : cp437) {
    // char may be signed, so the cast is what makes codes from 80h up compare above 7Fh.
    if (uint8_t(c) < 0x80) out.push_back(c);
    else pc::appendUtf8(out, pc::cp437ToUnicode(uint8_t(c)));
  }
  return out;
}

DosCommandTail dosCommandTail(const std::vector<std::string>& args) {
  DosCommandTail tail;
  for (const std::string& a : args) {
    const std::string text = codePage437Of(a, tail.error);
    if (!tail.error.empty()) return {"", tail.error};
    tail.bytes += " " + text;
  }
  // Counted after conversion, so an accented letter that takes two UTF-8 bytes counts as one; the
  // blank before each argument counts too.
  if (tail.bytes.size() > kCommandTailMaxText) return {"", "the command line is longer than DOS allows (126 characters)"};
  return tail;
}

static int runTailOnImage(const GuestProgram& program, const std::filesystem::path& image, const std::string& tail,
                          const std::string& hostName, std::ostream& out, std::ostream& err) {
  DosPc pc;
  if (const std::string error = loadImage(image, pc); !error.empty()) {
    err << hostName << ": " << error << "\n";
    return 1;
  }
  // The run ends in a save: an image that could not be replaced is refused before the program runs.
  if (const ImageFile file = resolveImageFile(image); !file.problem.empty()) {
    err << hostName << ": " << image.string() << ": " << file.problem << "\n";
    return 1;
  }
  std::string loadError;
  // A negative code means the program was not loaded; that path returns before the save and leaves
  // the image file as it was.
  const int code = execProgram(pc, program, tail, &loadError);
  if (code < 0) {
    err << hostName << ": DOS could not load " << program.name << ": " << loadError << "\n";
    return 1;
  }
  // Printed before the save, so the program's output is seen even when the image cannot be
  // written.
  out << hostTextOf(pc.console) << std::flush;
  if (const std::string error = saveImage(pc, image); !error.empty()) {
    err << hostName << ": " << error << "\n";
    return 1;
  }
  return code;
}

int runOnImage(const GuestProgram& program, const std::filesystem::path& image, const std::vector<std::string>& args,
               const std::string& hostName, std::ostream& out, std::ostream& err) {
  const DosCommandTail tail = dosCommandTail(args);
  if (!tail.error.empty()) {
    err << hostName << ": " << tail.error << "\n";
    return 1;
  }
  return runTailOnImage(program, image, tail.bytes, hostName, out, err);
}

int runHostProgram(const GuestProgram& program, const char* image, const std::vector<std::string>& args,
                   const std::string& hostName, CommandLineAnswer answer, std::ostream& out, std::ostream& err) {
  const DosCommandTail tail = dosCommandTail(args);
  if (!tail.error.empty()) {
    err << hostName << ": " << tail.error << "\n";
    return 1;
  }
  if (answer != nullptr) {
    // Asked before the image name is looked at, so a help text or a command-line error needs no
    // image to be set.
    const AnswerWithoutPc answered = answer(tail.bytes);
    if (answered.given) {
      out << hostTextOf(answered.output) << std::flush;
      return answered.exitCode;
    }
  }
  if (image == nullptr || *image == '\0') {
    err << hostName << ": no machine image given; set " << kImageSetting << " to an image made with 'dospc create'\n";
    return 1;
  }
  return runTailOnImage(program, image, tail.bytes, hostName, out, err);
}

// getenv gives a null pointer when the setting is absent, which runHostProgram reports if it needs
// the image. An exception derived from std::exception becomes one line on standard error and exit
// code 1.
int runFromSetting(const GuestProgram& program, int argc, char** argv, CommandLineAnswer answer) {
  const std::string hostName = std::filesystem::path(argv[0]).filename().string();
  try {
    return runHostProgram(program, std::getenv(kImageSetting), std::vector<std::string>(argv + 1, argv + argc), hostName,
                          answer, std::cout, std::cerr);
  } catch (const std::exception& e) {
    std::cerr << hostName << ": " << e.what() << "\n";
    return 1;
  }
}

}  // namespace dospc

// dospc: sets up and inspects a simulated DOS PC kept in a machine image,
// standing in for the operator at the DOS prompt. Each command loads the
// image, does one thing and saves it; on any error the image stays as it was.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "flagclr/flag_clear.h"
#include "platform/dos/arena.h"
#include "platform/dos/boot.h"
#include "platform/dos/ems.h"
#include "platform/dos/host_runner.h"
#include "platform/dos/image_file.h"
#include "platform/dos/resident_programs.h"
#include "release/release_program.h"
#include "tools/dospc/show_state.h"

namespace fs = std::filesystem;
using namespace dospc;

namespace {

constexpr const char* kUsage =
    "usage: dospc COMMAND IMAGE [ARGUMENTS]\n"
    "  create IMAGE [--type I|N] [--no-ems] [--ems-pages N] [--drive DIR] [--force]\n"
    "  start IMAGE NAME [--paras HEX] [--hook HEX]... [--ems PAGES]... [--irq N]... [--iac] [--tail TEXT]\n"
    "  mark IMAGE [NAME]          a mark; a name beginning with ! is protected\n"
    "  filemark IMAGE FILE        a file mark, its state written to FILE on drive C:\n"
    "  stopmark IMAGE             a mark that release never passes\n"
    "  watch IMAGE                the watcher\n"
    "  batch IMAGE begin|end      a batch file starts or ends\n"
    "  run IMAGE release|flagclr [ARGUMENTS...]\n"
    "  show IMAGE\n"
    "  damage IMAGE BLOCK|last CHAR  sets the signature byte of block number BLOCK\n"
    "  poke IMAGE SEG:OFF HEX...  writes bytes into memory\n"
    "  fault IMAGE ems-query HEX | ems-free HANDLE | dos-free SEG | none\n"
    "Vectors, segments, offsets, bytes and paragraphs are hexadecimal; pages, IRQs,\n"
    "handles and block numbers are decimal.\n";

// Carries a message for the user up to main, which prints it and returns 1. Thrown inside a
// command, it skips the save in dispatch, and that is what leaves the image file unchanged.
struct Failure {
  std::string message;
};

[[noreturn]] void failWith(const std::string& message) { throw Failure{message}; }

// Reads a number that must fill the whole text: "12x" stops after two characters and is refused.
// Callers pass a max that fits the type they cast the result to, so those casts lose nothing.
unsigned number(const std::string& text, int base, unsigned max, const char* what) {
  size_t used = 0;
  unsigned long value = 0;
  try {
    value = std::stoul(text, &used, base);
  } catch (const std::exception&) {
    // With used at 0, a non-empty text that stoul could not convert fails the length test below,
    // with the same message as a number out of range. A text such as "-1" does convert, to a huge
    // value, and fails on max.
    used = 0;
  }
  if (used != text.size() || value > max) failWith(std::string("bad ") + what + ": " + text);
  return unsigned(value);
}

// A cursor over the command line's words. Commands take words through next, and dispatch reports
// whatever is left after a changing command as an error, so a command must advance the cursor past
// everything it uses.
struct Args {
  std::vector<std::string> words;
  size_t at = 0;
  bool more() const { return at < words.size(); }
  std::string next(const char* what) {
    if (!more()) failWith(std::string("missing ") + what);
    return words[at++];
  }
};

DosPc load(const fs::path& image) {
  DosPc pc;
  if (const std::string error = loadImage(image, pc); !error.empty()) failWith(error);
  return pc;
}

void save(const DosPc& pc, const fs::path& image) {
  if (const std::string error = saveImage(pc, image); !error.empty()) failWith(error);
}

// A command that changes the PC ends in a save; an image that could not be
// replaced is refused before anything is done.
void checkReplaceable(const fs::path& image) {
  if (const ImageFile file = resolveImageFile(image); !file.problem.empty()) failWith(image.string() + ": " + file.problem);
}

// Text that goes into the PC (a command tail, a mark's name) in its code page.
std::string dosText(const std::string& text) {
  std::string error;
  const std::string converted = codePage437Of(text, error);
  if (!error.empty()) failWith(error);
  return converted;
}

// A file mark's name is a DOS file name and, on drive C:, a host file name: it stays ASCII,
// as the same letters beyond it would be UTF-8 in the mark and code page 437 on release's
// command line, which could then never name it.
std::string fileMarkName(const std::string& name) {
  for (char c : name)
    if (static_cast<unsigned char>(c) >= 0x80)
      failWith("a file mark's name holds only ASCII letters, digits and marks");
  return name;
}

void checkInstalled(const Installed& installed) {
  // A process segment of 0 means nothing was installed; the reason is then in the error.
  if (installed.psp == 0) failWith(installed.error);
}

// Gives the name as DOS would hold it: "tsr" becomes "TSR.COM" and "tsr.exe" becomes "TSR.EXE". A
// dot anywhere counts as an extension already given.
std::string programFileName(std::string name) {
  if (name.empty()) failWith("the program name is empty");
  if (name[0] == '.') failWith("the program name " + name + " has nothing before its extension");
  for (char& c : name) c = char(std::toupper(static_cast<unsigned char>(c)));
  return name.find('.') == std::string::npos ? name + ".COM" : name;
}

// Stands apart from kChangingCommands, as there is no image to load yet: it boots a new PC, makes
// its own check of the target and saves by itself.
int createCommand(const fs::path& image, Args& args) {
  BootOptions boot;
  std::optional<fs::path> drive;
  bool force = false;
  while (args.more()) {
    const std::string option = args.next("option");
    if (option == "--type") {
      const std::string type = args.next("machine type");
      // Anything but a single letter becomes a null character, which the next test refuses, so
      // "IBM" is an error while "i" is taken as I.
      const char letter = type.size() == 1 ? char(std::toupper(static_cast<unsigned char>(type[0]))) : '\0';
      if (letter != 'I' && letter != 'N') failWith("machine type is I or N");
      boot.machineType = letter;
    } else if (option == "--no-ems") {
      boot.ems = false;
    } else if (option == "--ems-pages") {
      boot.emsPages = uint16_t(number(args.next("page count"), 10, 2048, "page count"));
    } else if (option == "--drive") {
      drive = args.next("folder");
    } else if (option == "--force") {
      force = true;
    } else {
      failWith("unknown option " + option);
    }
  }
  // Through a link the real file is made or replaced, and drive C: goes beside it.
  const ImageFile file = resolveImageFile(image);
  if (!file.problem.empty()) failWith(image.string() + ": " + file.problem);
  // Tested on the resolved file, so a link to an existing image needs --force as well.
  if (fs::exists(file.real) && !force) failWith(image.string() + " exists; add --force to replace it");
  DosPc pc = bootPc(boot);
  // Without --drive the folder is named after the image: "pcs/test.img" gets "pcs/test_c".
  pc.drive.folder = drive.value_or(file.real.parent_path() / (file.real.stem().string() + "_c"));
  std::error_code ec;
  // A folder that already exists is no error here, so an image can be created again over the same
  // drive C:. The folder is made before the save, so a failure here leaves no image pointing at a
  // missing drive.
  fs::create_directories(pc.drive.folder, ec);
  if (ec) failWith("cannot make the drive folder " + pc.drive.folder.string());
  save(pc, image);
  std::cout << "created " << image.string() << ": " << (boot.machineType == 'N' ? "NEC PC-9800" : "IBM PC")
            << (boot.ems ? ", EMS " + std::to_string(boot.emsPages) + " pages" : ", no EMS") << ", drive C: is "
            << pc.drive.folder.string() << "\n";
  return 0;
}

void printInstalled(const char* what, uint16_t psp) {
  char segment[8];
  std::snprintf(segment, sizeof segment, "%04X", unsigned(psp));
  std::cout << what << " resident, its process at " << segment << "\n";
}

// Collects all the options before anything touches the PC. --hook, --ems and --irq add to a list
// each time they are given; for --paras and --tail the last one counts.
int startCommand(DosPc& pc, Args& args) {
  ResidentProgram program;
  program.fileName = programFileName(args.next("program name"));
  while (args.more()) {
    const std::string option = args.next("option");
    // The tail gets a leading space, as DOS keeps the blank between the program's name and its
    // arguments: --tail /x is stored as " /x".
    if (option == "--paras") program.paragraphs = uint16_t(number(args.next("paragraphs"), 16, 0x8000, "paragraphs"));
    else if (option == "--hook") program.hookedVectors.push_back(uint8_t(number(args.next("vector"), 16, 255, "vector")));
    else if (option == "--ems") program.emsPages.push_back(uint16_t(number(args.next("pages"), 10, 2048, "pages")));
    else if (option == "--irq") program.unmaskedIrqs.push_back(uint8_t(number(args.next("IRQ"), 10, 15, "IRQ")));
    else if (option == "--iac") program.writesInterApp = true;
    else if (option == "--tail") program.tail = " " + dosText(args.next("command tail"));
    else failWith("unknown option " + option);
  }
  const Installed installed = startResident(pc, program);
  checkInstalled(installed);
  printInstalled(program.fileName.c_str(), installed.psp);
  return 0;
}

// The guest's exit code becomes that of dospc. A code other than 0 does not stop the save in
// dispatch, so what the guest changed before ending that way is kept in the image.
int runCommand(DosPc& pc, Args& args) {
  const std::string name = args.next("program (release or flagclr)");
  const GuestProgram* program = name == "release" ? &release::kReleaseProgram
                                : name == "flagclr" ? &flagclr::kFlagclrProgram
                                                    : nullptr;
  if (program == nullptr) failWith("the PC can run release or flagclr, not " + name);
  const std::vector<std::string> rest(args.words.begin() + long(args.at), args.words.end());
  // Marks the remaining words as used. Otherwise dispatch would refuse the guest's own arguments
  // as unexpected and drop the run's changes.
  args.at = args.words.size();
  const DosCommandTail tail = dosCommandTail(rest);
  if (!tail.error.empty()) failWith(tail.error);
  std::string error;
  const int code = execProgram(pc, *program, tail.bytes, &error);
  // A negative code means the program never ran; from 0 up it is the program's own exit code.
  if (code < 0) failWith("DOS could not load " + std::string(program->name) + ": " + error);
  std::cout << hostTextOf(pc.console) << "[" << program->name << " ended with exit code " << code << "]\n";
  return code;
}

// Block numbers count from 1, in the order of the walk, as the show command prints them. A number
// can name just a block that the walk lists.
int damageCommand(DosPc& pc, Args& args) {
  const std::string block = args.next("block number");
  const std::string signature = args.next("signature character");
  // Counted in bytes, so a character that takes several bytes in UTF-8 is refused as well.
  if (signature.size() != 1) failWith("the signature is one character");
  const ArenaWalk walk = walkArena(pc);
  const unsigned wanted = block == "last" ? unsigned(walk.blocks.size()) : number(block, 10, 0xFFFF, "block number");
  // Also catches "last" when the walk found no blocks, as its size is then 0; wanted - 1 below
  // would otherwise wrap.
  if (wanted == 0 || wanted > walk.blocks.size()) failWith("no block number " + std::to_string(wanted));
  // The signature is the first byte of a block's header, and seg is the header's own segment, not
  // that of the data after it.
  poke8(pc.memory, walk.blocks[wanted - 1].seg, 0, uint8_t(signature[0]));
  return 0;
}

// Bytes are written one by one as they are parsed. If a later one is bad, the earlier ones are in
// the loaded copy alone, which is dropped without a save.
int pokeCommand(DosPc& pc, Args& args) {
  const std::string address = args.next("SEG:OFF");
  const size_t colon = address.find(':');
  if (colon == std::string::npos) failWith("the address is SEG:OFF");
  const uint16_t seg = uint16_t(number(address.substr(0, colon), 16, 0xFFFF, "segment"));
  // A 16-bit offset, so writing goes on at the start of the same segment after FFFF: two bytes
  // poked at 0040:FFFF land at 0040:FFFF and 0040:0000.
  uint16_t off = uint16_t(number(address.substr(colon + 1), 16, 0xFFFF, "offset"));
  if (!args.more()) failWith("missing bytes");
  while (args.more()) poke8(pc.memory, seg, off++, uint8_t(number(args.next("byte"), 16, 0xFF, "byte")));
  return 0;
}

// Faults are part of the PC's state and are saved with it, so they stay in force for later
// commands until changed or cleared with none.
int faultCommand(DosPc& pc, Args& args) {
  const std::string kind = args.next("fault");
  if (kind == "ems-query") {
    pc.ems.queryStatus = uint8_t(number(args.next("status"), 16, 0xFF, "status"));
  } else if (kind == "ems-free") {
    const uint16_t handle = uint16_t(number(args.next("handle"), 10, 0xFFFF, "handle"));
    // A reference, as the flag set below must land in the PC's own handle and not in a copy.
    auto& handles = pc.ems.handles;
    auto it = std::find_if(handles.begin(), handles.end(), [handle](const EmsHandle& h) { return h.handle == handle; });
    if (it == handles.end()) failWith("no EMS handle " + std::to_string(handle));
    it->failOnFree = true;
  } else if (kind == "dos-free") {
    pc.refuseFreeSegment = uint16_t(number(args.next("segment"), 16, 0xFFFF, "segment"));
  } else if (kind == "none") {
    // 0 stands for no fault in both of these fields, and showHardware prints them on that basis.
    // The flags for failing frees sit in the handles, so each handle is reset.
    pc.ems.queryStatus = 0;
    pc.refuseFreeSegment = 0;
    for (EmsHandle& h : pc.ems.handles) h.failOnFree = false;
  } else {
    failWith("unknown fault " + kind);
  }
  return 0;
}

// Commands that change the PC: the image is saved when they succeed.
const std::map<std::string, std::function<int(DosPc&, Args&)>> kChangingCommands = {
    {"start", startCommand},
    {"mark",
     [](DosPc& pc, Args& args) {
       // The name is optional here: without one the mark gets an empty name, whereas filemark
       // fails when its name is missing.
       const Installed installed = installMark(pc, args.more() ? dosText(args.next("name")) : "");
       checkInstalled(installed);
       printInstalled("mark", installed.psp);
       return 0;
     }},
    {"filemark",
     [](DosPc& pc, Args& args) {
       const Installed installed = installFileMark(pc, fileMarkName(args.next("file name")));
       checkInstalled(installed);
       printInstalled("file mark", installed.psp);
       return 0;
     }},
    {"stopmark",
     [](DosPc& pc, Args&) {
       const Installed installed = installNoPassMark(pc);
       checkInstalled(installed);
       printInstalled("mark never to pass", installed.psp);
       return 0;
     }},
    {"watch",
     [](DosPc& pc, Args&) {
       const Installed installed = installWatcher(pc);
       checkInstalled(installed);
       printInstalled("watcher", installed.psp);
       return 0;
     }},
    {"batch",
     [](DosPc& pc, Args& args) {
       const std::string step = args.next("begin or end");
       // Refused first, so that anything other than begin in the next line can be taken as end.
       if (step != "begin" && step != "end") failWith("batch begin or batch end");
       if (const std::string error = step == "begin" ? beginBatch(pc) : endBatch(pc); !error.empty()) failWith(error);
       return 0;
     }},
    {"run", runCommand},
    {"damage", damageCommand},
    {"poke", pokeCommand},
    {"fault", faultCommand},
};

// Picks the command by its first word. create and show are handled on their own; the others share
// one path: load, check the target, run on the copy in memory, check for leftover words, save.
int dispatch(const std::vector<std::string>& words) {
  if (words.size() < 2) {
    std::cerr << kUsage;
    return 1;
  }
  const std::string& command = words[0];
  const fs::path image = words[1];
  // Starts at 2, past the command and the image.
  Args args{words, 2};
  if (command == "create") return createCommand(image, args);
  if (command == "show") {
    // Nothing is written, so the image need not be replaceable.
    dospctool::showState(load(image), std::cout);
    return 0;
  }
  const auto found = kChangingCommands.find(command);
  if (found == kChangingCommands.end()) {
    std::cerr << kUsage;
    return 1;
  }
  DosPc pc = load(image);
  checkReplaceable(image);
  const int code = found->second(pc, args);
  // Must come before the save: with a word too many the command has already run, but just on the
  // copy in memory, and the file keeps its old state. Text that a guest printed has been shown by
  // then.
  if (args.more()) failWith("unexpected argument " + args.words[args.at]);
  save(pc, image);
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    // Drops the program's own name, so that the command is words[0].
    return dispatch(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const Failure& failure) {
    std::cerr << "dospc: " << failure.message << "\n";
    return 1;
  } catch (const std::exception& e) {
    // Errors from the standard library, such as a failed file system call or lack of memory, end
    // like a Failure: a message, exit code 1 and no save of the changes.
    std::cerr << "dospc: " << e.what() << "\n";
    return 1;
  }
}

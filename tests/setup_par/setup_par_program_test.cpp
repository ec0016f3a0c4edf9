// The built setup-par run as an operator runs it: options, questions on standard input,
// bad values and an existing file; the exit status, the message and the folder after it.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/globals.h"
#include "frame/station_parameters.h"
#include "test_folder.h"

namespace {

using Names = std::vector<std::string>;

// Runs the real setup-par executable in a child process, inside a fresh TestFolder, and judges it
// by exit status, captured output and what the folder holds afterwards. Each test builds its
// arguments, mostly with demoWith on top of demoOptions, and passes them to runSetupPar, which
// returns a ProgramRun. Records that were written are read back through readStationParametersFrom,
// which fills the global g, so g is reset before each such reading.
struct ProgramRun {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs the program in the folder with the answers as its standard input; no shell.
ProgramRun runSetupPar(const TestFolder& folder, std::vector<std::string> args,
                const std::string& answers = "") {
  // The three capture files lie beside the test folder, not in it, so that folder.names() shows
  // only what the test and the program put there.
  std::string inPath = (folder.path.parent_path() / (folder.path.filename().string() + ".in")).string();
  std::string outPath = inPath + ".out", errPath = inPath + ".err";
  putFile(inPath, answers);
  pid_t child = ::fork();
  if (child == 0) {
    ::dup2(::open(inPath.c_str(), O_RDONLY), 0);
    ::dup2(::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 1);
    ::dup2(::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
    // From here relative names such as station.par resolve inside the test folder, and so would a
    // relative SETUP_PAR_PROGRAM. The codes 126 and 127 mark a run that never started and differ
    // from the 0, 1 and 2 the tests expect.
    if (::chdir(folder.path.c_str()) != 0) ::_exit(126);
    // execv wants a null-terminated array of non-const pointers. The strings belong to args, which
    // was taken by value and stays alive until the process image is replaced.
    std::vector<char*> argv{const_cast<char*>(SETUP_PAR_PROGRAM)};
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(SETUP_PAR_PROGRAM, argv.data());
    ::_exit(127);
  }
  // Output goes to files rather than pipes, so the child cannot block on a full pipe while the
  // parent waits here before reading.
  int wstatus = 0;
  ::waitpid(child, &wstatus, 0);
  // A child killed by a signal has no exit status and is reported as -1, which matches no expected
  // status.
  ProgramRun r{WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1, fileBytes(outPath), fileBytes(errPath)};
  for (const std::string& p : {inPath, outPath, errPath}) std::filesystem::remove(p);
  return r;
}

// Longitude, latitude, calibration and COM port are left out, so these runs also rely on their
// defaults.
const std::vector<std::string> demoOptions = {
    "--locator", "JO22AB", "--call", "PA0XYZ", "--cw-id", "PA0XYZ", "--period", "2.5",
    "--speed", "1000", "--id-speed", "60", "--display", "TEXT", "--log", "ON"};

std::vector<std::string> demoWith(std::vector<std::string> more) {
  // Additions go last and can repeat an option already present: with --period 3 the list holds
  // both 2.5 and 3, and the expected message names 3. The cases thus depend on the last occurrence
  // winning.
  std::vector<std::string> args = demoOptions;
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// Only its bytes matter: it is compared, never parsed, so it need not be a complete record.
const std::string oldRecord = "0\r\nJO22AB\r\nkept\r\n";

struct ProgramCase {
  const char* name;
  bool existing;
  std::vector<std::string> args;
  std::string answers;
  // In these cases 0 means written, 1 that an existing file was kept or the answers ran out, and 2
  // that the options were wrong.
  int status;
  bool written;         // the folder then holds a new record, else exactly what it held
  std::string message;  // part of what the program says (stdout when written, else stderr)
};

TEST(SetupParProgram, ExitStatusMessageAndFolderAfterEachRun) {
  // The forgotten value shows the rule for a leading minus: --cw-id must not swallow --force,
  // while "-" and "-4.5" are accepted as values. Speed 32768 is one above the largest signed
  // 16-bit number. Bad values are paired with --force over an existing file to show that
  // permission to replace does not get past the checks. In the last case the input holds a single
  // answer, yet the message is about the existing file and not about input that ended.
  const ProgramCase cases[] = {
      {"options into an empty folder", false, demoOptions, "", 0, true, "wrote setup.par"},
      {"option=value form", false, {"--locator=jo22ab", "--call=pa0xyz", "--period=1",
        "--speed=1000", "--id-speed=60"}, "", 0, true, "wrote setup.par"},
      {"existing file without --force", true, demoOptions, "", 1, false,
       "setup.par already exists and is kept as it is (--force replaces it)"},
      {"existing file with --force", true, demoWith({"--force"}), "", 0, true, "wrote setup.par"},
      {"bad period over an existing file", true, demoWith({"--period", "3", "--force"}), "", 2,
       false, "setup-par: --period must be 1, 2, 2.5 or 5 (minutes), not \"3\"; nothing written\n"},
      {"bad locator", false, demoWith({"--locator", "JO22"}), "", 2, false, "--locator must be"},
      {"speed beyond 16 bits", false, demoWith({"--speed", "32768"}), "", 2, false,
       "--speed must be a whole number from 1 to 32767"},
      {"missing callsign", false, {"--locator", "JO22AB", "--period", "2.5", "--speed", "1000",
        "--id-speed", "60"}, "", 2, false, "--call is needed"},
      {"unknown option", false, demoWith({"--colour", "red"}), "", 2, false,
       "unknown option \"--colour\""},
      {"option without its value", false, demoWith({"--output"}), "", 2, false,
       "--output needs a value"},
      {"option whose value was forgotten", true, demoWith({"--cw-id", "--force"}), "", 2, false,
       "--cw-id needs a value"},
      {"values that begin with a minus", false, demoWith({"--cw-id", "-", "--longitude", "-4.5"}),
       "", 0, true, "wrote setup.par"},
      {"questions answered", false, {"--ask"}, "JO22AB\n\n\nPA0XYZ\n\n2.5\n1000\n\n\n\n60\n\n", 0,
       true, "wrote setup.par"},
      {"questions with a bad answer", false, {"--ask", "--force"},
       "JO22AB\n\n\nPA0XYZ\n\n7\n2.5\n1000\n\n\n\n60\n\n", 0, true, "wrote setup.par"},
      {"questions cut short", true, {"--ask", "--force"}, "JO22AB\n\n\nPA0XYZ\n", 1, false,
       "input ended before the last answer; nothing written"},
      {"questions over an existing file", true, {"--ask"}, "JO22AB\n", 1, false,
       "already exists and is kept"},
  };
  for (const ProgramCase& c : cases) {
    SCOPED_TRACE(c.name);
    TestFolder folder;
    if (c.existing) putFile(folder.file("setup.par"), oldRecord);
    ProgramRun r = runSetupPar(folder, c.args, c.answers);
    EXPECT_EQ(r.status, c.status) << r.out << r.err;
    EXPECT_NE((c.status == 0 ? r.out : r.err).find(c.message), std::string::npos)
        << "out: " << r.out << "err: " << r.err;
    // The comparison is with the complete list of names, so a temporary file left behind fails the
    // case, as does a setup.par created by a refused run.
    EXPECT_EQ(folder.names(), c.existing || c.written ? Names{"setup.par"} : Names{});
    if (c.written) {
      // Without the reset a callsign read in an earlier case could satisfy the check below. The
      // option=value case gives pa0xyz, so it also needs the call to be stored in capitals.
      g = Globals{};
      EXPECT_NO_THROW(readStationParametersFrom(fileBytes(folder.file("setup.par"))));
      EXPECT_EQ(g.storedCall, "PA0XYZ");
    } else if (c.existing) {
      EXPECT_EQ(fileBytes(folder.file("setup.par")), oldRecord);
    }
  }
}

TEST(SetupParProgram, OutputNamesAnotherFileAndHelpListsEveryOption) {
  TestFolder folder;
  ProgramRun written = runSetupPar(folder, demoWith({"--output", "station.par"}));
  EXPECT_EQ(written.status, 0) << written.err;
  EXPECT_EQ(folder.names(), Names{"station.par"});

  // Help has to work on its own, without the values that a normal run requires, and goes to
  // standard output.
  ProgramRun help = runSetupPar(folder, {"--help"});
  EXPECT_EQ(help.status, 0);
  for (const char* option : {"--locator", "--longitude", "--latitude", "--call", "--cw-id",
                             "--period", "--speed", "--calibration", "--com", "--display",
                             "--id-speed", "--log", "--output", "--force", "--ask"})
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
}

// The file is replaced only as what it is: through a link its target, which stays the
// link's target; a FIFO, a folder or a device is refused with the reason and left alone.
TEST(SetupParProgram, ALinkIsFollowedAndWhatIsNoFileIsRefused) {
  namespace fs = std::filesystem;
  TestFolder folder;
  putFile(folder.file("station.par"), oldRecord);
  // The link's target is relative and resolves against the folder that holds the link.
  fs::create_symlink("station.par", folder.file("link.par"));
  ProgramRun linked = runSetupPar(folder, demoWith({"--output", "link.par", "--force"}));
  EXPECT_EQ(linked.status, 0) << linked.err;
  // symlink_status looks at the link itself. Renaming a finished file onto link.par would put an
  // ordinary file in the link's place and fail here, even with the right contents.
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(folder.file("link.par"))));
  g = Globals{};
  EXPECT_NO_THROW(readStationParametersFrom(fileBytes(folder.file("station.par"))));
  EXPECT_EQ(g.storedCall, "PA0XYZ");

  // The link now leads to an existing record, so without --force the run is refused, and the
  // message uses the name the operator gave.
  ProgramRun kept = runSetupPar(folder, demoWith({"--output", "link.par"}));
  EXPECT_EQ(kept.status, 1);
  EXPECT_NE(kept.err.find("link.par already exists and is kept"), std::string::npos) << kept.err;

  // Nothing reads this FIFO. A program that simply opened it for writing would block, and the
  // waitpid in runSetupPar with it, so the kind of file has to be found out first.
  ASSERT_EQ(::mkfifo(folder.file("fifo.par").c_str(), 0644), 0);
  fs::create_symlink("/dev/null", folder.file("null.par"));
  // The second entry has no --force, yet the reason must still be the FIFO and not that a file
  // already exists, since --force would not help there.
  const struct {
    std::vector<std::string> args;
    std::string message;
  } refusals[] = {
      {demoWith({"--output", "fifo.par", "--force"}),
       "setup-par: fifo.par is a FIFO, not an ordinary file; it is left as it is; nothing written\n"},
      {demoWith({"--output", "fifo.par"}), "fifo.par is a FIFO, not an ordinary file"},
      {{"--ask", "--force", "--output", "null.par"},
       "setup-par: null.par leads to /dev/null, a character device, not an ordinary file; it is "
       "left as it is; nothing written\n"},
  };
  for (const auto& r : refusals) {
    ProgramRun run = runSetupPar(folder, r.args, "JO22AB\n");
    EXPECT_EQ(run.status, 1) << r.message;
    EXPECT_NE(run.err.find(r.message), std::string::npos) << run.err;
    // An answer is waiting on standard input, so an empty output shows that the refusal came
    // before the first question.
    EXPECT_EQ(run.out, "") << "no questions when the answers cannot be written";
  }
  EXPECT_EQ(fs::status(folder.file("fifo.par")).type(), fs::file_type::fifo);
  // Vectors compare in order, so the names are listed here alphabetically. None of the refused
  // runs may have added an entry.
  EXPECT_EQ(folder.names(), (Names{"fifo.par", "link.par", "null.par", "station.par"}));
}

// What the operator typed is repeated, and named in messages, escaped: an escape sequence
// in an answer or an option must not act on the terminal.
TEST(SetupParProgram, TypedBytesAreShownEscaped) {
  TestFolder folder;
  ProgramRun option = runSetupPar(folder, demoWith({"--period", "\x1b[2J"}));
  EXPECT_EQ(option.status, 2);
  EXPECT_EQ(option.err,
            "setup-par: --period must be 1, 2, 2.5 or 5 (minutes), not \"\\x1b[2J\"; nothing written\n");

  // The fifth line carries the escape sequence as CW identification and is refused; the "-" after
  // it answers the repeated question. Standard input is a file, and the expected text has the
  // answer repeated after its prompt, so both the echo and the explanation must be escaped.
  ProgramRun asked = runSetupPar(folder, {"--ask"},
                                 "JO22AB\n\n\nPA0XYZ\n\x1b]0;owned\x07\n-\n2.5\n1000\n\n\n\n60\n\n");
  EXPECT_EQ(asked.status, 0) << asked.err;
  EXPECT_NE(asked.out.find("CW identification (- for none) [-]: \\x1b]0;owned\\x07\n"
                           "  \"\\x1b]0;owned\\x07\" will not do"),
            std::string::npos)
      << asked.out;
  // Where char is signed, bytes from 0x80 up are negative and would fail the comparison without
  // the cast. Newline is the one control character below 0x20 that may appear.
  for (char c : asked.out)
    EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20) << int(c);
}

}  // namespace

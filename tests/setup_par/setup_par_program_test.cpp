// The built setup-par run as an operator runs it: options, questions on standard input,
// bad values and an existing file; the exit status, the message and the folder after it.
#include <fcntl.h>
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

struct ProgramRun {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs the program in the folder with the answers as its standard input; no shell.
ProgramRun runSetupPar(const TestFolder& folder, std::vector<std::string> args,
                const std::string& answers = "") {
  std::string inPath = (folder.path.parent_path() / (folder.path.filename().string() + ".in")).string();
  std::string outPath = inPath + ".out", errPath = inPath + ".err";
  putFile(inPath, answers);
  pid_t child = ::fork();
  if (child == 0) {
    ::dup2(::open(inPath.c_str(), O_RDONLY), 0);
    ::dup2(::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 1);
    ::dup2(::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
    if (::chdir(folder.path.c_str()) != 0) ::_exit(126);
    std::vector<char*> argv{const_cast<char*>(SETUP_PAR_PROGRAM)};
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(SETUP_PAR_PROGRAM, argv.data());
    ::_exit(127);
  }
  int wstatus = 0;
  ::waitpid(child, &wstatus, 0);
  ProgramRun r{WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1, fileBytes(outPath), fileBytes(errPath)};
  for (const std::string& p : {inPath, outPath, errPath}) std::filesystem::remove(p);
  return r;
}

const std::vector<std::string> demoOptions = {
    "--locator", "JO22AB", "--call", "PA0XYZ", "--cw-id", "PA0XYZ", "--period", "2.5",
    "--speed", "1000", "--id-speed", "60", "--display", "TEXT", "--log", "ON"};

std::vector<std::string> demoWith(std::vector<std::string> more) {
  std::vector<std::string> args = demoOptions;
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

const std::string oldRecord = "0\r\nJO22AB\r\nkept\r\n";

struct ProgramCase {
  const char* name;
  bool existing;
  std::vector<std::string> args;
  std::string answers;
  int status;
  bool written;         // the folder then holds a new record, else exactly what it held
  std::string message;  // part of what the program says (stdout when written, else stderr)
};

TEST(SetupParProgram, ExitStatusMessageAndFolderAfterEachRun) {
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
    EXPECT_EQ(folder.names(), c.existing || c.written ? Names{"setup.par"} : Names{});
    if (c.written) {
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

  ProgramRun help = runSetupPar(folder, {"--help"});
  EXPECT_EQ(help.status, 0);
  for (const char* option : {"--locator", "--longitude", "--latitude", "--call", "--cw-id",
                             "--period", "--speed", "--calibration", "--com", "--display",
                             "--id-speed", "--log", "--output", "--force", "--ask"})
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
}

}  // namespace

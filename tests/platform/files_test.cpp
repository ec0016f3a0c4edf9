// The file layer: the one whole-file writer and what it replaces, appends that fail half
// way, the bounded reader, and the station files found whatever the case of their names.
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "file_test_folder.h"
#include "platform/control.h"
#include "platform/files.h"
#include "platform/shell.h"
#include "platform/whole_file.h"

namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// Both texts are 16 bytes long, so a size would not tell old from new; the tests compare the whole
// content.
const std::string oldBytes = "0\r\nJO22AB\r\nold\r\n";
const std::string newBytes = "0\r\nKO33AB\r\nnew\r\n";

// symlink_status looks at the name itself. A status that follows links would describe the target,
// and a link would never be recognised.
bool isLink(const std::string& path) { return fs::is_symlink(fs::symlink_status(path)); }

// Gives type and permission bits together, so callers mask with 07777 or use the S_IS macros. It
// does not follow a link, and a missing name gives 0, which matches none of the expected modes or
// types.
mode_t modeOf(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 ? st.st_mode : 0;
}

// The bind creates the name in the folder, and closing the descriptor leaves it there, which is
// all the case needs. Returns void because ASSERT_EQ requires it; a failed bind leaves only this
// function, not the test.
void makeSocket(const std::string& path) {
  int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The address was zeroed and at most size - 1 characters are copied, so the path stays
  // terminated. A longer path would be cut and the socket bound under another name.
  path.copy(address.sun_path, sizeof address.sun_path - 1);
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << path;
  ::close(fd);
}

// One situation for the writer. The path written is out.par in a fresh folder; the other fields
// say what stood there, what the writer must answer and what the folder must look like afterwards.
struct WriterCase {
  const char* name;
  std::function<void(const FileTestFolder&)> prepare;  // what stands at "out.par" before
  pc::IfExists ifExists;
  pc::WholeFileOutcome outcome;
  std::string writtenFile;         // the file that holds the new bytes after it, or ""
  Names namesAfter;                // of the folder: no temporary file is left behind
  std::function<void(const FileTestFolder&)> check;  // what else must hold afterwards
  std::string problemPart;         // part of the one-line problem of a refusal or failure
};

TEST(WholeFileWriter, ReplacesOnlyWhatIsAnOrdinaryFileAndLeavesNoTemporaryFile) {
  const WriterCase cases[] = {
      {"a new file", [](auto&) {}, pc::IfExists::replace, pc::WholeFileOutcome::written,
       "out.par", {"out.par"},
       [](const FileTestFolder& f) { EXPECT_EQ(modeOf(f.file("out.par")) & 07777, 0644u); }, ""},
      {"an ordinary file keeps its mode",
       [](const FileTestFolder& f) {
         putBytes(f.file("out.par"), oldBytes);
         // Mode 0600 differs from the 0644 expected of a new file, so a replacement that does not
         // take over the old mode is noticed.
         fs::permissions(f.file("out.par"), fs::perms::owner_read | fs::perms::owner_write);
       },
       pc::IfExists::replace, pc::WholeFileOutcome::written, "out.par", {"out.par"},
       [](const FileTestFolder& f) { EXPECT_EQ(modeOf(f.file("out.par")) & 07777, 0600u); }, ""},
      {"an ordinary file kept",
       [](const FileTestFolder& f) { putBytes(f.file("out.par"), oldBytes); },
       pc::IfExists::keep, pc::WholeFileOutcome::keptExisting, "", {"out.par"},
       [](const FileTestFolder& f) { EXPECT_EQ(bytesOf(f.file("out.par")), oldBytes); }, ""},
      {"a link: its target is replaced, the link stays",
       [](const FileTestFolder& f) {
         putBytes(f.file("target.par"), oldBytes);
         // A relative link target counts from the folder of the link, not from the current folder
         // of the process, so this names target.par beside out.par.
         fs::create_symlink("target.par", f.file("out.par"));
       },
       pc::IfExists::replace, pc::WholeFileOutcome::written, "target.par", {"out.par", "target.par"},
       [](const FileTestFolder& f) { EXPECT_TRUE(isLink(f.file("out.par"))); }, ""},
      {"a link into another folder: the temporary file is made there",
       [](const FileTestFolder& f) {
         fs::create_directory(f.file("other"));
         putBytes(f.file("other/target.par"), oldBytes);
         // Two links in a row: out.par leads to other/link.par, and that leads to target.par,
         // counted from other. The end is other/target.par; resolving the second link from the top
         // folder would create a target.par there, which namesAfter would show.
         fs::create_symlink("other/link.par", f.file("out.par"));
         fs::create_symlink("target.par", f.file("other/link.par"));
       },
       pc::IfExists::replace, pc::WholeFileOutcome::written, "other/target.par",
       {"other", "out.par"},
       [](const FileTestFolder& f) {
         // The names checked in the common loop are those of the top folder, so a temporary file
         // left in the folder of the target has to be looked for here.
         EXPECT_EQ(f.names("other"), (Names{"link.par", "target.par"}));
         EXPECT_TRUE(isLink(f.file("other/link.par")));
       },
       ""},
      {"a dangling link: its target is created",
       [](const FileTestFolder& f) { fs::create_symlink("missing.par", f.file("out.par")); },
       pc::IfExists::keep, pc::WholeFileOutcome::written, "missing.par", {"missing.par", "out.par"},
       [](const FileTestFolder& f) { EXPECT_TRUE(isLink(f.file("out.par"))); }, ""},
      {"a link kept when its target is there",
       [](const FileTestFolder& f) {
         // Whether a file exists is decided at the end of the link: with the same keep, the
         // dangling link above gets its target written, while here the target is present and stays
         // untouched.
         putBytes(f.file("target.par"), oldBytes);
         fs::create_symlink("target.par", f.file("out.par"));
       },
       pc::IfExists::keep, pc::WholeFileOutcome::keptExisting, "", {"out.par", "target.par"},
       [](const FileTestFolder& f) { EXPECT_EQ(bytesOf(f.file("target.par")), oldBytes); }, ""},
      {"a FIFO is refused",
       [](const FileTestFolder& f) { ASSERT_EQ(::mkfifo(f.file("out.par").c_str(), 0644), 0); },
       pc::IfExists::replace, pc::WholeFileOutcome::refused, "", {"out.par"},
       [](const FileTestFolder& f) { EXPECT_TRUE(S_ISFIFO(modeOf(f.file("out.par")))); },
       "out.par is a FIFO, not an ordinary file"},
      {"a FIFO is refused, not kept",
       [](const FileTestFolder& f) { ASSERT_EQ(::mkfifo(f.file("out.par").c_str(), 0644), 0); },
       pc::IfExists::keep, pc::WholeFileOutcome::refused, "", {"out.par"}, [](auto&) {},
       "a FIFO, not an ordinary file"},
      {"a folder is refused",
       [](const FileTestFolder& f) { fs::create_directory(f.file("out.par")); },
       pc::IfExists::replace, pc::WholeFileOutcome::refused, "", {"out.par"},
       [](const FileTestFolder& f) { EXPECT_TRUE(fs::is_directory(f.file("out.par"))); },
       "is a folder"},
      {"a socket is refused", [](const FileTestFolder& f) { makeSocket(f.file("out.par")); },
       pc::IfExists::replace, pc::WholeFileOutcome::refused, "", {"out.par"}, [](auto&) {},
       "is a socket"},
      {"a link to a device is refused and the device left alone",
       [](const FileTestFolder& f) { fs::create_symlink("/dev/null", f.file("out.par")); },
       pc::IfExists::replace, pc::WholeFileOutcome::refused, "", {"out.par"},
       [](const FileTestFolder& f) {
         EXPECT_TRUE(isLink(f.file("out.par")));
         // Root is able to put an ordinary file in place of /dev/null, so the device itself is
         // checked as well as the link.
         EXPECT_TRUE(S_ISCHR(modeOf("/dev/null")));
       },
       "out.par leads to /dev/null, a character device"},
      {"a loop of links fails",
       [](const FileTestFolder& f) {
         // out.par leads to b.par and b.par back to out.par, so following the links has no end;
         // the writer must give up with a failure and leave both links.
         fs::create_symlink("b.par", f.file("out.par"));
         fs::create_symlink("out.par", f.file("b.par"));
       },
       pc::IfExists::replace, pc::WholeFileOutcome::failed, "", {"b.par", "out.par"}, [](auto&) {},
       "cannot follow the links"},
      {"a folder that is not there fails",
       [](const FileTestFolder& f) { fs::create_symlink("gone/out.par", f.file("out.par")); },
       pc::IfExists::replace, pc::WholeFileOutcome::failed, "", {"out.par"}, [](auto&) {},
       "cannot create a file in"},
  };
  for (const WriterCase& c : cases) {
    SCOPED_TRACE(c.name);
    FileTestFolder folder;
    // An ASSERT that fails inside prepare leaves only that lambda; the writer still runs, and
    // later checks may then fail as a consequence.
    c.prepare(folder);
    pc::WholeFileResult r = pc::writeWholeFile(folder.file("out.par"), newBytes, c.ifExists);
    // Compared as ints so that a failure prints the outcomes as plain numbers.
    EXPECT_EQ(int(r.outcome), int(c.outcome)) << r.problem;
    if (!c.writtenFile.empty()) {
      EXPECT_EQ(bytesOf(folder.file(c.writtenFile)), newBytes);
      // Taken without following links: the new bytes must sit in an ordinary file at this very
      // name, not be reached through a link.
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(folder.file(c.writtenFile))));
    }
    // names() returns a sorted list, so namesAfter must be written in the same order: "other"
    // comes before "out.par" because 't' sorts before 'u'.
    EXPECT_EQ(folder.names(), c.namesAfter);
    c.check(folder);
    if (!c.problemPart.empty()) {
      EXPECT_NE(r.problem.find(c.problemPart), std::string::npos) << r.problem;
    }
  }
}

// Root writes anywhere; an ordinary user in a read-only folder cannot, and nothing appears.
TEST(WholeFileWriter, AReadOnlyFolderFailsWithItsReasonAndKeepsTheOldFile) {
  FileTestFolder folder;
  fs::create_directory(folder.file("ro"));
  putBytes(folder.file("ro/out.par"), oldBytes);
  // The file itself may be written by anyone, so only the folder stands in the way. A writer that
  // fell back to overwriting the file in place would succeed here and be caught.
  fs::permissions(folder.file("ro/out.par"), fs::perms::all);
  fs::permissions(folder.file("ro"), fs::perms::owner_read | fs::perms::owner_exec |
                                         fs::perms::group_read | fs::perms::group_exec |
                                         fs::perms::others_read | fs::perms::others_exec);
  // The checks run in a child process, where a failed EXPECT would not reach this test's result.
  // So the lambda returns 1 to 4 to name the step that went wrong, and the number of the caught
  // error when all went well.
  int result = asOrdinaryUser([&] {
    pc::WholeFileResult r = pc::writeWholeFile(folder.file("ro/out.par"), newBytes, pc::IfExists::replace);
    if (r.outcome != pc::WholeFileOutcome::failed) return 1;
    if (r.err != EACCES) return 2;
    if (r.problem.find("cannot create a file in") == std::string::npos) return 3;
    try {
      pc::writeFileAtomically(folder.file("ro/out.par"), newBytes);
    } catch (const pc::DeviceError& e) {
      return e.number;
    }
    // Reached when writeFileAtomically returned without an error.
    return 4;
  });
  EXPECT_EQ(result, pc::accessDenied);
  EXPECT_EQ(bytesOf(folder.file("ro/out.par")), oldBytes);
  EXPECT_EQ(folder.names("ro"), Names{"out.par"});
}

// The platform's writer for MS_SKED and file copies is the same writer: what it refuses
// comes back as an error number for the error handler.
TEST(WriteFileAtomically, GoesThroughTheWholeFileWriterAndMapsItsFailures) {
  FileTestFolder folder;
  putBytes(folder.file("MS_SKED"), oldBytes);
  fs::create_symlink("MS_SKED", folder.file("link"));
  // This call returns no outcome: coming back without an exception means written. The link must
  // survive and its target get the bytes, as with writeWholeFile.
  pc::writeFileAtomically(folder.file("link"), newBytes);
  EXPECT_TRUE(isLink(folder.file("link")));
  EXPECT_EQ(bytesOf(folder.file("MS_SKED")), newBytes);

  ASSERT_EQ(::mkfifo(folder.file("fifo").c_str(), 0644), 0);
  fs::create_directory(folder.file("folder"));
  // A target that is no ordinary file gives accessDenied, while a missing parent folder gives
  // fileNotFound.
  const struct {
    const char* name;
    int number;
  } refusals[] = {{"fifo", pc::accessDenied}, {"folder", pc::accessDenied},
                  {"gone/MS_SKED", pc::fileNotFound}};
  for (const auto& r : refusals) {
    try {
      pc::writeFileAtomically(folder.file(r.name), newBytes);
      ADD_FAILURE() << r.name << " was written";
    } catch (const pc::DeviceError& e) {
      EXPECT_EQ(e.number, r.number) << r.name;
    }
  }
  // The folder "gone" was not created on the way, and no temporary file is left. Capitals sort
  // before small letters, so MS_SKED comes first.
  EXPECT_EQ(folder.names(), (Names{"MS_SKED", "fifo", "folder", "link"}));
}

// A file-size limit stops the append half way: the part that got out must go again, or the
// error handler's retry writes the lines twice after the fragment.
TEST(AppendLines, AFailedAppendLeavesTheFileAsItWas) {
  FileTestFolder folder;
  const std::string log = folder.file("ms_log");
  const std::string before = "              PROGRAM ABORTED @21:30:07\r\n";
  putBytes(log, before);
  const std::vector<std::string> lines = {"            R  nil", "21:30:00 p1 T PA0XYZ DL1ABC"};
  // The size limit and the ignored signal belong to the whole process and would disturb later
  // tests, so they are set in a child. It leaves with _exit, so the folder's destructor runs in
  // the parent alone.
  pid_t child = ::fork();
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);  // the write then fails with EFBIG instead of a kill
    // Leaves room for 10 more bytes. The first line has 18 characters, so the limit falls inside
    // it and a fragment can get out before the write fails.
    rlimit limit{before.size() + 10, before.size() + 10};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    try {
      pc::appendLines(log, lines);
    } catch (const pc::DeviceError& e) {
      ::_exit(e.number);
    }
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  // The child passes the error number through its exit status; 0 would mean that the append
  // reported no error.
  EXPECT_EQ(WEXITSTATUS(status), pc::diskFull) << "a file grown to its limit is a full disk";
  // Bytes that fitted below the limit must have been taken off again.
  EXPECT_EQ(bytesOf(log), before);

  // The parent has no such limit, so this plays the retry: both lines appear once, each ended with
  // CR LF, directly after the old text.
  pc::appendLines(log, lines);
  EXPECT_EQ(bytesOf(log), before + lines[0] + "\r\n" + lines[1] + "\r\n");
}

// A FIFO nobody reads would hold the open forever: it is a drive that is not ready.
TEST(AppendLines, AFifoWithoutAReaderIsNotReadyInsteadOfAHang) {
  FileTestFolder folder;
  ASSERT_EQ(::mkfifo(folder.file("ms_log").c_str(), 0644), 0);
  try {
    pc::appendLines(folder.file("ms_log"), {"x"});
    FAIL() << "written";
  } catch (const pc::DeviceError& e) {
    EXPECT_EQ(e.number, pc::diskNotReady);
  }
}

// Also used by the copy test below, whose prepare steps fill MS_SKED instead. Number 0 goes with
// an empty problemPart.
struct ReadCase {
  const char* name;
  std::function<void(const FileTestFolder&)> prepare;  // what stands at "setup.par"
  int number;                                          // of the DeviceError, 0 for none
  std::string problemPart;
};

TEST(BoundedReader, StopsAtItsBoundAndAnswersWithTheFilesError) {
  const size_t bound = pc::stationRecordMaxBytes;
  // The numbers fall into groups: 62 for a file that is too large or not an ordinary one, 53 for a
  // missing file or link target, 72 for a read that fails after the open. The bound itself is
  // still allowed: 65536 bytes are read, 65537 are refused.
  const ReadCase cases[] = {
      {"an ordinary file", [](const FileTestFolder& f) { putBytes(f.file("setup.par"), oldBytes); },
       0, ""},
      {"exactly the bound",
       [&](const FileTestFolder& f) { putBytes(f.file("setup.par"), std::string(bound, 'x')); }, 0,
       ""},
      {"one byte beyond the bound",
       [&](const FileTestFolder& f) { putBytes(f.file("setup.par"), std::string(bound + 1, 'x')); },
       62, "setup.par is larger than 65536 bytes"},
      {"a sparse file of 4 GiB",
       [](const FileTestFolder& f) {
         putBytes(f.file("setup.par"), oldBytes);
         // Growing the file this way leaves a hole, so it takes hardly any disk space. 4 << 30 is
         // 2^32, a size that would wrap to 0 in 32 bits and pass for small; the cast keeps the
         // shift itself from overflowing an int.
         fs::resize_file(f.file("setup.par"), uintmax_t(4) << 30);
       },
       62, "is larger than"},
      {"a link to an endless device",
       [](const FileTestFolder& f) { fs::create_symlink("/dev/zero", f.file("setup.par")); }, 62,
       "is a character device, not an ordinary file"},
      {"a FIFO without a writer",
       [](const FileTestFolder& f) { ASSERT_EQ(::mkfifo(f.file("setup.par").c_str(), 0644), 0); },
       62, "is a FIFO"},
      {"a folder", [](const FileTestFolder& f) { fs::create_directory(f.file("setup.par")); }, 62,
       "is a folder"},
      {"missing", [](auto&) {}, 53, "is not there"},
      {"a dangling link",
       [](const FileTestFolder& f) { fs::create_symlink("gone.par", f.file("setup.par")); }, 53,
       "is not there"},
      // Reading the memory of the process from address 0 fails: a read error after the open.
      {"a read error",
       [](const FileTestFolder& f) { fs::create_symlink("/proc/self/mem", f.file("setup.par")); },
       72, "cannot be read: Input/output error"},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    FileTestFolder folder;
    c.prepare(folder);
    try {
      pc::ItemReader in = pc::openForInput(folder.file("setup.par"), bound);
      // Getting here means that no error was thrown, so a case that expects one fails at this
      // point.
      EXPECT_EQ(c.number, 0) << "read " << in.data.size() << " bytes";
      EXPECT_EQ(in.data, bytesOf(folder.file("setup.par")));
    } catch (const pc::FileError& e) {
      EXPECT_EQ(e.number, c.number) << e.problem;
      EXPECT_NE(e.problem.find(c.problemPart), std::string::npos) << e.problem;
    }
  }
}

TEST(BoundedReader, AFileThatMayNotBeReadIsAccessDenied) {
  FileTestFolder folder;
  putBytes(folder.file("setup.par"), oldBytes);
  // Mode 0200 gives nobody but the owner any right, and root could read the file all the same;
  // hence the child that runs as an ordinary user.
  fs::permissions(folder.file("setup.par"), fs::perms::owner_write);
  int number = asOrdinaryUser([&] {
    try {
      pc::openForInput(folder.file("setup.par"), pc::stationRecordMaxBytes);
    } catch (const pc::FileError& e) {
      // 1 marks a wrong message and 0 below a file that was opened after all, so a mismatch shows
      // which of the two happened.
      return e.problem.find("cannot be opened: Permission denied") == std::string::npos ? 1 : e.number;
    }
    return 0;
  });
  EXPECT_EQ(number, pc::accessDenied);
}

// The sked file's copy reads its source as the sked reader does: no more than the bound,
// and a source that is no ordinary file (an endless device, a FIFO) is refused at once, the
// copy left unmade.
TEST(CopyFile, ReadsItsSourceUpToTheBoundAndRefusesWhatIsNoFile) {
  const size_t bound = pc::skedFileMaxBytes;
  const ReadCase cases[] = {
      {"an ordinary file", [](const FileTestFolder& f) { putBytes(f.file("MS_SKED"), oldBytes); },
       0, ""},
      {"one byte beyond the bound",
       [&](const FileTestFolder& f) { putBytes(f.file("MS_SKED"), std::string(bound + 1, 'x')); },
       62, "is larger than"},
      {"a link to an endless device",
       [](const FileTestFolder& f) { fs::create_symlink("/dev/zero", f.file("MS_SKED")); }, 62,
       "is a character device"},
      {"a FIFO without a writer",
       [](const FileTestFolder& f) { ASSERT_EQ(::mkfifo(f.file("MS_SKED").c_str(), 0644), 0); },
       62, "is a FIFO"},
      {"missing", [](auto&) {}, 53, "is not there"},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    FileTestFolder folder;
    c.prepare(folder);
    const std::string copy = folder.file("MS_SKED.BAK");
    try {
      pc::copyFile(folder.file("MS_SKED"), copy, bound);
      EXPECT_EQ(c.number, 0);
      EXPECT_EQ(bytesOf(copy), bytesOf(folder.file("MS_SKED")));
    } catch (const pc::FileError& e) {
      EXPECT_EQ(e.number, c.number) << e.problem;
      EXPECT_NE(e.problem.find(c.problemPart), std::string::npos) << e.problem;
      // The source has to be judged before the copy is created: even an empty MS_SKED.BAK would
      // fail here.
      EXPECT_FALSE(fs::exists(copy));
    }
  }
}

// The files in the folder, the name asked for and the name expected back. When nothing matches,
// the expected name is the asked one, though no such file exists.
struct NameCase {
  Names present;
  std::string asked;
  std::string found;
};

TEST(FileNameAsFound, FindsTheStationFilesWhateverTheCaseOfTheirNames) {
  // An exact match wins over other spellings; without one, SETUP.PAR is taken before Setup.par.
  // The whole name has to match, so setup.par.old and xsetup.par do not count. The cases with two
  // spellings need a file system that tells capitals from small letters.
  const NameCase cases[] = {
      {{"SETUP.PAR"}, "setup.par", "SETUP.PAR"},
      {{"Setup.Par"}, "setup.par", "Setup.Par"},
      {{"setup.par", "SETUP.PAR"}, "setup.par", "setup.par"},
      {{"Setup.par", "SETUP.PAR"}, "setup.par", "SETUP.PAR"},
      {{"ms_sked"}, "MS_SKED", "ms_sked"},
      {{"ms_sked.bak", "MS_SKED"}, "MS_SKED.BAK", "ms_sked.bak"},
      {{"MS_LOG"}, "ms_log", "MS_LOG"},
      {{"setup.par.old", "xsetup.par"}, "setup.par", "setup.par"},
      {{}, "ms_log", "ms_log"},
  };
  for (const NameCase& c : cases) {
    FileTestFolder folder;
    for (const std::string& name : c.present) putBytes(folder.file(name), "");
    // The folder part of the path must come back as it was given; only the last name may change.
    EXPECT_EQ(pc::fileNameAsFound(folder.file(c.asked)), folder.file(c.found)) << c.asked;
    // In the current folder, as the program asks.
    fs::path previous = fs::current_path();
    fs::current_path(folder.path);
    EXPECT_EQ(pc::fileNameAsFound(c.asked), c.found) << c.asked;
    // The current folder belongs to the whole process. It must be set back before this round's
    // folder is removed, or the next current_path() would ask for a folder that is gone.
    fs::current_path(previous);
  }
}

}  // namespace

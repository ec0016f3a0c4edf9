// Never half a file: the record appears whole or not at all, an existing file is kept
// unless replacing was asked for, and no temporary file stays behind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_folder.h"
#include "tools/setup_par/setup_par_file.h"

namespace {

using Names = std::vector<std::string>;

const std::string oldRecord = "0\r\nJO22AB\r\nold\r\n";
const std::string newRecord = "0\r\nKO33AB\r\nnew\r\n";

struct WriteCase {
  const char* name;
  bool existing;
  bool replace;
  WriteOutcome outcome;
  std::string contentAfter;
};

TEST(SetupParFile, WritesWholeOrKeepsTheOldFile) {
  const WriteCase cases[] = {
      {"new file", false, false, WriteOutcome::written, newRecord},
      {"new file, replace allowed", false, true, WriteOutcome::written, newRecord},
      {"existing file kept", true, false, WriteOutcome::keptExisting, oldRecord},
      {"existing file replaced", true, true, WriteOutcome::written, newRecord},
  };
  for (const WriteCase& c : cases) {
    TestFolder folder;
    std::string path = folder.file("setup.par");
    if (c.existing) putFile(path, oldRecord);
    WriteResult r = writeWholeFile(path, newRecord, c.replace);
    EXPECT_EQ(r.outcome, c.outcome) << c.name << ": " << r.problem;
    EXPECT_EQ(fileBytes(path), c.contentAfter) << c.name;
    EXPECT_EQ(folder.names(), Names{"setup.par"}) << c.name;
  }
}

TEST(SetupParFile, AFolderThatCannotTakeTheFileFailsAndLeavesNothing) {
  TestFolder folder;
  WriteResult missing = writeWholeFile(folder.file("no-such-folder/setup.par"), newRecord, true);
  EXPECT_EQ(missing.outcome, WriteOutcome::failed);
  EXPECT_NE(missing.problem.find("no-such-folder"), std::string::npos) << missing.problem;

  // A folder standing where the file should go cannot be replaced by it.
  std::filesystem::create_directory(folder.file("setup.par"));
  WriteResult onFolder = writeWholeFile(folder.file("setup.par"), newRecord, true);
  EXPECT_EQ(onFolder.outcome, WriteOutcome::failed);
  EXPECT_EQ(folder.names(), Names{"setup.par"});
}

}  // namespace

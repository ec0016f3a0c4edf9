// Writing setup.par whole or not at all: the bytes go to a temporary file in the same
// folder, are flushed to the disk, and only then take the name of the target.
#pragma once

#include <string>
#include <string_view>

enum class WriteOutcome { written, keptExisting, failed };

struct WriteResult {
  WriteOutcome outcome = WriteOutcome::failed;
  std::string problem;  // for failed: what went wrong, as the system said it
};

// Without replace an existing file is never touched, even one that appears meanwhile.
// On any outcome but written no temporary file is left behind.
WriteResult writeWholeFile(const std::string& path, std::string_view bytes, bool replace);

bool pathExists(const std::string& path);

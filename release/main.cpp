// release on the machine image named by DOSPC_IMAGE.
#include "platform/dos/host_runner.h"
#include "release/release_program.h"

// The help text and the command-line errors need no image.
int main(int argc, char** argv) {
  return dospc::runFromSetting(release::kReleaseProgram, argc, argv, release::answerWithoutPc);
}

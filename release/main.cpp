// release on the machine image named by DOSPC_IMAGE.
#include "platform/dos/host_runner.h"
#include "release/release_program.h"

int main(int argc, char** argv) { return dospc::runFromSetting(release::kReleaseProgram, argc, argv); }

// flagclr on the machine image named by DOSPC_IMAGE.
#include "flagclr/flag_clear.h"
#include "platform/dos/host_runner.h"

int main(int argc, char** argv) { return dospc::runFromSetting(flagclr::kFlagclrProgram, argc, argv); }

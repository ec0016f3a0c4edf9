// Writes MS_SKED again and again, for the kill test: in the folder it is given, two tables
// of 400 skeds each, written in turn through the program's own sked writer, until it is
// killed. It writes "writing" on its standard output before the first write.
//
// usage: sked_write_driver FOLDER
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "frame/globals.h"
#include "platform/backend.h"
#include "platform/headless/headless.h"
#include "sked/sked_file.h"

namespace {

// The same tables as the kill test's (sked_kill_test.cpp).
void fillTable(char tag) {
  for (int i = 1; i <= skedCapacity; ++i) {
    SkedRecord& s = g.skedTable[size_t(i)];
    s.dateTime = "12-08.2300";
    s.call = std::string("XX") + tag + std::to_string(i);
    s.freq = "144";
    s.speed = 1000;
    s.rxsp = int16_t(1000 + i);
    s.str = "PER";
    s.info = std::string(120, tag);
  }
  g.skedCount = skedCapacity;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: sked_write_driver FOLDER\n");
    return 2;
  }
  std::filesystem::current_path(argv[1]);
  pc::HeadlessBackend machine;
  pc::useBackend(&machine);
  std::printf("writing\n");
  std::fflush(stdout);
  for (char tag = 'A';; tag = tag == 'A' ? 'B' : 'A') {
    fillTable(tag);
    writeSkedTable();
  }
}

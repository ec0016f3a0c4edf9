// The rig's own PTT through Hamlib, for push_to_talk.cpp. Without Hamlib in the build every
// call reports so, and the settings that need it are refused at start.
#pragma once

#include <string>

namespace pc::rig_ptt {

struct Rig;

bool builtIn();

// Opens rig model `model` on `port` (a serial device, a USB path, "HOST:PORT" of a rigctld
// for model 2; "" for the model's default). The reason on failure, "" on success.
std::string open(int model, const std::string& port, Rig** rig);
// "" or what failed.
std::string set(Rig* rig, bool on);
// 1 on, 0 off, -1 when the rig cannot tell.
int get(Rig* rig);
void close(Rig* rig);

}  // namespace pc::rig_ptt

#include "platform/push_to_talk_hamlib.h"

#ifdef VELKORA_HAVE_HAMLIB
#include <hamlib/rig.h>
#endif

namespace pc::rig_ptt {

#ifdef VELKORA_HAVE_HAMLIB

struct Rig {
  RIG* rig = nullptr;
};

namespace {

// Hamlib's short text of an error, one line, without its trail of debug output.
std::string reasonOf(int code) {
  std::string text = rigerror2(code);
  if (size_t end = text.find_first_of("\r\n"); end != std::string::npos) text.resize(end);
  return text.empty() ? "Hamlib error " + std::to_string(code) : text;
}

bool setConf(RIG* rig, const char* name, const std::string& value) {
  token_t token = rig_token_lookup(rig, name);
  return token != RIG_CONF_END && rig_set_conf(rig, token, value.c_str()) == RIG_OK;
}

}  // namespace

bool builtIn() { return true; }

std::string open(int model, const std::string& port, Rig** out) {
  *out = nullptr;
  // Hamlib writes its debug lines to stderr, which is the operator's terminal.
  rig_set_debug(RIG_DEBUG_NONE);
  RIG* rig = rig_init(rig_model_t(model));
  if (!rig) return "Hamlib knows no rig model " + std::to_string(model);
  if (!port.empty() && !setConf(rig, "rig_pathname", port)) {
    rig_cleanup(rig);
    return "the rig's port cannot be set to that path";
  }
  // A model that names no way to switch its PTT (Hamlib's dummy rig is one) is switched
  // through its control port: the PTT is what we open the rig for.
  if (rig->caps->ptt_type == RIG_PTT_NONE && !setConf(rig, "ptt_type", "RIG")) {
    rig_cleanup(rig);
    return "the rig's PTT cannot be set to go through its control port";
  }
  if (int code = rig_open(rig); code != RIG_OK) {
    rig_cleanup(rig);
    return reasonOf(code);
  }
  *out = new Rig{rig};
  return "";
}

std::string set(Rig* rig, bool on) {
  int code = rig_set_ptt(rig->rig, RIG_VFO_CURR, on ? RIG_PTT_ON : RIG_PTT_OFF);
  return code == RIG_OK ? "" : reasonOf(code);
}

int get(Rig* rig) {
  ptt_t ptt = RIG_PTT_OFF;
  if (rig_get_ptt(rig->rig, RIG_VFO_CURR, &ptt) != RIG_OK) return -1;
  return ptt == RIG_PTT_OFF ? 0 : 1;
}

void close(Rig* rig) {
  if (!rig) return;
  rig_close(rig->rig);
  rig_cleanup(rig->rig);
  delete rig;
}

#else

struct Rig {};

bool builtIn() { return false; }
std::string open(int, const std::string&, Rig** out) {
  *out = nullptr;
  return "this build has no Hamlib (libhamlib-dev)";
}
std::string set(Rig*, bool) { return "this build has no Hamlib"; }
int get(Rig*) { return -1; }
void close(Rig*) {}

#endif

}  // namespace pc::rig_ptt

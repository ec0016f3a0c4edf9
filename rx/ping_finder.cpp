// Placeholder: the ping finder's engineer replaces this file.
#include "rx/ping_finder.h"

namespace rx {

struct LiveFinder::State {};

std::string markedText(const Ping& ping) { return ping.text; }
std::vector<Ping> findPings(const pc::Sound&, const FinderSettings&) { return {}; }
LiveFinder::LiveFinder(int, const FinderSettings&) : state_(std::make_unique<State>()) {}
LiveFinder::~LiveFinder() = default;
void LiveFinder::feed(const float*, size_t) {}
std::vector<Ping> LiveFinder::takeEndedPings() { return {}; }
void LiveFinder::finish() {}

}  // namespace rx

// Placeholder bodies until the messages are written.
#include "cw/messages.h"

std::string suffixOf(const std::string&) { return ""; }
void prepareMessageParts() {}
void rebuildCallsPart() {}
bool identificationRefused(const std::string&, const std::string&) { return false; }
void applyNoIdentificationRule() {}
void buildMessage(int) {}
void recordMessageChange() {}

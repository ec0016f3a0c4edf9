// Asking the values on the terminal, one question per field in setup.par order.
#pragma once

#include <iosfwd>
#include <optional>

#include "tools/setup_par/setup_fields.h"
#include "tools/setup_par/station_setup.h"

// Each question shows its current default in brackets (a given text, else the field's
// default); an empty answer keeps it, a bad answer is explained and the question asked
// again. The end of the input gives nothing, so nothing gets written. With echoAnswers each
// answer is repeated after its question, for input that does not come from a terminal.
std::optional<StationSetup> askSetup(const FieldTexts& given, std::istream& in, std::ostream& out,
                                     bool echoAnswers = false);

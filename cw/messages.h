// What the transmitter sends: the identification, the fixed parts of the messages, the
// message of each function key, the no-identification rule, and the record of the changes
// made to the message during a transmit period.
#pragma once

#include <string>

// The own call's suffix: the characters after the last digit among the 2nd to 5th from the
// end (the last character always counts), or the last three when none of those is a digit.
std::string suffixOf(const std::string& call);

// On entry to the transmit mode: g.idString, g.separator, g.cqMessage, g.rogerPrefix,
// g.rogerRun, g.rogerSeventyThree, g.mySuffix, g.callsPart and g.rogerReport.
void prepareMessageParts();
// g.callsPart = hisCall + separator + myCall (after every change of hisCall).
void rebuildCallsPart();

// True when the run may not go on air without identification: cwId "-" under an own call
// beginning with exactly "OH", "oh", "OJ" or "oj".
bool identificationRefused(const std::string& myCall, const std::string& cwId);
// When identificationRefused(g.myCall, g.cwId): the national notice, a key, and the program
// starts again from the very beginning (RestartFromStep{1}); otherwise nothing.
void applyNoIdentificationRule();

// g.currentMessage for a message key (inputType 1..6) from the contact values: 1 the calls,
// 2 the calls and the report three times, 3 the calls and the roger report three times,
// 4 eight R and the suffix, 5 the roger 73, 6 CQ. F7's text is set by its entry.
void buildMessage(int inputType);
// After a change of g.currentMessage: during a transmit period (runState 1) appends
// " + hh:mm:ss " + the message to g.messageHistory; repaints the message line.
void recordMessageChange();

// The program's end on SIGHUP, SIGINT or SIGTERM (signals.h): the signal ends the running
// mode at its next poll point; then the abort routine writes its log line and shows the
// farewell, as after Esc (after a hang-up it waits for nothing, as no terminal is left),
// and the exit code tells the signal.
#pragma once

// Runs the program until it ends (runVelkora) and, when an end signal ended it before the
// abort routine had begun, the abort routine; returns the exit code: 128 plus the signal
// after an end signal, else the program's own.
int runVelkoraToItsEnd();

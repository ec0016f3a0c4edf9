// The start-up sequence of velkora and the loop that re-enters it.
#pragma once

// Runs the program from start-up step 1 until it ends; returns the exit code.
// A restart from step 1 clears the global record first; re-entries at step 5 keep it.
int runVelkora();

// The steps from `fromStep` (1 or 5) to the welcome screen and main menu.
[[noreturn]] void startupSequence(int fromStep);

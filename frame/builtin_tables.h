// The tables built into the program: the twelve major showers and the Morse patterns.
#pragma once

// Start-up steps 1 to 3: majorShowers, halfHourTable and morseTable from the built-in data.
void loadBuiltinTables();

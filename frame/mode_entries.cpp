/*
 * Defines the one shared mode table, its entries null until installModeEntries() runs.
 */
#include "frame/mode_entries.h"

ModeEntries modeEntries;

// The shower-choice screen: the major showers' dates for orientation and a three-line menu
// that decides where the radiant comes from (the date, the small shower list, or typed by
// hand, which also follows a radio noise source).
#pragma once

#include "astro/gradient_screen.h"

// The modes of the menu, from top to bottom.
inline constexpr int manualRadiantMode = 19;
inline constexpr int smallShowerListMode = 20;
inline constexpr int showerByDateMode = 21;

// Lets the operator choose and obtains the radiant; returns where the planning screens go
// on: the date entry (by date) or compute and show (the radiant and its date are set).
PlanningStep showerChoiceScreen();

// "RA°?" and "DE°?" at rows 21 and 22: radiantRA and radiantDE as typed.
void radiantPrompt();

// The name of a radiant typed by hand: "RA,DE= " and the two number texts.
std::string manualRadiantName(float ra, float de);
bool radiantInRange(float ra, float de);

// The mode the arrow keys lead to from `mode`: up towards 19, down towards 21; any other key
// stays.
int choiceModeAfterKey(int mode, const std::string& key);

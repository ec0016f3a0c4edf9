// The shower peak prediction (main menu P, through the sked editor's entry): a year prompt,
// the peak of each of the twelve major showers, and the peak calculator on which the
// operator reads them and accepts one for the planning screens.
#pragma once

// Asks for the year, predicts, shows the calculator and returns after Enter there (the
// accepted peak in predictedPeakDay, predictedPeakMonth, predictedPeakYear and
// predictedPeakTimeText); returns at once, with a beep and nothing predicted, for a year
// outside 1900..2099.
void peakPrediction();

// The shower the calculator opens on: the first whose predicted month is not before the
// month given (the month of today), else the first of the year.
int firstShowerFromMonth(int month);

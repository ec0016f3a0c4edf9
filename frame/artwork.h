// The starry background of the "VGA" screens: the sky and the planet emblem. The welcome
// picture and every planning screen begin with them; the manual-radiant help uses the sky
// alone.
#pragma once

// Selects the 640 x 350 screen, seeds the random numbers from the time of day and scatters
// the stars: 40 dots in colour 9, 15 in 11, 40 in 15 and 15 in 5, in that order.
void drawStarrySky();

// The emblem over the stars: a globe at (100,60) with its land, a highlight and orbit arcs,
// and a small ringed planet at (500,300).
void drawEmblem();

// Reads the letters of a ping as a whole sequence instead of stretch by stretch: every
// letter of the table, placed at every moment, is scored against the coherent envelope (a
// key-down where the envelope stands over half the local key-down level gains, one where it
// does not loses), and the best chain of letters with at least a letter gap between them is
// found by dynamic programming. Inside a letter the station keys its elements on a grid of
// units; holding the decoder to that grid uses the whole letter's energy for each decision,
// where a stretch-by-stretch reading lets noise split a dash or bridge a gap. A slow ping
// is searched on its envelope averaged down to about ten samples a unit (the marks and
// places handed back are in full working samples all the same).
#pragma once

#include <cstddef>
#include <vector>

namespace rx {

struct SearchedLetter {
  char character = '?';
  int start = 0;  // working samples: its first key-down
  int end = 0;    // its last key-up
  bool wordBefore = false;
  // How clearly it beat the best other letter at its place, in halves of a dot's evidence.
  float margin = 0;
  float level = 0;  // the key-down level at it
  struct Mark {
    int start = 0;
    int length = 0;
  };
  std::vector<Mark> marks;
};

// coherent: the envelope per working sample; level: the local key-down level (0 where no
// tone stands over the noise); unit in working samples.
std::vector<SearchedLetter> searchLetters(const std::vector<float>& coherent,
                                          const std::vector<float>& level, double unit,
                                          double* totalScore = nullptr);

// How many of a chain's letters come before the first run of `run` doubtful ones (all of
// them when there is no such run): once a ping has faded, the chain reads the noise as a
// string of letters that barely beat their rivals, and the reading ends there.
size_t lettersBeforeDoubtfulRun(const std::vector<bool>& doubtful, size_t run);

}  // namespace rx

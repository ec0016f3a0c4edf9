// Separates pings from the noise, fed the sound in blocks of any size: a ping opens where a
// bin of the short spectra stands well above its noise floor, follows its tone from frame to
// frame (Doppler drifts it slowly) and closes once the tone has been gone for a while. Each
// closed ping comes out as a region: its stretch of samples with a margin, the tone track
// and the noise density at the tone, for the reader to measure and decode.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "rx/tone_search.h"

namespace rx {

struct TonePoint {
  double atSample = 0;  // of the region's samples (0 = its first)
  double hz = 0;
  float overNoise = 0;  // the bin's power over its floor
};

struct DetectedRegion {
  int64_t firstSample = 0;  // in the stream
  int sampleRate = 0;
  std::vector<float> samples;
  std::vector<TonePoint> track;  // one per frame of the ping, in time order
  double noiseDensity = 0;       // one-sided, full scale squared per Hz, at the tone
  int64_t detectedFrom = 0;      // the stream samples the detector saw the tone in
  int64_t detectedTo = 0;
};

class PingDetector {
 public:
  PingDetector(int sampleRate, double lowestHz, double highestHz);
  // The offline finder knows the whole sound: the noise floor is learnt from all of it first.
  void learnNoiseFloor(const float* samples, size_t count);
  void feed(const float* samples, size_t count);
  // The end of the sound: an open ping closes with what there is.
  void finish();
  std::vector<DetectedRegion> takeRegions();
  const SpectrumLayout& layout() const { return layout_; }

 private:
  struct Frame {
    int64_t index = 0;
    std::vector<float> power;
    std::vector<float> smoothed;  // power over the floor, averaged over a few frames
    int bin = -1;                 // the tone's bin while in a ping
    bool inPing = false;
  };
  void processFrame();
  void openPing(int bin);
  void followPing(Frame& frame);
  void closePing();
  void retireOldFrames();
  void dropOldSamples();
  double smoothedAround(const Frame& frame, int bin, int* best) const;

  SpectrumLayout layout_;
  FrameSpectrum spectrum_;
  NoiseFloor floor_;
  std::vector<float> samples_;  // the stream from bufferStart_ on
  int64_t bufferStart_ = 0;
  int64_t nextFrame_ = 0;
  std::deque<Frame> frames_;
  std::deque<std::vector<float>> recentRatios_;
  bool open_ = false;
  int64_t pingFirstFrame_ = 0;
  int64_t pingLastAlive_ = 0;
  int pingBin_ = 0;
  std::vector<DetectedRegion> closed_;
};

}  // namespace rx

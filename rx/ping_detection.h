// Separates pings from the noise, fed the sound in blocks of any size: a ping opens where a
// bin of the short spectra stands well above its noise floor, follows its tone from frame to
// frame (Doppler drifts it slowly) and closes once it has faded well below its own peak or
// the tone has been gone for a while. Several pings on different tones may stand at once:
// each is followed on its own tone and comes out as a region of its own.
//
// A closed ping comes out as a region at once: its stretch of samples with a margin, the tone
// track and the noise density at the tone, for the reader to measure and decode. Its fading
// tail is still followed after that (so it neither opens a new ping nor enters the noise
// floor) until the tone is gone; a tail that rises again clearly is a new ping.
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
  std::vector<float> samples;  // other pings' tones standing at the same time filtered out
  std::vector<TonePoint> track;  // one per frame of the ping, in time order
  double noiseDensity = 0;       // one-sided, full scale squared per Hz, at the tone
};

class PingDetector {
 public:
  PingDetector(int sampleRate, double lowestHz, double highestHz);
  // The offline finder knows the whole sound: the noise floor is learnt from all of it first.
  // Without it (live) the floor is learnt from the first quarter second, whose frames are
  // then searched like any others.
  void learnNoiseFloor(const float* samples, size_t count);
  void feed(const float* samples, size_t count);
  // The end of the sound: open pings close with what there is.
  void finish();
  std::vector<DetectedRegion> takeRegions();

 private:
  struct Frame {
    int64_t index = 0;
    std::vector<float> power;
    std::vector<float> smoothed;  // power over the floor, averaged over a few frames
    bool inPing = false;          // some ping (or its tail) stands in it
    bool inFloor = false;         // taught the floor already (the first frames, live)
  };
  struct Track {
    int bin = 0;                  // followed now
    int64_t firstFrame = 0;
    int64_t lastAlive = 0;        // the last frame the tone stood over the noise
    int64_t lastStrong = 0;       // ... within the fade of its peak
    bool handedOut = false;       // closed: only its tail is followed
    float peak = 0;               // of the sustained level, over the noise
    float tailLow = 0;            // the lowest sustained level since it was handed out
    std::deque<float> recent;     // levels of the last frames, for the sustained level
    std::vector<int> bins;        // the tone's bin per frame from firstFrame
    int nearestOtherBins = 0;     // the closest another ping's tone came while it stood, of
                                  // those far enough to filter out; 0: none
    float sustained = 0;          // the level now, averaged over the last frames
    bool merged = false;          // came onto an older ping's tone
    // Its spread over the bins: the power d bins off its tone (the larger side, bounded by
    // the smaller), summed over its frames, against the tone's own.
    std::vector<float> spreadSum;
    float carrierSum = 0;
  };
  void processFrame(std::vector<float> power);
  void searchFrame(Frame& frame);
  void followTrack(Track& track, const Frame& frame);
  void openTrack(int bin, const Frame& newestFrame);
  void closeTrack(Track& track);
  void noteNeighbours();
  bool nearATrack(int bin) const;
  bool inAShadow(const Frame& frame, int bin) const;
  void learnSpread(Track& track, const Frame& frame);
  const Frame* frameAt(int64_t index) const;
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
  std::vector<float> pendingPower_;  // the next frame's, from the last paired transform
  std::deque<std::vector<float>> recentRatios_;
  std::vector<Track> tracks_;
  std::vector<DetectedRegion> closed_;
};

}  // namespace rx

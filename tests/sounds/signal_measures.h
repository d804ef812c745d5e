// Measures that tell what a clip sounds like without listening: levels over time, where its
// energy lies in frequency, and its strongest tone.
#pragma once
#include <vector>

constexpr double MeasureRate = 44100;

// RMS level in dBFS of the samples from start for length seconds (−200 for silence).
double WindowRmsDb(const std::vector<double>& samples, double startSeconds, double lengthSeconds);
// The loudest 100 ms window (stepped by 10 ms) in dBFS.
double LoudestWindowDb(const std::vector<double>& samples);
double PeakDb(const std::vector<double>& samples);
// Maximum momentary loudness after ITU-R BS.1770: K-weighted, 400 ms windows stepped by 10 ms,
// the channels' powers summed; in dB of a full-scale RMS (not LUFS, whose offset is −0.691).
double MaxMomentaryLoudnessDb(const std::vector<std::vector<double>>& channels);
// Fourth moment over squared variance: 3 for noise, well above for a train of sharp impulses.
double Kurtosis(const std::vector<double>& samples, double fromSeconds, double toSeconds);

// Power spectrum averaged over Hann windows of 4096 samples (half overlapped) between two times;
// bin k is at k × 44100 / 4096 Hz.
std::vector<double> PowerSpectrum(const std::vector<double>& samples, double fromSeconds, double toSeconds);
double BinHz(std::size_t bin);
// The share of the spectrum's power between two frequencies.
double EnergyFraction(const std::vector<double>& spectrum, double lowHz, double highHz);
double CentroidHz(const std::vector<double>& spectrum);
double PeakHz(const std::vector<double>& spectrum);

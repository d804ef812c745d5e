#include "signal_measures.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace {
constexpr std::size_t FftSize = 4096;
constexpr double Pi = 3.14159265358979323846;

void Fft(std::vector<std::complex<double>>& a) {
  const std::size_t n = a.size();
  for (std::size_t i = 1, j = 0; i < n; ++i) {
    std::size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) {
      j ^= bit;
    }
    j ^= bit;
    if (i < j) {
      std::swap(a[i], a[j]);
    }
  }
  for (std::size_t len = 2; len <= n; len <<= 1) {
    const std::complex<double> step = std::polar(1.0, -2 * Pi / static_cast<double>(len));
    for (std::size_t i = 0; i < n; i += len) {
      std::complex<double> w = 1;
      for (std::size_t k = 0; k < len / 2; ++k) {
        const std::complex<double> u = a[i + k];
        const std::complex<double> v = a[i + k + len / 2] * w;
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
        w *= step;
      }
    }
  }
}

std::size_t Frame(double seconds) { return static_cast<std::size_t>(std::max(0.0, seconds) * MeasureRate); }
}  // namespace

double WindowRmsDb(const std::vector<double>& samples, double startSeconds, double lengthSeconds) {
  const std::size_t start = std::min(samples.size(), Frame(startSeconds));
  const std::size_t end = std::min(samples.size(), start + Frame(lengthSeconds));
  double sum = 0;
  for (std::size_t i = start; i < end; ++i) {
    sum += samples[i] * samples[i];
  }
  if (end == start || sum == 0) {
    return -200;
  }
  return 10 * std::log10(sum / static_cast<double>(end - start));
}

double LoudestWindowDb(const std::vector<double>& samples) {
  double loudest = -200;
  for (double t = 0; t == 0 || Frame(t + 0.1) <= samples.size(); t += 0.01) {
    loudest = std::max(loudest, WindowRmsDb(samples, t, 0.1));
  }
  return loudest;
}

namespace {
// A second-order section from the Audio EQ Cookbook, enough for the K-weighting.
struct Section {
  double b0, b1, b2, a1, a2;
  double z1 = 0, z2 = 0;
  double Run(double x) {
    const double y = b0 * x + z1;
    z1 = b1 * x - a1 * y + z2;
    z2 = b2 * x - a2 * y;
    return y;
  }
};

Section KShelf() {
  const double a = std::pow(10.0, 4.0 / 40.0);
  const double w = 2 * Pi * 1681.97 / MeasureRate;
  const double alpha = std::sin(w) / (2 * 0.7072);
  const double c = std::cos(w);
  const double root = 2 * std::sqrt(a) * alpha;
  const double a0 = (a + 1) - (a - 1) * c + root;
  return {a * ((a + 1) + (a - 1) * c + root) / a0, -2 * a * ((a - 1) + (a + 1) * c) / a0,
          a * ((a + 1) + (a - 1) * c - root) / a0, 2 * ((a - 1) - (a + 1) * c) / a0,
          ((a + 1) - (a - 1) * c - root) / a0};
}

Section KHighPass() {
  const double w = 2 * Pi * 38.14 / MeasureRate;
  const double alpha = std::sin(w) / (2 * 0.5003);
  const double c = std::cos(w);
  const double a0 = 1 + alpha;
  return {(1 + c) / 2 / a0, -(1 + c) / a0, (1 + c) / 2 / a0, -2 * c / a0, (1 - alpha) / a0};
}
}  // namespace

double MaxMomentaryLoudnessDb(const std::vector<std::vector<double>>& channels) {
  const std::size_t frames = channels.empty() ? 0 : channels[0].size();
  std::vector<double> power(frames, 0.0);
  for (const auto& channel : channels) {
    Section shelf = KShelf();
    Section highPass = KHighPass();
    for (std::size_t i = 0; i < frames; ++i) {
      const double y = highPass.Run(shelf.Run(channel[i]));
      power[i] += y * y;
    }
  }
  const std::size_t window = std::min(frames, Frame(0.4));
  double loudest = 0;
  for (std::size_t start = 0; start == 0 || start + window <= frames; start += Frame(0.01)) {
    double sum = 0;
    for (std::size_t i = start; i < start + window; ++i) {
      sum += power[i];
    }
    loudest = std::max(loudest, window > 0 ? sum / static_cast<double>(window) : 0.0);
  }
  return loudest > 0 ? 10 * std::log10(loudest) : -200;
}

double Kurtosis(const std::vector<double>& samples, double fromSeconds, double toSeconds) {
  const std::size_t from = std::min(samples.size(), Frame(fromSeconds));
  const std::size_t to = std::min(samples.size(), Frame(toSeconds));
  double second = 0;
  double fourth = 0;
  for (std::size_t i = from; i < to; ++i) {
    const double s2 = samples[i] * samples[i];
    second += s2;
    fourth += s2 * s2;
  }
  if (to == from || second == 0) {
    return 0;
  }
  const double n = static_cast<double>(to - from);
  return (fourth / n) / ((second / n) * (second / n));
}

double PeakDb(const std::vector<double>& samples) {
  double peak = 0;
  for (double s : samples) {
    peak = std::max(peak, std::fabs(s));
  }
  return peak > 0 ? 20 * std::log10(peak) : -200;
}

std::vector<double> PowerSpectrum(const std::vector<double>& samples, double fromSeconds, double toSeconds) {
  std::vector<double> power(FftSize / 2 + 1, 0.0);
  const std::size_t from = std::min(samples.size(), Frame(fromSeconds));
  const std::size_t to = std::min(samples.size(), Frame(toSeconds));
  std::vector<std::complex<double>> buffer(FftSize);
  // A stretch shorter than one window is zero-padded into a single window.
  for (std::size_t start = from; start == from || start + FftSize <= to; start += FftSize / 2) {
    for (std::size_t i = 0; i < FftSize; ++i) {
      const double hann = 0.5 - 0.5 * std::cos(2 * Pi * static_cast<double>(i) / FftSize);
      buffer[i] = start + i < to ? samples[start + i] * hann : 0.0;
    }
    Fft(buffer);
    for (std::size_t k = 0; k < power.size(); ++k) {
      power[k] += std::norm(buffer[k]);
    }
  }
  return power;
}

double BinHz(std::size_t bin) { return static_cast<double>(bin) * MeasureRate / FftSize; }

double EnergyFraction(const std::vector<double>& spectrum, double lowHz, double highHz) {
  double inside = 0;
  double total = 0;
  for (std::size_t k = 1; k < spectrum.size(); ++k) {  // bin 0 is the DC offset, not sound
    total += spectrum[k];
    if (BinHz(k) >= lowHz && BinHz(k) < highHz) {
      inside += spectrum[k];
    }
  }
  return total > 0 ? inside / total : 0;
}

double CentroidHz(const std::vector<double>& spectrum) {
  double weighted = 0;
  double total = 0;
  for (std::size_t k = 1; k < spectrum.size(); ++k) {
    weighted += BinHz(k) * spectrum[k];
    total += spectrum[k];
  }
  return total > 0 ? weighted / total : 0;
}

double PeakHz(const std::vector<double>& spectrum) {
  std::size_t best = 1;
  for (std::size_t k = 1; k < spectrum.size(); ++k) {
    if (spectrum[k] > spectrum[best]) {
      best = k;
    }
  }
  return BinHz(best);
}

#include "app/ClipSynthesiser.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace {

// One voice of a clip: a tone gliding from one frequency to another, or a burst of softened noise,
// with a linear attack and an exponential decay.
struct Voice {
    enum class Kind { Tone, Noise };
    Kind kind;
    double start;      // seconds into the clip
    double length;     // seconds
    double fromHz;     // tone: frequency at the start; noise: the smoothing filter's corner
    double toHz;       // tone: frequency at the end
    double level;      // relative loudness before the clip is scaled
    double attack;     // seconds to full level
    double decayRate;  // per second, of the exponential fall after the attack
};

struct Recipe {
    const char* name;
    double length;
    std::vector<Voice> voices;
};

using K = Voice::Kind;

// The clips: the wooden tick of a clock, the soft slide of a card picked up, the thud of a card put
// down, the riffle of a hand being dealt (a burst per card), and the deal's shuffle.
const std::vector<Recipe>& recipes() {
    static const std::vector<Recipe> all = {
        {"ClockSound",
         0.16,
         {{K::Tone, 0.0, 0.05, 1800, 1700, 1.0, 0.001, 90},
          {K::Noise, 0.0, 0.02, 6000, 0, 0.5, 0.0005, 250},
          {K::Tone, 0.09, 0.05, 1400, 1300, 0.7, 0.001, 90}}},
        {"pickSound",
         0.14,
         {{K::Noise, 0.0, 0.14, 3500, 0, 1.0, 0.02, 30}, {K::Tone, 0.0, 0.1, 600, 900, 0.25, 0.01, 35}}},
        {"dropSound",
         0.18,
         {{K::Tone, 0.0, 0.18, 180, 90, 1.0, 0.003, 28}, {K::Noise, 0.0, 0.05, 2500, 0, 0.6, 0.001, 80}}},
        {"CardSound",
         0.42,
         {{K::Noise, 0.00, 0.06, 4500, 0, 1.0, 0.003, 60},
          {K::Noise, 0.09, 0.06, 4500, 0, 0.9, 0.003, 60},
          {K::Noise, 0.18, 0.06, 4500, 0, 0.9, 0.003, 60},
          {K::Noise, 0.27, 0.06, 4500, 0, 0.8, 0.003, 60},
          {K::Noise, 0.36, 0.06, 4500, 0, 0.8, 0.003, 60}}},
        {"DealSound",
         0.35,
         {{K::Noise, 0.0, 0.35, 2500, 0, 1.0, 0.08, 12}, {K::Noise, 0.05, 0.25, 5000, 0, 0.4, 0.05, 15}}},
    };
    return all;
}

const Recipe& recipeOf(const std::string& name) {
    for (const Recipe& recipe : recipes())
        if (name == recipe.name) return recipe;
    throw std::invalid_argument("no sound clip named \"" + name + "\"");
}

// A small fixed-seed generator: the clips come out the same on every start and every machine.
class Noise {
public:
    double next() {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(state_ >> 11) / static_cast<double>(1ULL << 53) * 2.0 - 1.0;
    }

private:
    std::uint64_t state_ = 0x9e3779b97f4a7c15ULL;
};

double envelope(const Voice& voice, double t) {
    if (t < voice.attack) return t / voice.attack;
    // The last 5 ms fade to nothing, so a voice never ends on a click.
    const double fadeOut = std::clamp((voice.length - t) / 0.005, 0.0, 1.0);
    return std::exp(-voice.decayRate * (t - voice.attack)) * fadeOut;
}

void addVoice(const Voice& voice, int rate, std::vector<double>& mix, Noise& noise) {
    const auto first = static_cast<std::size_t>(std::lround(voice.start * rate));
    const auto count = static_cast<std::size_t>(std::lround(voice.length * rate));
    double phase = 0;
    double smoothed = 0;
    // A one-pole low-pass: the corner frequency softens the hiss of raw noise.
    const double smoothing = 1.0 - std::exp(-2.0 * std::numbers::pi * voice.fromHz / rate);
    for (std::size_t i = 0; i < count && first + i < mix.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        double value = 0;
        if (voice.kind == K::Tone) {
            const double hz = voice.fromHz + (voice.toHz - voice.fromHz) * (t / voice.length);
            phase += 2.0 * std::numbers::pi * hz / rate;
            value = std::sin(phase);
        } else {
            smoothed += smoothing * (noise.next() - smoothed);
            value = smoothed;
        }
        mix[first + i] += value * voice.level * envelope(voice, t);
    }
}

}  // namespace

std::vector<std::string> ClipSynthesiser::clipNames() {
    std::vector<std::string> names;
    for (const Recipe& recipe : recipes()) names.emplace_back(recipe.name);
    return names;
}

double ClipSynthesiser::lengthOf(const std::string& name) {
    for (const Recipe& recipe : recipes())
        if (name == recipe.name) return recipe.length;
    return 0;
}

ClipSynthesiser::Clip ClipSynthesiser::make(const std::string& name, int sampleRate) {
    if (sampleRate < 8000) throw std::invalid_argument("sample rate too low: " + std::to_string(sampleRate));
    const Recipe& recipe = recipeOf(name);
    std::vector<double> mix(static_cast<std::size_t>(std::lround(recipe.length * sampleRate)), 0.0);
    Noise noise;
    for (const Voice& voice : recipe.voices) addVoice(voice, sampleRate, mix, noise);

    double loudest = 0;
    for (double value : mix) loudest = std::max(loudest, std::abs(value));
    const double scale = loudest > 0 ? kPeak / loudest : 0;

    Clip clip{name, sampleRate, {}};
    clip.samples.reserve(mix.size());
    for (double value : mix) clip.samples.push_back(static_cast<std::int16_t>(std::lround(value * scale * 32767.0)));
    return clip;
}

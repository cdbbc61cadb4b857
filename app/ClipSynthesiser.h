#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The table's sound clips, made by the app itself when it starts instead of shipped as files: short
// tones and noise bursts shaped by envelopes, mixed and scaled so no sample reaches full scale. The
// same name and sample rate always give the same samples (the noise has a fixed seed).
class ClipSynthesiser {
public:
    struct Clip {
        std::string name;
        int sampleRate = 0;
        // Mono, signed 16 bit.
        std::vector<std::int16_t> samples;
        double seconds() const { return sampleRate > 0 ? static_cast<double>(samples.size()) / sampleRate : 0; }
    };

    // The loudest a clip may be, as a share of full scale: headroom for several clips mixed at once.
    static constexpr double kPeak = 0.6;

    // Every clip the table plays, by the name the table's sound player asks for.
    static std::vector<std::string> clipNames();
    // How long a clip lasts; zero for a name that is not one of ours.
    static double lengthOf(const std::string& name);
    // The clip at that rate; std::invalid_argument for an unknown name or a rate below 8000 Hz.
    static Clip make(const std::string& name, int sampleRate);
};

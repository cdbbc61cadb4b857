/*
 * Checks the synthesised table sounds as raw samples, without playing them, and then the mixer
 * that plays clips. The clip tests cover length, loudness, quiet ends, repeatability and refused
 * arguments at several sample rates. The mixer test picks the audio driver through the
 * environment, so it sets the variable before it creates each mixer and clears it at the end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "app/ClipSynthesiser.h"
#include "app/MixerAudio.h"

namespace {

// Samples are widened to int first, where -32768 has a positive counterpart. An empty clip gives
// 0.
int peakOf(const ClipSynthesiser::Clip& clip) {
    int peak = 0;
    for (const std::int16_t sample : clip.samples) peak = std::max(peak, std::abs(static_cast<int>(sample)));
    return peak;
}

}  // namespace

TEST(ClipSynthesiser, EveryTableClipHasItsLengthAudibleWithoutClippingOrClicks) {
    const auto names = ClipSynthesiser::clipNames();
    // Only asks that these names are present; the table may hold more, and the loops below then
    // check those too.
    for (const char* wanted : {"CardSound", "ClockSound", "pickSound", "dropSound", "DealSound"})
        EXPECT_NE(std::find(names.begin(), names.end(), wanted), names.end()) << wanted;
    for (const int rate : {22050, 44100, 48000}) {
        for (const std::string& name : names) {
            SCOPED_TRACE(name + " at " + std::to_string(rate) + " Hz");
            const ClipSynthesiser::Clip clip = ClipSynthesiser::make(name, rate);
            const double length = ClipSynthesiser::lengthOf(name);
            EXPECT_GT(length, 0.05);
            EXPECT_LT(length, 1.0) << "a table sound is over before the next event";
            // The sample count is length times rate, rounded to the nearest: 0.1 seconds at 22050
            // Hz would be 2205 samples.
            EXPECT_EQ(clip.samples.size(), static_cast<std::size_t>(std::lround(length * rate)));
            const int peak = peakOf(clip);
            EXPECT_LE(peak, std::lround(ClipSynthesiser::kPeak * 32767) + 1) << "headroom for clips mixed together";
            EXPECT_GT(peak, 32767 / 4) << "loud enough to be heard";
            // A clip that starts or stops away from zero clicks.
            EXPECT_LT(std::abs(clip.samples.front()), 200);
            // 200 is about 0.6 percent of full scale.
            EXPECT_LT(std::abs(clip.samples.back()), 200);
        }
    }
}

TEST(ClipSynthesiser, TheSameClipEveryTimeAndClearRefusals) {
    EXPECT_EQ(ClipSynthesiser::make("CardSound", 44100).samples, ClipSynthesiser::make("CardSound", 44100).samples);
    EXPECT_THROW(ClipSynthesiser::make("NoSuchSound", 44100), std::invalid_argument);
    // The name is known here, so it is the rate of 100 that is refused.
    EXPECT_THROW(ClipSynthesiser::make("CardSound", 100), std::invalid_argument);
    // Asking for the length of an unknown name gives 0 instead of throwing as make does.
    EXPECT_EQ(ClipSynthesiser::lengthOf("NoSuchSound"), 0);
}

// Without a usable device the app's sound stays silent and every call is harmless.
TEST(MixerAudio, FallsBackToSilenceWhenNoDeviceOpens) {
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    {
        // The block ends this mixer before the driver variable changes, so the next one opens its
        // device afresh.
        MixerAudio audio;
        EXPECT_FALSE(audio.audible());
        EXPECT_FALSE(audio.silentBecause().empty());
        audio.play("ClockSound");
        audio.play("NoSuchSound", true);
        audio.stop("ClockSound");
        audio.stopAll();
    }
    // The dummy driver opens, as on a CI runner: the clips load and play into nothing.
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    {
        MixerAudio audio;
        EXPECT_TRUE(audio.audible()) << audio.silentBecause();
        audio.play("ClockSound");
        audio.play("CardSound", true);
        audio.stop("CardSound");
        audio.play("NoSuchSound");
        audio.stopAll();
    }
    ::unsetenv("SDL_AUDIODRIVER");
}

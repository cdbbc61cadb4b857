#include "app/MixerAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstring>

#include "app/ClipSynthesiser.h"
#include "app/MixerLibrary.h"
#include "engine/Debug.h"

namespace {

constexpr int kRate = 44100;
constexpr int kChannels = 2;
// About 23 ms of latency at 44.1 kHz: short enough that a tap and its sound arrive together.
constexpr int kBufferFrames = 1024;
// Enough channels for a clip to overlap the tail of the one before it.
constexpr int kMixChannels = 8;

// Set once the library is loaded; a chunk exists only after that.
const MixerLibrary* g_mix = nullptr;

}  // namespace

void MixerAudio::ChunkDeleter::operator()(Mix_Chunk* chunk) const { g_mix->freeChunk(chunk); }

MixerAudio::MixerAudio() {
    if (!openDevice()) engine::Debug::Log("sound is off: " + silentBecause_);
}

MixerAudio::~MixerAudio() { close(); }

bool MixerAudio::openDevice() {
    g_mix = MixerLibrary::get(silentBecause_);
    if (!g_mix) return false;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        silentBecause_ = std::string("no audio: ") + SDL_GetError();
        return false;
    }
    audioStarted_ = true;
    // The device may take another rate or channel count (never another sample format): the clips are
    // made for whatever it took.
    if (g_mix->openAudio(kRate, AUDIO_S16SYS, kChannels, kBufferFrames) != 0) {
        silentBecause_ = std::string("no audio device: ") + Mix_GetError();
        close();
        return false;
    }
    int rate = 0;
    Uint16 format = 0;
    int channels = 0;
    if (g_mix->querySpec(&rate, &format, &channels) == 0 || format != AUDIO_S16SYS || channels < 1) {
        silentBecause_ = "the audio device took an unexpected format";
        g_mix->closeAudio();
        close();
        return false;
    }
    g_mix->allocateChannels(kMixChannels);
    open_ = true;
    loadClips(rate, channels);
    return true;
}

void MixerAudio::loadClips(int sampleRate, int channels) {
    for (const std::string& name : ClipSynthesiser::clipNames()) {
        const ClipSynthesiser::Clip clip = ClipSynthesiser::make(name, sampleRate);
        std::vector<unsigned char>& bytes = pcm_[name];
        bytes.resize(clip.samples.size() * static_cast<std::size_t>(channels) * sizeof(std::int16_t));
        auto* out = bytes.data();
        // The same sample on every channel: the clips are mono.
        for (const std::int16_t sample : clip.samples)
            for (int c = 0; c < channels; ++c, out += sizeof sample) std::memcpy(out, &sample, sizeof sample);
        Mix_Chunk* chunk = g_mix->quickLoadRaw(bytes.data(), static_cast<Uint32>(bytes.size()));
        if (!chunk) {
            engine::Debug::Log("sound clip " + name + " not loaded: " + Mix_GetError());
            continue;
        }
        chunks_[name].reset(chunk);
    }
}

void MixerAudio::close() {
    if (open_) {
        g_mix->haltChannel(-1);
        chunks_.clear();
        g_mix->closeAudio();
        open_ = false;
    }
    pcm_.clear();
    if (audioStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    audioStarted_ = false;
}

void MixerAudio::play(const std::string& clip, bool loop) {
    if (!open_) return;
    const auto found = chunks_.find(clip);
    if (found == chunks_.end()) {
        engine::Debug::Log("no sound clip named " + clip);
        return;
    }
    // With every channel busy the clip is simply not heard; that is no failure of the caller's.
    g_mix->playChannelTimed(-1, found->second.get(), loop ? -1 : 0, -1);
}

void MixerAudio::stop(const std::string& clip) {
    if (!open_) return;
    const auto found = chunks_.find(clip);
    if (found == chunks_.end()) return;
    for (int channel = 0; channel < kMixChannels; ++channel)
        if (g_mix->playing(channel) && g_mix->getChunk(channel) == found->second.get()) g_mix->haltChannel(channel);
}

void MixerAudio::stopAll() {
    if (open_) g_mix->haltChannel(-1);
}

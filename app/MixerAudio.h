#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Audio.h"

struct Mix_Chunk;

// The app's sound on SDL2_mixer (opened at run time, see MixerLibrary), with the clips of ClipSynthesiser made when it opens. When no audio
// device opens (a machine without sound, a CI runner), it stays silent: every call does nothing and the
// reason is logged once. It starts SDL's audio part itself and closes it again when it goes, so it must
// go before SDL as a whole is shut down.
class MixerAudio : public engine::Audio {
public:
    // Opens the default device; silent when that fails. Throws nothing.
    MixerAudio();
    ~MixerAudio() override;
    MixerAudio(const MixerAudio&) = delete;
    MixerAudio& operator=(const MixerAudio&) = delete;

    // Whether a device opened and the clips were loaded.
    bool audible() const { return open_; }
    // Why it is silent, or empty text.
    const std::string& silentBecause() const { return silentBecause_; }

    void play(const std::string& clip, bool loop = false) override;
    void stop(const std::string& clip) override;
    void stopAll() override;

private:
    bool openDevice();
    void loadClips(int sampleRate, int channels);
    void close();

    struct ChunkDeleter {
        void operator()(Mix_Chunk* chunk) const;
    };

    bool audioStarted_ = false;
    bool open_ = false;
    std::string silentBecause_;
    // The PCM each chunk points into; the chunks do not own their samples.
    std::map<std::string, std::vector<unsigned char>> pcm_;
    std::map<std::string, std::unique_ptr<Mix_Chunk, ChunkDeleter>> chunks_;
};

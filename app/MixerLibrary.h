#pragma once
#include <SDL.h>

#include <string>

struct Mix_Chunk;

// SDL2_mixer opened at run time rather than linked: the library brings fifteen decoder libraries the app
// never uses (it plays only its own synthesised clips), and linking them made every start load and
// relocate them before the first picture. The sound opens after the first picture, so this costs nothing
// there. Only the calls MixerAudio makes are looked up.
class MixerLibrary {
public:
    // The library, loaded on first use; nullptr when it cannot be opened, with the reason in whyNot.
    static const MixerLibrary* get(std::string& whyNot);

    int (*openAudio)(int frequency, Uint16 format, int channels, int chunkSize) = nullptr;
    void (*closeAudio)() = nullptr;
    int (*querySpec)(int* frequency, Uint16* format, int* channels) = nullptr;
    int (*allocateChannels)(int channels) = nullptr;
    Mix_Chunk* (*quickLoadRaw)(Uint8* memory, Uint32 length) = nullptr;
    void (*freeChunk)(Mix_Chunk* chunk) = nullptr;
    int (*playChannelTimed)(int channel, Mix_Chunk* chunk, int loops, int ticks) = nullptr;
    int (*haltChannel)(int channel) = nullptr;
    int (*playing)(int channel) = nullptr;
    Mix_Chunk* (*getChunk)(int channel) = nullptr;

private:
    MixerLibrary() = default;
    bool load(std::string& whyNot);
};

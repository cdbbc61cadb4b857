#include "app/MixerLibrary.h"

namespace {

// The name Debian's runtime package installs, then the one an Android build packs into the app.
constexpr const char* kLibraryNames[] = {"libSDL2_mixer-2.0.so.0", "libSDL2_mixer.so"};

template <class Function>
bool lookUp(void* library, const char* name, Function& into, std::string& whyNot) {
    into = reinterpret_cast<Function>(SDL_LoadFunction(library, name));
    if (!into) whyNot = std::string("SDL2_mixer has no ") + name;
    return into != nullptr;
}

}  // namespace

const MixerLibrary* MixerLibrary::get(std::string& whyNot) {
    // Loaded once and kept for the life of the process: chunks and callbacks may point into it.
    static MixerLibrary library;
    static std::string failure;
    static const bool loaded = library.load(failure);
    if (!loaded) whyNot = failure;
    return loaded ? &library : nullptr;
}

bool MixerLibrary::load(std::string& whyNot) {
    void* library = nullptr;
    for (const char* name : kLibraryNames)
        if ((library = SDL_LoadObject(name))) break;
    if (!library) {
        whyNot = std::string("SDL2_mixer not found: ") + SDL_GetError();
        return false;
    }
    return lookUp(library, "Mix_OpenAudio", openAudio, whyNot) &&
           lookUp(library, "Mix_CloseAudio", closeAudio, whyNot) &&
           lookUp(library, "Mix_QuerySpec", querySpec, whyNot) &&
           lookUp(library, "Mix_AllocateChannels", allocateChannels, whyNot) &&
           lookUp(library, "Mix_QuickLoad_RAW", quickLoadRaw, whyNot) &&
           lookUp(library, "Mix_FreeChunk", freeChunk, whyNot) &&
           lookUp(library, "Mix_PlayChannelTimed", playChannelTimed, whyNot) &&
           lookUp(library, "Mix_HaltChannel", haltChannel, whyNot) && lookUp(library, "Mix_Playing", playing, whyNot) &&
           lookUp(library, "Mix_GetChunk", getChunk, whyNot);
}

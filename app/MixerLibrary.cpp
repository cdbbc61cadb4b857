#include "app/MixerLibrary.h"

#include "engine/SharedLibrary.h"

namespace {

// The name Debian's runtime package installs, then the one an Android build packs into the app.
constexpr const char* kLibraryNames[] = {"libSDL2_mixer-2.0.so.0", "libSDL2_mixer.so"};

template <class Function>
bool lookUp(const SharedLibrary& library, const char* name, Function& into, std::string& whyNot) {
    if (!library.lookUp(name, into)) whyNot = std::string("SDL2_mixer has no ") + name;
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
    static const SharedLibrary library({kLibraryNames[0], kLibraryNames[1]});
    if (!library.opened()) {
        whyNot = "SDL2_mixer not found: " + library.reasons();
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

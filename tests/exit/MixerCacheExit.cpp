// Ends like the game: a mixer loaded and left in the load cache, then a plain return from main, so the
// cache and the list of live mixers go with the rest of the static state. A mixer must leave that list
// while it still stands; under the sanitizers anything else fails this program at exit.
#include "engine/audio/AudioMixer.h"
#include "engine/base/Log.h"

int main()
{
    if (!engine::AudioMixer::Load("audio/GameMixer")) {
        engine::Log::Error("MixerCacheExit: the game's mixer did not load");
        return 1;
    }
    return 0;
}

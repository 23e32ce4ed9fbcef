#include "engine/AudioOutput.h"

namespace engine {

AudioOutput::~AudioOutput() = default;

} // namespace engine

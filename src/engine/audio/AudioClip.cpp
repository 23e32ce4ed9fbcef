#include "engine/audio/AudioClip.h"

#include "engine/base/Log.h"
#include "engine/base/NoThrow.h"
#include "engine/platform/ByteReader.h"
#include "engine/platform/FileSystem.h"
#include "engine/scene/Resources.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>

namespace engine {

namespace {

constexpr uint16_t FormatPcm = 1;
constexpr uint16_t FormatExtensible = 0xFFFE;
// The rates a player's device plays.
constexpr int MinSampleRate = 8000;
constexpr int MaxSampleRate = 192000;

struct WavFormat {
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    bool pcm = false;
};

WavFormat ReadFormat(ByteReader& chunk)
{
    WavFormat format;
    const uint16_t tag = chunk.ReadUInt16();
    format.channels = chunk.ReadUInt16();
    format.sampleRate = int(std::min<uint32_t>(chunk.ReadUInt32(), INT32_MAX));
    chunk.ReadUInt32(); // byte rate
    chunk.ReadUInt16(); // block align
    format.bitsPerSample = chunk.ReadUInt16();
    format.pcm = tag == FormatPcm;
    if (tag == FormatExtensible) {
        chunk.ReadUInt16(); // extension size
        chunk.ReadUInt16(); // valid bits
        chunk.ReadUInt32(); // channel mask
        format.pcm = chunk.ReadUInt16() == FormatPcm; // the sub-format GUID starts with the format tag
    }
    if (!chunk.Ok())
        format.pcm = false;
    return format;
}

std::vector<float> ReadPcm16(std::string_view data, int channels)
{
    const size_t frames = data.size() / (2 * size_t(channels));
    std::vector<float> samples(frames * size_t(channels));
    ByteReader reader(data);
    for (float& sample : samples)
        sample = float(reader.ReadInt16()) / 32768.0f;
    return samples;
}

// What the cache holds per file: a clip, or null for a file already warned about.
std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>>& Cache()
{
    static std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> cache;
    return cache;
}

std::optional<std::filesystem::path> LocateSound(std::string_view path)
{
    if (Resources::IsContentPath(path))
        if (auto file = Resources::Locate(std::string(path) + ".wav"))
            return file;
    return Resources::Locate(path);
}

std::shared_ptr<const AudioClip> ReadClip(std::string_view path)
{
    const auto file = LocateSound(path);
    if (!file) {
        Log::Warning("Sound asset '" + std::string(path) + "' not found");
        return nullptr;
    }
    const auto bytes = FileSystem::ReadAllBytes(*file);
    if (!bytes) {
        Log::Warning("Sound asset '" + std::string(path) + "' could not be read");
        return nullptr;
    }
    return AudioClip::Decode(*bytes, path);
}

} // namespace

AudioClip::AudioClip(std::string clipName, int channelCount, int rate, std::vector<float> pcm)
    : name(std::move(clipName)), channels(channelCount), sampleRate(rate), samples(std::move(pcm))
{
}

std::shared_ptr<const AudioClip> AudioClip::Decode(std::string_view bytes, std::string_view clipName)
{
    return NoThrow("Sound asset '" + std::string(clipName) + "'", [&]() -> std::shared_ptr<const AudioClip> {
        const auto refuse = [&](std::string_view why) {
            Log::Warning("Sound asset '" + std::string(clipName) + "': " + std::string(why));
            return nullptr;
        };
        ByteReader reader(bytes);
        const std::string riff = reader.ReadBytes(4);
        reader.ReadUInt32(); // the size of the rest, which the chunks tell again
        if (riff != "RIFF" || reader.ReadBytes(4) != "WAVE")
            return refuse("not a WAV file");
        std::optional<WavFormat> format;
        std::optional<std::string_view> data;
        while (reader.Position() + 8 <= reader.Size() && !(format && data)) {
            const std::string id = reader.ReadBytes(4);
            const size_t size = reader.ReadUInt32();
            const size_t start = reader.Position();
            // A truncated last chunk keeps what is there.
            const std::string_view body = bytes.substr(start, std::min(size, bytes.size() - start));
            if (id == "fmt ") {
                ByteReader chunk(body);
                format = ReadFormat(chunk);
            } else if (id == "data") {
                data = body;
                // What is there still plays, but a file cut short is broken content worth naming.
                if (body.size() < size)
                    Log::Error("Sound asset '" + std::string(clipName) + "' is cut short: its data holds "
                        + std::to_string(body.size()) + " of " + std::to_string(size) + " bytes");
            }
            reader.Seek(start + size + (size & 1)); // chunks are padded to an even size
        }
        if (!format || !data)
            return refuse("no format or data chunk");
        if (!format->pcm || format->bitsPerSample != 16)
            return refuse("only 16-bit PCM is supported");
        if (format->channels < 1 || format->channels > 2)
            return refuse("only mono or stereo is supported");
        if (format->sampleRate < MinSampleRate || format->sampleRate > MaxSampleRate) {
            Log::Error("Sound asset '" + std::string(clipName) + "': sample rate " + std::to_string(format->sampleRate) +
                " Hz refused; a device plays " + std::to_string(MinSampleRate) + " to " + std::to_string(MaxSampleRate) + " Hz");
            return nullptr;
        }
        return std::make_shared<const AudioClip>(
            std::string(clipName), format->channels, format->sampleRate, ReadPcm16(*data, format->channels));
    });
}

std::shared_ptr<const AudioClip> AudioClip::Load(std::string_view path)
{
    // Keyed by the content root too, so that pointing it elsewhere never serves a stale clip.
    const std::string key = (Resources::ContentRoot() / std::filesystem::path(path)).string();
    auto& cache = Cache();
    if (const auto found = cache.find(key); found != cache.end())
        return found->second;
    auto clip = ReadClip(path);
    cache.emplace(key, clip);
    return clip;
}

void AudioClip::Reset() { Cache().clear(); }

float AudioClip::Sample(size_t frame, int channel) const
{
    const size_t index = frame * size_t(channels) + size_t(channel);
    return index < samples.size() ? samples[index] : 0.0f;
}

} // namespace engine

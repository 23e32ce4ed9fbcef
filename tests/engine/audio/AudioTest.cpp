#include "TestRuntime.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMix.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/SoundSource.h"
#include "engine/scene/SceneObject.h"

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

using namespace engine;

namespace {

void PutU16(std::string& out, uint32_t v)
{
    out += char(v & 0xFF);
    out += char((v >> 8) & 0xFF);
}

void PutU32(std::string& out, uint32_t v)
{
    PutU16(out, v & 0xFFFF);
    PutU16(out, v >> 16);
}

// The lowest rate a device plays, so that a second is Rate samples.
constexpr int Rate = 8000;

struct WavFormat {
    int channels = 1;
    int rate = Rate;
    int bits = 16;
    uint16_t format = 1;
    std::string extraChunk; // a whole chunk written before "fmt "
};

// A WAV file as a recorder writes it: RIFF header, optional extra chunk, "fmt ", "data".
std::string MakeWav(const std::vector<int16_t>& samples, const WavFormat& wav = {})
{
    std::string body = "WAVE" + wav.extraChunk + "fmt ";
    PutU32(body, 16);
    PutU16(body, wav.format);
    PutU16(body, uint32_t(wav.channels));
    PutU32(body, uint32_t(wav.rate));
    PutU32(body, uint32_t(wav.rate * wav.channels * wav.bits / 8));
    PutU16(body, uint32_t(wav.channels * wav.bits / 8));
    PutU16(body, uint32_t(wav.bits));
    body += "data";
    PutU32(body, uint32_t(samples.size() * 2));
    for (int16_t s : samples)
        PutU16(body, uint16_t(s));
    std::string file = "RIFF";
    PutU32(file, uint32_t(body.size()));
    return file + body;
}

std::vector<int16_t> Constant(size_t count, int16_t value) { return std::vector<int16_t>(count, value); }

class AudioFixture : public TestRuntime {
protected:
    AudioFixture()
    {
        Resources::SetContentRoot(dataFolder / "content");
        std::filesystem::create_directories(dataFolder / "content" / "sounds");
    }

    void WriteSound(const std::string& name, const std::string& bytes)
    {
        std::ofstream(dataFolder / "content" / "sounds" / (name + ".wav"), std::ios::binary) << bytes;
    }

    // A source on its own object with a listener in the scene, playing a clip of the given samples.
    SoundSource& MakeSource(const std::string& name, const std::vector<int16_t>& samples, const WavFormat& wav = {})
    {
        if (AudioListener::EnabledCount() == 0)
            SceneObject::Create("Listener").AddComponent<AudioListener>();
        WriteSound(name, MakeWav(samples, wav));
        SoundSource& source = SceneObject::Create(name).AddComponent<SoundSource>();
        source.SetClip(AudioClip::Load("sounds/" + name));
        return source;
    }

    static std::vector<float> Mix(int frames, int rate)
    {
        std::vector<float> out(size_t(2 * frames), 99.0f);
        AudioMix::MixInto(out.data(), frames, rate);
        return out;
    }
};

using AudioClips = AudioFixture;
using AudioSources = AudioFixture;
using AudioMixing = AudioFixture;
using AudioMixerSnapshots = AudioFixture;

} // namespace

TEST_F(AudioClips, DecodesMonoAndStereoPcm)
{
    std::string list = "LIST";
    PutU32(list, 3);
    list += "abc";
    list += '\0'; // odd chunks are padded
    struct Case {
        const char* what;
        WavFormat wav;
        size_t samples;
        float length;
    } cases[] {
        {"mono", {1, Rate, 16, 1, ""}, Rate / 2, 0.5f},
        {"stereo", {2, 44100, 16, 1, ""}, 2 * 22050, 0.5f},
        {"extra chunk first", {1, 8000, 16, 1, list}, 2000, 0.25f},
    };
    for (const Case& c : cases) {
        auto samples = Constant(c.samples, 16384);
        samples.back() = -32768;
        const auto clip = AudioClip::Decode(MakeWav(samples, c.wav), c.what);
        ASSERT_TRUE(clip) << c.what;
        EXPECT_EQ(clip->Channels(), c.wav.channels) << c.what;
        EXPECT_EQ(clip->SampleRate(), c.wav.rate) << c.what;
        EXPECT_FLOAT_EQ(clip->Length(), c.length) << c.what;
        EXPECT_FLOAT_EQ(clip->Sample(0, 0), 0.5f) << c.what;
        EXPECT_FLOAT_EQ(clip->Samples().back(), -1.0f) << c.what;
    }
}

TEST_F(AudioClips, RefusesWhatIsNotSixteenBitPcm)
{
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] {
        {"8-bit", MakeWav(Constant(10, 0), {1, Rate, 8, 1, ""})},
        {"float", MakeWav(Constant(10, 0), {1, Rate, 32, 3, ""})},
        {"five channels", MakeWav(Constant(10, 0), {5, Rate, 16, 1, ""})},
        {"not riff", "RIFX" + MakeWav(Constant(10, 0)).substr(4)},
        {"no data", MakeWav(Constant(10, 0)).substr(0, 36)},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        Log::Capture capture;
        EXPECT_FALSE(AudioClip::Decode(c.bytes, c.what)) << c.what;
        EXPECT_TRUE(capture.Contains(LogLevel::Warning, c.what)) << c.what;
    }
}

TEST_F(AudioClips, AFileCutShortPlaysWhatIsThereAndNamesItselfOnce)
{
    const std::string whole = MakeWav(Constant(Rate, 100));
    Log::Capture capture;
    const auto clip = AudioClip::Decode(whole.substr(0, whole.size() / 2), "sounds/cut");
    ASSERT_TRUE(clip);
    EXPECT_LT(clip->Length(), 0.6f);
    EXPECT_EQ(capture.Count(LogLevel::Error), 1);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "Sound asset 'sounds/cut' is cut short"));
}

TEST_F(AudioClips, AcceptsOnlyTheRatesADevicePlays)
{
    for (const int rate : {8000, 44100, 192000}) {
        Log::Capture capture;
        EXPECT_TRUE(AudioClip::Decode(MakeWav(Constant(10, 0), {1, rate, 16, 1, ""}), "fine")) << rate;
        EXPECT_TRUE(capture.Lines().empty()) << rate;
    }
    Resources::SetContentRoot(std::string(GLOBETRAIL_FIXTURES_DIR) + "/engine");
    for (const char* path : {"hostile/HugeRate", "hostile/LowRate"}) {
        Log::Capture capture;
        EXPECT_FALSE(AudioClip::Load(path)) << path;
        EXPECT_TRUE(capture.Contains(LogLevel::Error, std::string("Sound asset '") + path + "': sample rate")) << path;
    }
    Log::Capture capture;
    EXPECT_FALSE(AudioClip::Decode(MakeWav(Constant(10, 0), {1, 192001, 16, 1, ""}), "just over"));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "192001 Hz refused"));
}

TEST_F(AudioClips, LoadsByPathOnceAndWarnsOnceWhenMissing)
{
    WriteSound("SND_PANEL_OPEN", MakeWav(Constant(100, 0)));
    const auto clip = AudioClip::Load("sounds/SND_PANEL_OPEN");
    ASSERT_TRUE(clip);
    EXPECT_EQ(AudioClip::Load("sounds/SND_PANEL_OPEN"), clip);

    Log::Capture capture;
    EXPECT_FALSE(AudioClip::Load("sounds/SND_NOTHING"));
    EXPECT_FALSE(AudioClip::Load("sounds/SND_NOTHING"));
    EXPECT_EQ(capture.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(capture.Contains("sounds/SND_NOTHING"));
}

TEST_F(AudioSources, StopsPlayingOnceItsLengthHasPassedUnlessLooping)
{
    SoundSource& once = MakeSource("once", Constant(Rate / 2, 0)); // 0.5 s
    SoundSource& looped = MakeSource("looped", Constant(Rate / 2, 0));
    looped.loop = true;
    looped.Play();
    // Started inside the first frame, before the sources advance: that frame does not count.
    const auto hook = Runtime().AddHook(engine::Runtime::Phase::Input, [&] { once.Play(); });
    Step();
    Runtime().RemoveHook(hook);
    EXPECT_FLOAT_EQ(once.Time(), 0.0f);
    EXPECT_NEAR(looped.Time(), 1 / 60.0f, 1e-5f) << "started between frames, it counts from the next one";
    Step(15);
    EXPECT_NEAR(once.Time(), 0.25f, 1e-4f);
    Step(14);
    EXPECT_TRUE(once.IsPlaying());
    Step();
    EXPECT_FALSE(once.IsPlaying());
    EXPECT_FLOAT_EQ(once.Time(), 0.0f);
    Step(14);
    EXPECT_TRUE(looped.IsPlaying());
    EXPECT_NEAR(looped.Time(), 0.25f, 1e-4f);
}

TEST_F(AudioSources, PitchTimePauseAndRestart)
{
    SoundSource& s = MakeSource("s", Constant(Rate, 0)); // 1 s
    s.SetPitch(2);
    s.Play();
    Step(15);
    EXPECT_NEAR(s.Time(), 0.5f, 1e-4f);
    s.Pause();
    EXPECT_FALSE(s.IsPlaying());
    Step(10);
    EXPECT_NEAR(s.Time(), 0.5f, 1e-4f);
    s.UnPause();
    s.SetTime(5);
    EXPECT_FLOAT_EQ(s.Time(), 1.0f) << "kept within the clip";
    s.Play();
    EXPECT_FLOAT_EQ(s.Time(), 0.0f) << "playing again starts over";
    s.SetPitch(1);
    s.Stop();
    s.SetTime(0.75f);
    s.Play();
    Step(15);
    EXPECT_TRUE(s.IsPlaying());
    EXPECT_NEAR(s.Time(), 1.0f, 1e-4f) << "a stopped source starts from the position it was given";
    Step();
    EXPECT_FALSE(s.IsPlaying());
}

TEST_F(AudioSources, HiddenOrDisabledSourcesDoNotPlay)
{
    SoundSource& s = MakeSource("s", Constant(Rate, 0));
    s.Play();
    s.Object().SetActive(false);
    EXPECT_FALSE(s.IsPlaying()) << "hiding stops it";
    Log::Capture capture;
    s.Play();
    EXPECT_FALSE(s.IsPlaying());
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "'s' cannot play"));
    s.Object().SetActive(true);
    s.SetEnabled(false);
    s.Play();
    EXPECT_FALSE(s.IsPlaying());
    s.SetEnabled(true);
    s.playOnAwake = true;
    s.Object().SetActive(false);
    s.Object().SetActive(true);
    EXPECT_TRUE(s.IsPlaying()) << "play on awake starts when shown";
}

TEST_F(AudioSources, ListenerPauseHoldsEverySourceWhereItIs)
{
    SoundSource& s = MakeSource("s", Constant(Rate, 0));
    s.Play();
    Step(6);
    AudioListener::pause = true;
    Step(30);
    EXPECT_TRUE(s.IsPlaying());
    EXPECT_NEAR(s.Time(), 0.1f, 1e-4f);
    AudioListener::pause = false;
    Step(6);
    EXPECT_NEAR(s.Time(), 0.2f, 1e-4f);
}

TEST_F(AudioSources, CountsEnabledListeners)
{
    AudioListener& a = SceneObject::Create("a").AddComponent<AudioListener>();
    SceneObject& b = SceneObject::Create("b");
    b.AddComponent<AudioListener>();
    EXPECT_EQ(AudioListener::EnabledCount(), 2);
    a.SetEnabled(false);
    b.SetActive(false);
    EXPECT_EQ(AudioListener::EnabledCount(), 0);
    SceneObject::Destroy(a.Object());
    b.SetActive(true);
    Step();
    EXPECT_EQ(AudioListener::EnabledCount(), 1);
}

TEST_F(AudioSources, ReadsItsFieldsFromContent)
{
    WriteSound("SND_FUSELOOP", MakeWav(Constant(100, 0)));
    std::ofstream(dataFolder / "content" / "Mixer.json") << R"({"groups": [{"name": "FX", "volume": -6.0206}]})";
    std::ofstream(dataFolder / "content" / "Sound.json") << R"({"object": {"name": "SND_FUSELOOP", "components": [
        {"type": "SoundSource", "clip": "sounds/SND_FUSELOOP", "volume": 0.5, "pitch": 1.5, "loop": true,
         "mute": false, "playOnAwake": true, "mixer": "Mixer", "group": "FX"}]}})";
    ComponentRegistry::Register<SoundSource>("SoundSource");
    SceneObject::Create("Listener").AddComponent<AudioListener>();
    Log::Capture capture;
    SceneObject* o = Resources::Instantiate("Sound");
    ComponentRegistry::Reset();
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(capture.Count(LogLevel::Error), 0);
    auto* s = o->GetComponent<SoundSource>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Clip(), AudioClip::Load("sounds/SND_FUSELOOP"));
    EXPECT_TRUE(s->loop);
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_FLOAT_EQ(s->Pitch(), 1.5f);
    EXPECT_NEAR(s->Gain(), 0.25f, 1e-4f) << "volume times the FX group";
}

TEST_F(AudioMixing, SumsPlayingSourcesWithTheirGains)
{
    SoundSource& mono = MakeSource("mono", Constant(Rate, 16384));          // 0.5 on both sides
    SoundSource& stereo = MakeSource("stereo", {8192, -8192, 8192, -8192}, {2, Rate, 16, 1, ""}); // 0.25 | -0.25
    stereo.loop = true;
    mono.SetVolume(0.5f);
    mono.Play();
    stereo.Play();
    Step();
    auto out = Mix(4, Rate);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(out[size_t(2 * i)], 0.25f + 0.25f, 1e-4f) << i;
        EXPECT_NEAR(out[size_t(2 * i + 1)], 0.25f - 0.25f, 1e-4f) << i;
    }

    AudioListener::volume = 0.5f;
    mono.mute = true;
    Step();
    out = Mix(1, Rate);
    EXPECT_NEAR(out[0], 0.125f, 1e-4f);
    EXPECT_NEAR(out[1], -0.125f, 1e-4f);

    AudioListener::pause = true;
    Step();
    out = Mix(2, Rate);
    EXPECT_EQ(out, std::vector<float>(4, 0.0f)) << "a paused listener hears nothing";
}

TEST_F(AudioMixing, ResamplesLinearlyAndEndsWithTheClip)
{
    SoundSource& s = MakeSource("ramp", {0, 8192, 16384}, {1, Rate, 16, 1, ""});
    s.Play();
    SoundSource::AdvanceAll(0); // publishes without a frame passing: the clip is shorter than one
    const auto out = Mix(8, 2 * Rate);
    const std::vector<float> left {0.0f, 0.125f, 0.25f, 0.375f, 0.5f, 0.25f, 0.0f, 0.0f};
    for (size_t i = 0; i < left.size(); ++i)
        EXPECT_NEAR(out[2 * i], left[i], 1e-4f) << i;
    EXPECT_EQ(Mix(2, 2 * Rate), std::vector<float>(4, 0.0f)) << "the voice ran out and stays silent";
}

TEST_F(AudioMixing, VoicesPlayOnBetweenFramesAndFollowASeek)
{
    std::vector<int16_t> ramp;
    for (int i = 0; i < Rate; ++i)
        ramp.push_back(int16_t(i * 4));
    SoundSource& s = MakeSource("ramp", ramp);
    s.Play();
    Step();
    Mix(10, Rate);
    Step();
    EXPECT_NEAR(Mix(1, Rate)[0], 10 * 4 / 32768.0f, 1e-5f) << "the output keeps its own cursor";
    s.SetTime(0.5f);
    Step();
    EXPECT_NEAR(Mix(1, Rate)[0], Rate / 2 * 4 / 32768.0f, 1e-3f) << "and follows a jump of the source";
    s.Stop();
    Step();
    EXPECT_EQ(AudioMix::VoiceCount(), 0u);
}

TEST_F(AudioMixing, SilentWithoutAListener)
{
    SoundSource& s = MakeSource("s", Constant(Rate, 16384));
    s.Play();
    for (AudioListener* l : Runtime().FindObjectsOfType<AudioListener>())
        l->SetEnabled(false);
    Step();
    EXPECT_TRUE(s.IsPlaying());
    EXPECT_EQ(Mix(2, Rate), std::vector<float>(4, 0.0f));
}

TEST_F(AudioMixerSnapshots, DecibelConversions)
{
    const struct {
        float db, linear;
    } cases[] {{0, 1}, {-6.0206f, 0.5f}, {20, 10}, {-80, 0}, {-200, 0}};
    for (const auto& c : cases)
        EXPECT_NEAR(AudioMixer::DbToLinear(c.db), c.linear, 1e-4f) << c.db;
    EXPECT_NEAR(AudioMixer::LinearToDb(0.5f), -6.0206f, 1e-3f);
    EXPECT_FLOAT_EQ(AudioMixer::LinearToDb(0), -80.0f);
    EXPECT_FLOAT_EQ(AudioMixer::LinearToDb(1000), 20.0f);
}

TEST_F(AudioMixerSnapshots, TransitionBlendsLinearlyInDecibels)
{
    const auto mixer = AudioMixer::Parse(R"({
        "groups": [{"name": "Music"}, {"name": "Tunes", "parent": "Music"}],
        "exposed": {"volumeMusic": "Music"},
        "snapshots": [{"name": "Quiet", "volumes": {"Music": 0, "Tunes": -6.0206}},
                      {"name": "Loud", "volumes": {"Music": -20, "Tunes": 0}}]})",
        "test");
    ASSERT_TRUE(mixer);
    EXPECT_EQ(mixer->CurrentSnapshot(), "Quiet") << "the first snapshot holds at start";
    const int tunes = mixer->FindGroup("Tunes");
    EXPECT_NEAR(mixer->GroupGain(tunes), 0.5f, 1e-4f);

    ASSERT_TRUE(mixer->TransitionTo("Loud", 1));
    AudioMixer::Advance(0.5f, 0.5f);
    EXPECT_NEAR(*mixer->GetFloat("volumeMusic"), -10.0f, 1e-4f);
    EXPECT_TRUE(mixer->InTransition());

    mixer->SetCountsRealTime(true);
    AudioMixer::Advance(0.25f, 0);
    EXPECT_NEAR(*mixer->GetFloat("volumeMusic"), -10.0f, 1e-4f) << "counting real time, game time does not move it";
    AudioMixer::Advance(0, 1);
    EXPECT_NEAR(*mixer->GetFloat("volumeMusic"), -20.0f, 1e-4f);
    EXPECT_FALSE(mixer->InTransition());

    // A transition that starts midway starts from where the mixer is.
    mixer->SetCountsRealTime(false);
    mixer->TransitionTo("Quiet", 2);
    AudioMixer::Advance(1, 0);
    mixer->TransitionTo("Loud", 1);
    AudioMixer::Advance(0.5f, 0);
    EXPECT_NEAR(*mixer->GetFloat("volumeMusic"), -15.0f, 1e-4f);
    mixer->TransitionTo("Quiet", 0);
    EXPECT_FLOAT_EQ(*mixer->GetFloat("volumeMusic"), 0.0f) << "a zero time switches at once";
}

TEST_F(AudioMixerSnapshots, SetFloatOverridesTheSnapshotsUntilCleared)
{
    {
        Log::Capture quiet;
        EXPECT_FALSE(AudioMixer::Load("engine-examples/audio/Mixer")) << "not in this test's content root";
    }
    Resources::Reset();
    const auto example = AudioMixer::Load("engine-examples/audio/Mixer");
    ASSERT_TRUE(example);

    ASSERT_TRUE(example->SetFloat("volumeMusic", -80));
    const int tunes = example->FindGroup("Tunes");
    EXPECT_FLOAT_EQ(example->GroupGain(tunes), 0.0f) << "a child follows its parent's silence";
    example->TransitionTo("Game", 0);
    EXPECT_FLOAT_EQ(*example->GetFloat("volumeMusic"), -80.0f);
    EXPECT_TRUE(example->SetFloat("volumeFX", 100));
    EXPECT_FLOAT_EQ(*example->GetFloat("volumeFX"), 20.0f) << "clamped";
    EXPECT_TRUE(example->ClearFloat("volumeMusic"));
    EXPECT_FLOAT_EQ(*example->GetFloat("volumeMusic"), 0.0f);
    EXPECT_NEAR(example->GroupVolumeDb(tunes), -4.0f, 1e-4f);

    Log::Capture capture;
    EXPECT_FALSE(example->SetFloat("volumeNothing", 0));
    EXPECT_FALSE(example->GetFloat("volumeNothing"));
    EXPECT_FALSE(example->TransitionTo("Nowhere", 0.5f));
    EXPECT_EQ(example->CurrentSnapshot(), "Game");
    EXPECT_EQ(capture.Count(LogLevel::Warning), 3);
}

TEST_F(AudioMixerSnapshots, ExampleHasTheGamesSnapshots)
{
    Resources::Reset();
    Log::Capture capture;
    const auto mixer = AudioMixer::Load("engine-examples/audio/Mixer");
    ASSERT_TRUE(mixer);
    EXPECT_EQ(capture.Lines().size(), 0u);
    for (const char* name : {"FrontPage", "Game", "Panel", "ProfilePanel", "Reward", "QuestionPanel"})
        EXPECT_TRUE(mixer->TransitionTo(name, 0.5f)) << name;
    EXPECT_FALSE(mixer->CountsRealTime());
}

TEST_F(AudioMixerSnapshots, ContentErrorsAreReportedAndSkipped)
{
    Log::Capture capture;
    EXPECT_FALSE(AudioMixer::Parse("{ nope", "broken"));
    const auto mixer = AudioMixer::Parse(R"({
        "groups": [{"name": "FX", "parent": "Later"}, {"name": "FX"}, {"volume": 0}, {"name": "Later", "volume": "loud"}],
        "exposed": {"volumeFX": "FX", "volumeGhost": "Ghost"},
        "snapshots": [{"name": "A", "volumes": {"FX": -200, "Ghost": 0}}],
        "countsRealTime": "yes"})",
        "messy");
    ASSERT_TRUE(mixer);
    for (const char* problem : {"not a JSON object", "'Later', which is not listed before it", "'FX' is listed twice",
             "a group has no name", "the volume of 'Later' is not a number", "'volumeGhost' names no group",
             "no group 'Ghost'", "'countsRealTime'"})
        EXPECT_TRUE(capture.Contains(LogLevel::Error, problem)) << problem;
    EXPECT_EQ(mixer->Groups().size(), 3u);
    EXPECT_EQ(mixer->Groups()[size_t(mixer->FindGroup("FX"))].parent, 0);
    EXPECT_FLOAT_EQ(*mixer->GetFloat("volumeFX"), -80.0f) << "snapshot volumes are clamped to -80 dB";
}

// Sound recipes -> 16-bit mono PCM WAV. A recipe names voices (a wave and an envelope) and
// plays notes on them; every "play" line is a track that starts at time 0. See
// docs/formats/sound.md.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <numbers>
#include <sstream>

#include "packer/core/steps.h"

namespace packer {

namespace {

// Any value without a case of its own in the mixing switch falls to its default branch, which
// makes noise, so a new wave needs a case there.
enum class Wave { Sine, Square, Saw, Triangle, Noise };

// A voice line starts from these defaults, so one that gives just a name can already be played.
struct Voice {
    Wave wave = Wave::Sine;
    // Attack, decay and release are seconds, while sustain and volume are factors from 0 to 1.
    // Envelope divides by the three times, so they must stay above 0.
    double attack = 0.01, decay = 0.05, sustain = 0.7, release = 0.1, volume = 0.5;
    double slide = 0.0;  // semitones per second added to the pitch of each note
};

// The length stays in beats until the whole recipe is read, because a tempo line may still follow.
struct Note {
    double frequency;  // 0 for a rest
    double beats;
};

// This bounds the mixing buffer: 120 s at 48000 Hz is 5.76 million doubles, about 46 MB. The error
// text repeats the number, so change both together.
constexpr int kMaxSeconds = 120;

// The whole text must be the number: "12x", an empty text and a leading space are refused.
// from_chars ignores the locale but accepts "inf" and "nan", hence the isfinite test.
double ParseNumber(const Source& source, int line, const std::string& text) {
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        throw PackError(source.path, line, "\"" + text + "\" is not a number");
    return value;
}

// "A4", "C#5", "Bb3", "r" (rest).
double ParsePitch(const Source& source, int line, const std::string& text) {
    // A frequency of 0 makes the mixer skip the note, yet its beats still move the track on.
    if (text == "r") return 0;
    // These are semitones from the A of the same octave. Octave numbers change at C, so C to G lie
    // below their A and just B lies above it.
    static const std::map<char, int> kSteps = {{'C', -9}, {'D', -7}, {'E', -5}, {'F', -4},
                                               {'G', -2}, {'A', 0},  {'B', 2}};
    if (text.size() < 2 || !kSteps.contains(text[0])) throw PackError(source.path, line, "bad note \"" + text + "\"");
    int semitone = kSteps.at(text[0]);
    std::size_t at = 1;
    if (text[at] == '#')
        ++semitone, ++at;
    else if (text[at] == 'b')
        --semitone, ++at;
    // Exactly one octave digit, 0 to 8, must be left. The length is tested first, so a name that
    // ends early is refused before a digit is looked for.
    if (at + 1 != text.size() || text[at] < '0' || text[at] > '8')
        throw PackError(source.path, line, "bad note \"" + text + "\"");
    int octave = text[at] - '0';
    // Equal temperament around A4 = 440 Hz. For "Bb3" the semitone is 2 - 1 = 1, the exponent (1 -
    // 12) / 12, and the result about 233.1 Hz.
    return 440.0 * std::pow(2.0, (semitone + 12 * (octave - 4)) / 12.0);
}

// Gives the gain t seconds into a note whose key is held for `held` seconds: up to 1, down to the
// sustain level, then flat. The release scales this curve instead of replacing it, so a note that
// ends during its attack fades from the level it had reached, without a jump.
double Envelope(const Voice& v, double t, double held) {
    double level;
    if (t < v.attack)
        level = t / v.attack;
    else if (t < v.attack + v.decay)
        level = 1.0 - (1.0 - v.sustain) * (t - v.attack) / v.decay;
    else
        level = v.sustain;
    // The fade reaches 0 at held + release, which is where the mixer stops the note.
    if (t > held) level *= std::max(0.0, 1.0 - (t - held) / v.release);
    return level;
}

}  // namespace

// Reads the whole recipe first, then mixes, then writes the WAV. Rate and tempo are therefore
// global: the last such line holds for every track, even those above it.
Bytes SynthesiseSound(const Source& recipe) {
    int rate = 22050;
    double tempo = 120;
    std::map<std::string, Voice> voices;
    // The tracks point into `voices`. Map nodes don't move when others are added, so the pointers
    // stay valid; a vector of voices would break them.
    std::vector<std::pair<const Voice*, std::vector<Note>>> tracks;
    std::istringstream in(recipe.text);
    int line = 0;
    for (std::string raw; std::getline(in, raw);) {
        ++line;
        std::istringstream words(raw.substr(0, raw.find('#')));
        std::string word;
        if (!(words >> word)) continue;
        if (word == "rate") {
            std::string value;
            words >> value;
            rate = static_cast<int>(ParseNumber(recipe, line, value));
            if (rate < 8000 || rate > 48000) throw PackError(recipe.path, line, "rate must be 8000-48000");
        } else if (word == "tempo") {
            std::string value;
            words >> value;
            tempo = ParseNumber(recipe, line, value);
            if (tempo <= 0) throw PackError(recipe.path, line, "tempo must be positive");
        } else if (word == "voice") {
            std::string name;
            if (!(words >> name)) throw PackError(recipe.path, line, "voice needs a name");
            Voice voice;
            for (std::string option; words >> option;) {
                auto equals = option.find('=');
                if (equals == std::string::npos) throw PackError(recipe.path, line, "expected name=value: " + option);
                std::string key = option.substr(0, equals), value = option.substr(equals + 1);
                if (key == "wave") {
                    static const std::map<std::string, Wave> kWaves = {{"sine", Wave::Sine},
                                                                       {"square", Wave::Square},
                                                                       {"saw", Wave::Saw},
                                                                       {"triangle", Wave::Triangle},
                                                                       {"noise", Wave::Noise}};
                    if (!kWaves.contains(value)) throw PackError(recipe.path, line, "unknown wave \"" + value + "\"");
                    voice.wave = kWaves.at(value);
                    continue;
                }
                double number = ParseNumber(recipe, line, value);
                // The floor of 0.0001 s keeps Envelope from dividing by 0, so "attack=0" means
                // almost at once. Sustain and volume are clamped silently, not refused.
                if (key == "attack")
                    voice.attack = std::max(number, 1e-4);
                else if (key == "decay")
                    voice.decay = std::max(number, 1e-4);
                else if (key == "sustain")
                    voice.sustain = std::clamp(number, 0.0, 1.0);
                else if (key == "release")
                    voice.release = std::max(number, 1e-4);
                else if (key == "volume")
                    voice.volume = std::clamp(number, 0.0, 1.0);
                else if (key == "slide")
                    voice.slide = number;
                else
                    throw PackError(recipe.path, line, "unknown voice setting \"" + key + "\"");
            }
            voices[name] = voice;
        } else if (word == "play") {
            std::string name;
            words >> name;
            // A voice must stand above the play lines that use it.
            auto voice = voices.find(name);
            if (voice == voices.end()) throw PackError(recipe.path, line, "unknown voice \"" + name + "\"");
            std::vector<Note> notes;
            for (std::string note; words >> note;) {
                auto slash = note.find('/');
                // "A4/0.5" lasts half a beat and a plain "A4" one beat. Without a slash, substr(0,
                // npos) below takes the whole word as the pitch.
                double beats = slash == std::string::npos ? 1.0 : ParseNumber(recipe, line, note.substr(slash + 1));
                if (beats <= 0) throw PackError(recipe.path, line, "a note lasts more than 0 beats");
                notes.push_back({ParsePitch(recipe, line, note.substr(0, slash)), beats});
            }
            if (notes.empty()) throw PackError(recipe.path, line, "play needs notes");
            tracks.emplace_back(&voice->second, std::move(notes));
        } else {
            throw PackError(recipe.path, line, "unknown recipe word \"" + word + "\"");
        }
    }
    if (tracks.empty()) throw PackError(recipe.path, 0, "recipe plays nothing");

    double secondsPerBeat = 60.0 / tempo;
    // The longest track sets the length, its last release included: four one-beat notes at tempo
    // 120 with a release of 0.1 s need 4 * 0.5 + 0.1 = 2.1 s.
    double length = 0;
    for (const auto& [voice, notes] : tracks) {
        double t = 0;
        for (const Note& note : notes) t += note.beats * secondsPerBeat;
        length = std::max(length, t + voice->release);
    }
    // Tested before the buffer is allocated, so an overlong recipe costs no memory.
    if (length > kMaxSeconds) throw PackError(recipe.path, 0, "sound longer than 120 s");
    std::vector<double> mix(static_cast<std::size_t>(std::ceil(length * rate)) + 1, 0.0);
    // The state runs on through all tracks in order, so an added noise note also changes the noise
    // that is mixed after it.
    std::uint32_t noise = 0x12345678u;  // fixed seed: the same recipe gives the same bytes
    for (const auto& [voice, notes] : tracks) {
        double start = 0;
        for (const Note& note : notes) {
            double held = note.beats * secondsPerBeat;
            if (note.frequency > 0) {
                double phase = 0;
                auto first = static_cast<std::size_t>(start * rate);
                auto count = static_cast<std::size_t>((held + voice->release) * rate);
                // The second test guards the end of the buffer against rounding in `first` and
                // `count`.
                for (std::size_t i = 0; i < count && first + i < mix.size(); ++i) {
                    double t = static_cast<double>(i) / rate;
                    // With a slide of 12, a note of 440 Hz has reached 880 Hz after one second.
                    double frequency = note.frequency * std::pow(2.0, voice->slide * t / 12.0);
                    // The phase is summed sample by sample because a slide changes the frequency
                    // on the way. Wrapped to 0..1, it is the position within one period that the
                    // waves below expect.
                    phase += frequency / rate;
                    phase -= std::floor(phase);
                    double sample;
                    switch (voice->wave) {
                        case Wave::Sine: sample = std::sin(2 * std::numbers::pi * phase); break;
                        case Wave::Square: sample = phase < 0.5 ? 1.0 : -1.0; break;
                        case Wave::Saw: sample = 2 * phase - 1; break;
                        // Rises from -1 at phase 0 to 1 at phase 0.5 and falls back again.
                        case Wave::Triangle: sample = 1 - 4 * std::abs(phase - 0.5); break;
                        default:
                            // Unsigned overflow wraps, as this generator needs. The top 24 bits
                            // are scaled to -1 up to just below 1; the pitch has no influence.
                            noise = noise * 1664525u + 1013904223u;
                            sample = static_cast<double>(noise >> 8) / (1 << 23) - 1.0;
                    }
                    // Tracks and overlapping releases add up and may pass 1 here; the clamp comes
                    // when the samples are written.
                    mix[first + i] += sample * voice->volume * Envelope(*voice, t, held);
                }
            }
            // Moves on by the held time alone, so the release tail sounds under the next note.
            start += held;
        }
    }

    auto samples = static_cast<std::uint32_t>(mix.size());
    Bytes wav;
    // Bytes are written low end first, as WAV wants, whatever the byte order of the machine.
    auto put32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) wav.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    auto put16 = [&](std::uint16_t v) {
        wav.push_back(static_cast<std::uint8_t>(v));
        wav.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    auto tag = [&](const char* t) { wav.insert(wav.end(), t, t + 4); };
    tag("RIFF");
    // The size counts what follows this field: 4 bytes for "WAVE", 24 for the fmt chunk, 8 for the
    // data header, then 2 per sample.
    put32(36 + samples * 2);
    tag("WAVE");
    tag("fmt ");
    put32(16);
    put16(1);  // PCM
    put16(1);  // mono
    put32(static_cast<std::uint32_t>(rate));
    // Bytes per second, then bytes per sample frame and bits per sample; all three follow from
    // 16-bit mono and must change together.
    put32(static_cast<std::uint32_t>(rate) * 2);
    put16(2);
    put16(16);
    tag("data");
    put32(samples * 2);
    // Louder sums are cut off at full scale. The step through int16_t keeps the sign bits: -1.0
    // becomes -32767 and is stored as 0x8001.
    for (double s : mix) put16(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::clamp(s, -1.0, 1.0) * 32767)));
    return wav;
}

}  // namespace packer

#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <atomic>

namespace vendrel::appkit
{
/** Demo loops played in place of the live input. The message thread loads, starts and stops (taking lock
    around the shared fields); the audio thread renders, trying lock once and keeping its live input for
    that block when the lock is busy.

    To stop: clear playing, then set readPos to 0 under lock. To start: load the first of loops when name
    (loadedName()) is empty, then set playing when name is not empty. */
struct LoopPlayer
{
    /** The audio files directly in each existing folder, in folder order, each folder naturally sorted. */
    static juce::Array<juce::File> find (const juce::Array<juce::File>& folders);

    /** Decodes a WAV, AIFF or FLAC file, chosen by its name (at most two channels, only the whole frames the file
        really holds, whatever its header claims), and makes it the loop, playing from its start; false, with the
        previous loop kept and the reason in lastError, when the file cannot be read, holds no samples or holds
        more than kMaxSamples. Message thread. */
    bool load (const juce::File& file);

    /** The loaded loop's name, read under lock; empty until a load succeeds. Message thread. */
    juce::String loadedName() const;

    /** Takes the rate the loop will be rendered at and rewinds. Not concurrent with render. */
    void prepare (double sampleRate);

    /** Overwrites numChannels channels (1 or 2) of numSamples with the loop, resampled and repeating, while
        playing and when the lock is free; otherwise leaves them alone. Audio thread: no allocation, no wait. */
    void render (float* const* channels, int numChannels, int numSamples) noexcept;

    static constexpr juce::int64 kMaxSamples = juce::int64{ 1 } << 28;

    juce::AudioBuffer<float> audio; // 1 or 2 channels; empty until a load succeeds
    juce::SpinLock lock;            // guards audio, name, fileRate and readPos
    juce::String name;              // file name without extension; empty until a load succeeds
    double deviceRate = 48000.0;
    double fileRate = 48000.0;
    double readPos = 0.0; // in loop samples, 0 <= readPos < loop length
    std::atomic<bool> playing{ false };
    juce::Array<juce::File> loops;
    juce::String lastError; // why the last failed load failed, for the user ("damaged header"); message thread
};
} // namespace vendrel::appkit

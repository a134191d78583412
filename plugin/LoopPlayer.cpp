#include "plugin/LoopPlayer.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

namespace vendrel::appkit
{
namespace
{
// The most sample frames the file's bytes can encode, so that a damaged or lying header cannot make the
// load reserve gigabytes for a small file: the readers take the length from the header unchecked.
juce::int64 framesTheFileCanHold (const juce::AudioFormatReader& reader, juce::int64 fileBytes)
{
    // A FLAC frame holds at most 65535 samples and takes at least 9 bytes even for a constant signal.
    if (reader.getFormatName().containsIgnoreCase ("FLAC"))
        return fileBytes / 9 * 65535;

    const auto bitsPerFrame = static_cast<juce::int64> (reader.numChannels) * reader.bitsPerSample;
    return bitsPerFrame > 0 ? fileBytes * 8 / bitsPerFrame : 0;
}
} // namespace

juce::Array<juce::File> LoopPlayer::find (const juce::Array<juce::File>& folders)
{
    juce::Array<juce::File> found;
    for (const auto& folder : folders)
    {
        if (! folder.isDirectory())
            continue;

        juce::StringArray paths;
        for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*.wav;*.aif;*.aiff;*.flac",
                                                       juce::File::FollowSymlinks::yes))
            paths.add (file.getFullPathName());
        paths.sortNatural();

        for (const auto& path : paths)
            found.add (juce::File (path));
    }
    return found;
}

bool LoopPlayer::load (const juce::File& file)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    const std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
    if (reader == nullptr)
        return false;

    const juce::int64 claimed = reader->lengthInSamples;
    if (claimed < 1 || claimed > kMaxSamples)
        return false;
    const auto length = static_cast<int> (std::min (claimed, framesTheFileCanHold (*reader, file.getSize())));
    const auto channels = static_cast<int> (std::min (reader->numChannels, 2u));
    if (length < 1 || channels < 1)
        return false;

    juce::AudioBuffer<float> loaded;
    try
    {
        loaded.setSize (channels, length);
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    if (! reader->read (&loaded, 0, length, 0, true, channels > 1))
        return false;

    const double rate = reader->sampleRate;
    {
        const juce::SpinLock::ScopedLockType hold (lock);
        std::swap (audio, loaded);
        fileRate = std::isfinite (rate) && rate > 0.0 ? rate : 48000.0;
        readPos = 0.0;
        name = file.getFileNameWithoutExtension();
    }
    return true; // the previous loop's samples go with loaded, outside the lock
}

juce::String LoopPlayer::loadedName() const
{
    const juce::SpinLock::ScopedLockType locked (lock);
    return name;
}

void LoopPlayer::prepare (double sampleRate)
{
    deviceRate = sampleRate > 0.0 ? sampleRate : 48000.0;
    const juce::SpinLock::ScopedLockType hold (lock);
    readPos = 0.0;
}

void LoopPlayer::render (float* const* channels, int numChannels, int numSamples) noexcept
{
    if (! playing.load (std::memory_order_acquire) || numSamples <= 0)
        return;

    const juce::SpinLock::ScopedTryLockType tryLock (lock);
    if (! tryLock.isLocked())
        return; // the message thread is loading or stopping: this block keeps its input

    const int length = audio.getNumSamples();
    if (length < 2)
        return;

    // A mono loop feeds both sides.
    const float* sources[2] = { audio.getReadPointer (0), audio.getReadPointer (audio.getNumChannels() - 1) };

    const double step = fileRate / deviceRate;
    double pos = readPos;
    for (int i = 0; i < numSamples; ++i)
    {
        const auto i0 = static_cast<int> (pos);
        const int i1 = i0 + 1 < length ? i0 + 1 : 0;
        const auto frac = static_cast<float> (pos - i0);
        for (int c = 0; c < numChannels; ++c)
        {
            const float* source = sources[std::min (c, 1)];
            channels[c][i] = source[i0] + (source[i1] - source[i0]) * frac;
        }

        pos += step;
        if (pos >= length)
            pos = std::fmod (pos, static_cast<double> (length)); // exact; also wraps a step longer than the loop
    }
    readPos = pos;
}
} // namespace vendrel::appkit

#include "plugin/LoopPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

namespace vendrel::appkit
{
namespace
{
// The sample frames the file really holds, so that a damaged, truncated or lying header can neither make the load
// reserve gigabytes for a small file nor read past the file's data: the readers take the length from the header
// unchecked.
juce::int64 framesPresent (const juce::AudioFormatReader& reader, juce::AudioFormat& format, const juce::File& file)
{
    // Uncompressed: the whole frames between the data's start and the file's end, as mapping the data finds them.
    const std::unique_ptr<juce::MemoryMappedAudioFormatReader> mapped (format.createMemoryMappedReader (file));
    if (mapped != nullptr && mapped->mapEntireFile())
        return mapped->getMappedSection().getEnd();

    // A FLAC frame holds at most 65535 samples and takes at least 9 bytes even for a constant signal.
    if (reader.getFormatName().containsIgnoreCase ("FLAC"))
        return file.getSize() / 9 * 65535;
    const auto bitsPerFrame = static_cast<juce::int64> (reader.numChannels) * reader.bitsPerSample;
    return bitsPerFrame > 0 ? file.getSize() * 8 / bitsPerFrame : 0;
}

// True when a WAV's format chunk names an encoding the reader takes (8 to 32-bit PCM or 32-bit float, plain or
// extensible) or cannot be found; `in` stands after the file's first 12 bytes.
bool takesWavEncoding (juce::InputStream& in)
{
    while (! in.isExhausted())
    {
        char id[4] = {};
        in.read (id, 4);
        const auto size = static_cast<juce::uint32> (in.readInt());
        if (std::memcmp (id, "fmt ", 4) != 0)
        {
            in.skipNextBytes (size + (size & 1));
            continue;
        }
        if (size < 16 || in.getNumBytesRemaining() < 16)
            return true; // too short to name one
        auto encoding = static_cast<juce::uint16> (in.readShort());
        in.skipNextBytes (12); // channels, rate, bytes per second, block size
        const auto bits = in.readShort();
        if (encoding == 0xfffe && size >= 40)
        {
            in.skipNextBytes (8);                                  // extension size, valid bits, channel mask
            encoding = static_cast<juce::uint16> (in.readShort()); // the sub-format's first two bytes
        }
        return (encoding == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32))
               || (encoding == 3 && bits == 32);
    }
    return true;
}

// Why no reader took a file, for the user: its first bytes tell a file of another kind from one whose header is
// damaged or whose samples are in a form the reader does not take.
juce::String whyUnreadable (const juce::File& file)
{
    juce::FileInputStream in (file);
    if (! in.openedOk())
        return "cannot open the file";
    char head[12] = {};
    in.read (head, sizeof (head));
    const auto tagAt = [&head] (int at, const char* tag) { return std::memcmp (head + at, tag, 4) == 0; };
    if ((tagAt (0, "RIFF") || tagAt (0, "RF64")) && tagAt (8, "WAVE"))
        return takesWavEncoding (in) ? "damaged header" : "unsupported sample format";
    if ((tagAt (0, "FORM") && (tagAt (8, "AIFF") || tagAt (8, "AIFC"))) || tagAt (0, "fLaC"))
        return "damaged header or unsupported sample format";
    return "not a WAV, AIFF or FLAC file";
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
    const auto failed = [this] (const juce::String& reason)
    {
        lastError = reason;
        return false;
    };

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    const std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
    if (reader == nullptr)
        return failed (whyUnreadable (file));

    auto& format = *formats.findFormatForFileExtension (file.getFileExtension()); // the one that made the reader

    const juce::int64 claimed = reader->lengthInSamples;
    if (claimed > kMaxSamples)
        return failed ("longer than " + juce::String (kMaxSamples) + " samples");
    const auto length = static_cast<int> (std::min (claimed, framesPresent (*reader, format, file)));
    const auto channels = static_cast<int> (std::min (reader->numChannels, 2u));
    if (length < 1 || channels < 1)
        return failed ("no samples");

    juce::AudioBuffer<float> loaded;
    try
    {
        loaded.setSize (channels, length);
    }
    catch (const std::bad_alloc&)
    {
        return failed ("not enough memory");
    }
    if (! reader->read (&loaded, 0, length, 0, true, channels > 1))
        return failed ("cannot read the samples");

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

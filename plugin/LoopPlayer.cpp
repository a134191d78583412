#include "plugin/LoopPlayer.h"

#include <FLAC/stream_decoder.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <new>
#include <vector>

namespace vendrel::appkit
{
namespace
{
// Past this many channels JUCE's WAV reader makes up speaker types that do not exist, and a frame could outgrow
// the buffer its stream readers read through (they would never finish).
constexpr juce::uint32 kMaxChannels = 64;

// A WAV format chunk, read as JUCE's reader reads it.
struct WavFormat
{
    bool complete = false;     // the chunk and the file hold its first 16 bytes
    juce::uint16 encoding = 0; // for the extensible form, the sub-format's first two bytes
    juce::uint32 channels = 0; // a signed 16-bit count made unsigned, as JUCE reads it
    int bits = 0;
};

// What JUCE's reader meets in a WAV header before it can be asked anything: the format chunks (it reads every one,
// and the last one counts), and whether a chunk it copies whole into memory claims more bytes than the file has
// left (it would reserve all of them, up to 4 GB, and walk the entries the claim makes room for).
struct WavHeader
{
    std::vector<WavFormat> formats;
    bool claimsPastTheFile = false;
    bool textPastItsEnd = false; // an XML chunk that is not UTF-8, whose last letter JUCE reads past the chunk
};

bool isChunk (const char* id, std::initializer_list<const char*> names)
{
    return std::any_of (names.begin(), names.end(), [id] (const char* name) { return std::memcmp (id, name, 4) == 0; });
}

// Walks the chunks of a RIFF or RF64 WAVE file exactly as JUCE's reader walks them.
WavHeader wavHeader (juce::InputStream& in)
{
    WavHeader header;
    auto& formats = header.formats;
    const auto tag = [] (const char* name) { return static_cast<int> (juce::ByteOrder::littleEndianInt (name)); };
    const auto first = in.readInt();
    const bool rf64 = first == tag ("RF64");
    juce::uint64 end = 0;
    juce::int64 rf64DataLength = 0;
    if (rf64)
        in.skipNextBytes (4);
    else if (first == tag ("RIFF"))
    {
        const auto length = static_cast<juce::uint32> (in.readInt());
        end = length + static_cast<juce::uint64> (in.getPosition());
    }
    else
        return header;
    if (in.readInt() != tag ("WAVE"))
        return header;
    if (rf64 && in.readInt() == tag ("ds64"))
    {
        const auto length = static_cast<juce::uint32> (in.readInt());
        if (length < 28)
            return header;
        const auto chunkEnd = in.getPosition() + length + (length & 1);
        end = static_cast<juce::uint64> (in.readInt64()) + 8;
        rf64DataLength = in.readInt64();
        in.setPosition (chunkEnd);
    }

    while (static_cast<juce::uint64> (in.getPosition()) < end && ! in.isExhausted())
    {
        char id[4] = {};
        in.read (id, 4);
        const auto length = static_cast<juce::uint32> (in.readInt());
        auto chunkEnd = in.getPosition() + length + (length & 1);
        if (isChunk (id, { "fmt " }))
        {
            WavFormat format;
            format.complete = length >= 16 && in.getNumBytesRemaining() >= 16;
            format.encoding = static_cast<juce::uint16> (in.readShort());
            format.channels = static_cast<juce::uint32> (in.readShort());
            in.skipNextBytes (10); // rate, bytes per second, block size
            format.bits = in.readShort();
            if (format.encoding == 0xfffe && length >= 40)
            {
                in.skipNextBytes (8); // extension size, valid bits, channel mask
                format.encoding = static_cast<juce::uint16> (in.readShort());
            }
            formats.push_back (format);
        }
        else if (isChunk (id, { "data" }) && rf64 && rf64DataLength > 0)
        {
            chunkEnd = in.getPosition() + rf64DataLength + (rf64DataLength & 1);
        }
        else if (isChunk (id, { "bext", "smpl", "inst", "INST", "cue " }))
        {
            header.claimsPastTheFile |= length > in.getNumBytesRemaining();
        }
        else if (isChunk (id, { "axml", "iXML" }))
        {
            juce::MemoryBlock text;
            in.readIntoMemoryBlock (text, static_cast<ssize_t> (length));
            header.textPastItsEnd |= ! juce::CharPointer_UTF8::isValidString (static_cast<const char*> (text.getData()),
                                                                              static_cast<int> (text.getSize()));
        }
        else if (chunkEnd <= in.getPosition() && ! isChunk (id, { "data", "LIST", "acid", "Trkn" }))
        {
            break; // an empty chunk of a kind the reader does not know ends its walk
        }
        in.setPosition (chunkEnd);
    }
    return header;
}

// JUCE's reader of an AIFF category chunk steps through the chunk's text testing for a tag (an upper-case letter,
// then two lower-case ones) without minding the text's end: one that starts in its last two bytes is read past it.
bool categoryReadsPastItsEnd (juce::InputStream& in, juce::uint32 length)
{
    in.skipNextBytes (4);
    const auto remaining = in.getNumBytesRemaining();
    const auto textBytes = length < 4 ? remaining : std::min<juce::int64> (length - 4, remaining); // as JUCE reads it
    in.skipNextBytes (std::max<juce::int64> (textBytes - 2, 0));
    for (auto k = std::min<juce::int64> (textBytes, 2); k > 0; --k)
        if (const auto c = in.readByte(); c >= 'A' && c <= 'Z')
            return true;
    return false;
}

// Whether JUCE's reader would go past an AIFF file's end where it trusts the header: an instrument chunk it copies
// whole into memory, markers and comments (at least 8 bytes each) it reads one by one, up to 65535 of them, or a
// category chunk. The chunks are walked as the reader walks them, though it may stop sooner.
bool aiffHeaderOverrunsTheReader (juce::InputStream& in)
{
    if (in.readInt() != static_cast<int> (juce::ByteOrder::littleEndianInt ("FORM")))
        return false;
    const auto formBytes = in.readIntBigEndian();
    const auto end = in.getPosition() + formBytes;
    in.skipNextBytes (4); // AIFF or AIFC
    while (in.getPosition() < end && ! in.isExhausted())
    {
        char id[4] = {};
        in.read (id, 4);
        const auto length = static_cast<juce::uint32> (in.readIntBigEndian());
        const auto chunkEnd = in.getPosition() + length;
        if (isChunk (id, { "INST" }) && length > in.getNumBytesRemaining())
            return true;
        if (isChunk (id, { "MARK", "COMT" })
            && static_cast<juce::uint16> (in.readShortBigEndian()) * 8 > in.getNumBytesRemaining())
            return true;
        if (isChunk (id, { "cate" }) && categoryReadsPastItsEnd (in, length))
            return true;
        in.setPosition (chunkEnd + (chunkEnd & 1));
    }
    return false;
}

// True when a WAV format chunk names an encoding the reader takes: 8 to 32-bit PCM or 32-bit float, plain or
// extensible.
bool takesWavEncoding (const WavFormat& format)
{
    const auto bits = format.bits;
    return (format.encoding == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32))
           || (format.encoding == 3 && bits == 32);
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
    {
        in.setPosition (0);
        const auto formats = wavHeader (in).formats;
        if (formats.empty() || ! formats.back().complete || takesWavEncoding (formats.back()))
            return "damaged header";
        return "unsupported sample format";
    }
    if ((tagAt (0, "FORM") && (tagAt (8, "AIFF") || tagAt (8, "AIFC"))) || tagAt (0, "fLaC"))
        return "damaged header or unsupported sample format";
    return "not a WAV, AIFF or FLAC file";
}

// "1 h 33 min 12 s", "23 min 18 s", "45 s": a length as a user reads it, whole seconds down.
juce::String durationText (double seconds)
{
    const auto whole = static_cast<juce::int64> (seconds);
    juce::StringArray parts;
    if (whole >= 3600)
        parts.add (juce::String (whole / 3600) + " h");
    if (whole >= 60)
        parts.add (juce::String (whole / 60 % 60) + " min");
    parts.add (juce::String (whole % 60) + " s");
    return parts.joinIntoString (" ");
}

// A file's sample rate, or the rate a loop is taken to have when its file names none.
double playableRate (double rate)
{
    return std::isfinite (rate) && rate > 0.0 ? rate : 48000.0;
}

// The limit is in samples, so the longest loop depends on the file's rate: "48 kHz", "44.1 kHz".
juce::String tooLong (double fileRate)
{
    const double rate = playableRate (fileRate);
    const auto kHz = juce::String (rate / 1000.0, 3).trimCharactersAtEnd ("0").trimCharactersAtEnd (".");
    return "longer than " + durationText (static_cast<double> (LoopPlayer::kMaxSamples) / rate)
           + ", the longest loop at " + kHz + " kHz";
}

// A loop file opened for decoding: its reader and the whole sample frames the file really holds (a header's
// length is only a claim), or why it cannot be a loop.
struct Source
{
    std::unique_ptr<juce::AudioFormatReader> reader;
    juce::int64 frames = 0;
    juce::String why;
};

Source refused (const juce::String& why)
{
    return { nullptr, 0, why };
}

juce::String tooManyChannels()
{
    return "more than " + juce::String (kMaxChannels) + " channels";
}

// WAV and AIFF. The reader reads through the stream, so never further than the whole frames that the memory-mapped
// reader (which parses the header the same way) finds inside the file.
Source openPcm (juce::AudioFormat& format, const juce::File& file)
{
    auto in = file.createInputStream();
    std::unique_ptr<juce::AudioFormatReader> reader (in != nullptr ? format.createReaderFor (in.release(), true)
                                                                   : nullptr);
    if (reader == nullptr)
        return refused (whyUnreadable (file));
    if (reader->numChannels > kMaxChannels)
        return refused (tooManyChannels());
    // The readers copy nothing at other depths: the loop would be whatever the memory held.
    const auto bits = reader->bitsPerSample;
    if ((bits != 8 && bits != 16 && bits != 24 && bits != 32) || (reader->usesFloatingPointData && bits != 32))
        return refused ("unsupported sample format");
    if (reader->lengthInSamples < 1)
        return refused ("no samples");

    // A frame takes at least one byte, so mapping no more frames than the file has bytes keeps the byte
    // positions in range whatever the header claims.
    const std::unique_ptr<juce::MemoryMappedAudioFormatReader> mapped (format.createMemoryMappedReader (file));
    if (mapped == nullptr || ! mapped->mapSectionOfFile ({ 0, std::min (mapped->lengthInSamples, file.getSize()) }))
        return refused ("no samples"); // the data starts where the file ends
    const auto section = mapped->getMappedSection();
    if (section.getStart() != 0)
        return refused ("damaged header"); // the data would start before the file
    return { std::move (reader), section.getEnd(), {} };
}

// The sample frames a FLAC file really decodes to, counted up to one past the longest loop, and its rate; found
// is false without a stream header. The header's total is only a claim, and when it is 0 the reader decodes the
// whole file to find the length: counting first bounds that too. JUCE's reader scales every frame by the stream
// header's depth and lays it out in the header's channels, so a frame of another depth or channel count would
// come out as noise: the count notes it.
struct FlacFrames
{
    bool found = false;
    bool framesMatchTheHeader = true;
    juce::int64 frames = 0;
    double rate = 0.0;
    unsigned bits = 0, channels = 0;
};

FlacFrames countFlacFrames (const juce::File& file)
{
    FlacFrames count;
    const std::unique_ptr<FLAC__StreamDecoder, void (*) (FLAC__StreamDecoder*)> decoder (FLAC__stream_decoder_new(),
                                                                                         FLAC__stream_decoder_delete);
    if (decoder == nullptr)
        return count;

    const auto onFrame =
        [] (const FLAC__StreamDecoder*, const FLAC__Frame* frame, const FLAC__int32* const*, void* counted)
    {
        auto& c = *static_cast<FlacFrames*> (counted);
        c.frames += frame->header.blocksize;
        c.framesMatchTheHeader &= frame->header.bits_per_sample == c.bits && frame->header.channels == c.channels;
        return c.frames > LoopPlayer::kMaxSamples || ! c.framesMatchTheHeader
                   ? FLAC__STREAM_DECODER_WRITE_STATUS_ABORT
                   : FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
    };
    const auto onMetadata = [] (const FLAC__StreamDecoder*, const FLAC__StreamMetadata* metadata, void* counted)
    {
        auto& c = *static_cast<FlacFrames*> (counted);
        c.found = true; // the decoder passes on the stream header only
        c.rate = metadata->data.stream_info.sample_rate;
        c.bits = metadata->data.stream_info.bits_per_sample;
        c.channels = metadata->data.stream_info.channels;
    };
    const auto onError = [] (const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void*) {};

    if (FLAC__stream_decoder_init_file (decoder.get(), file.getFullPathName().toRawUTF8(), onFrame, onMetadata, onError,
                                        &count)
        == FLAC__STREAM_DECODER_INIT_STATUS_OK)
        FLAC__stream_decoder_process_until_end_of_stream (decoder.get());
    return count;
}

Source openFlac (const juce::File& file)
{
    const auto count = countFlacFrames (file);
    if (! count.found)
        return refused (whyUnreadable (file));
    if (! count.framesMatchTheHeader)
        return refused ("damaged header");
    if (count.frames > LoopPlayer::kMaxSamples)
        return refused (tooLong (count.rate));

    auto in = file.createInputStream();
    juce::FlacAudioFormat flac;
    std::unique_ptr<juce::AudioFormatReader> reader (in != nullptr ? flac.createReaderFor (in.release(), true)
                                                                   : nullptr);
    if (reader == nullptr)
        return refused (whyUnreadable (file));
    return { std::move (reader), count.frames, {} };
}

// The reader of the format the file's name says, as the loop folders are searched by name.
Source open (const juce::File& file)
{
    if (file.hasFileExtension ("wav"))
    {
        // JUCE's reader lays out the channels of each format chunk while it parses it: count them first.
        juce::FileInputStream in (file);
        const auto header = wavHeader (in);
        if (header.claimsPastTheFile || header.textPastItsEnd)
            return refused ("damaged header");
        for (const auto& format : header.formats)
            if (format.channels > kMaxChannels)
                return refused (tooManyChannels());
        juce::WavAudioFormat wav;
        return openPcm (wav, file);
    }
    if (file.hasFileExtension ("aif;aiff"))
    {
        juce::FileInputStream in (file);
        if (aiffHeaderOverrunsTheReader (in))
            return refused ("damaged header");
        juce::AiffAudioFormat aiff;
        return openPcm (aiff, file);
    }
    if (file.hasFileExtension ("flac"))
        return openFlac (file);
    return refused (whyUnreadable (file));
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

    const auto source = open (file);
    if (source.reader == nullptr)
        return failed (source.why);
    const auto& reader = *source.reader;
    const double rate = playableRate (reader.sampleRate);

    // Only what the file really holds counts against the limit.
    const auto present = std::min (reader.lengthInSamples, source.frames);
    if (present > kMaxSamples)
        return failed (tooLong (rate));
    const auto length = static_cast<int> (present);
    const auto channels = static_cast<int> (std::min (reader.numChannels, 2u));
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
    if (! source.reader->read (&loaded, 0, length, 0, true, channels > 1))
        return failed ("cannot read the samples");

    {
        const juce::SpinLock::ScopedLockType hold (lock);
        std::swap (audio, loaded);
        fileRate = rate;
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

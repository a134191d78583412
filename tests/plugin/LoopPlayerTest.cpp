#include "plugin/LoopPlayer.h"

#include "tests/plugin/WavFile.h"
#include "tests/support/RealtimeGuard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <vector>

namespace vendrel::appkit
{
namespace
{
using reverb::test::writeAudio;
using reverb::test::writeWav;

juce::File scratchFolder (const char* name)
{
    auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (name);
    folder.deleteRecursively();
    folder.createDirectory();
    return folder;
}

float ramp (int, int k)
{
    return 0.25f * static_cast<float> (k);
}

// Makes the file's data chunk claim a different size, as a damaged or hostile header would.
void claimDataBytes (const juce::File& file, juce::uint32 bytes)
{
    juce::MemoryBlock data;
    ASSERT_TRUE (file.loadFileAsData (data));
    auto* raw = static_cast<char*> (data.getData());
    for (size_t i = 12; i + 8 <= data.getSize(); ++i)
        if (std::memcmp (raw + i, "data", 4) == 0)
        {
            const auto le = juce::ByteOrder::swapIfBigEndian (bytes);
            std::memcpy (raw + i + 4, &le, 4);
            ASSERT_TRUE (file.replaceWithData (data.getData(), data.getSize()));
            return;
        }
    FAIL() << "no data chunk";
}

// The bytes of a WAV file: a format chunk of the given encoding (in the extensible form, 0xfffe, its sub-format
// carries `subEncoding`), then a data chunk of silent frames whose size field claims `claimedFrames` of them.
juce::MemoryBlock wavBytes (int encoding, int channels, int bits, int frames, int subEncoding = 0,
                            juce::int64 claimedFrames = -1)
{
    const bool extensible = encoding == 0xfffe;
    const int blockAlign = channels * bits / 8;
    const int dataBytes = frames * blockAlign;
    juce::MemoryOutputStream out;
    out.write ("RIFF", 4);
    out.writeInt ((extensible ? 40 : 16) + 20 + dataBytes + 4);
    out.write ("WAVEfmt ", 8);
    out.writeInt (extensible ? 40 : 16);
    out.writeShort (static_cast<short> (encoding));
    out.writeShort (static_cast<short> (channels));
    out.writeInt (48000);
    out.writeInt (48000 * blockAlign);
    out.writeShort (static_cast<short> (blockAlign));
    out.writeShort (static_cast<short> (bits));
    if (extensible)
    {
        out.writeShort (22); // extension size
        out.writeShort (static_cast<short> (bits));
        out.writeInt (0); // channel mask
        out.writeInt (subEncoding);
        const unsigned char guidTail[] = { 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71 };
        out.write (guidTail, sizeof (guidTail));
    }
    out.write ("data", 4);
    out.writeInt (static_cast<int> ((claimedFrames < 0 ? frames : claimedFrames) * blockAlign));
    out.writeRepeatedByte (0, static_cast<size_t> (dataBytes));
    return out.getMemoryBlock();
}

template <size_t size>
juce::MemoryBlock literal (const char (&bytes)[size])
{
    return { bytes, size - 1 };
}

juce::File writeBytes (const juce::File& file, const juce::MemoryBlock& bytes)
{
    file.replaceWithData (bytes.getData(), bytes.getSize());
    return file;
}

// A WAV header claiming `frames` silent 8-bit mono frames, followed by all of them: a sparse file, so it takes no
// room on the disk.
juce::File writeLongWav (const juce::File& file, juce::int64 frames)
{
    writeBytes (file, wavBytes (1, 1, 8, 0, 0, frames));
    std::filesystem::resize_file (file.getFullPathName().toStdString(),
                                  static_cast<std::uintmax_t> (file.getSize() + frames));
    return file;
}

// The bytes of a 16-bit mono FLAC stream of `frames` frames of 65535 silent samples each (a constant subframe
// takes 3 bytes), whose stream header claims no total: a small file that decodes to a great many samples. Its
// frames say they hold 8-bit samples when `eightBitFrames` is set, against the stream header.
juce::MemoryBlock constantFlac (int rate, int frames, bool eightBitFrames = false)
{
    const auto crc8 = [] (const juce::MemoryBlock& bytes, size_t from)
    {
        juce::uint8 crc = 0;
        for (auto i = from; i < bytes.getSize(); ++i)
        {
            crc ^= static_cast<juce::uint8> (bytes[i]);
            for (int bit = 0; bit < 8; ++bit)
                crc = static_cast<juce::uint8> ((crc & 0x80) != 0 ? (crc << 1) ^ 0x07 : crc << 1);
        }
        return crc;
    };
    const auto crc16 = [] (const juce::MemoryBlock& bytes, size_t from)
    {
        juce::uint16 crc = 0;
        for (auto i = from; i < bytes.getSize(); ++i)
        {
            crc ^= static_cast<juce::uint16> (static_cast<juce::uint8> (bytes[i]) << 8);
            for (int bit = 0; bit < 8; ++bit)
                crc = static_cast<juce::uint16> ((crc & 0x8000) != 0 ? (crc << 1) ^ 0x8005 : crc << 1);
        }
        return crc;
    };
    juce::MemoryOutputStream out;
    const auto byte = [&out] (int value) { out.writeByte (static_cast<char> (value)); };
    out.write ("fLaC", 4);
    for (int b : { 0x80, 0, 0, 34, 0xff, 0xff, 0xff, 0xff, 0, 0, 0, 0, 0, 0 }) // last block, stream info; block sizes
        byte (b);
    // 20 bits of rate, 3 of channels less one (0), 5 of bits per sample less one (15), 36 of total (0)
    byte (rate >> 12);
    byte (rate >> 4);
    byte ((rate & 0xf) << 4);
    byte (0xf0);
    out.writeRepeatedByte (0, 4 + 16); // the rest of the total, the checksum
    for (int n = 0; n < frames; ++n)
    {
        const auto start = out.getDataSize();
        for (int b : { 0xff, 0xf8, 0x70 }) // fixed block size, 16-bit block size at the header's end, stream rate
            byte (b);
        byte (eightBitFrames ? 0x02 : 0x00); // mono; 8 bits or the stream's
        byte (0xe0 | (n >> 12));             // the frame number, UTF-8 coded in three bytes
        byte (0x80 | ((n >> 6) & 0x3f));
        byte (0x80 | (n & 0x3f));
        byte (0xff); // 65535 samples less one
        byte (0xfe);
        byte (crc8 (out.getMemoryBlock(), start));
        byte (0); // a constant subframe of 0
        out.writeRepeatedByte (0, eightBitFrames ? 1 : 2);
        const auto crc = crc16 (out.getMemoryBlock(), start);
        byte (crc >> 8);
        byte (crc & 0xff);
    }
    return out.getMemoryBlock();
}

// Makes a FLAC file's stream header claim a total of `samples`, as a damaged or hostile header would (0: unknown).
void claimFlacSamples (const juce::File& file, juce::uint32 samples)
{
    juce::MemoryBlock data;
    ASSERT_TRUE (file.loadFileAsData (data));
    ASSERT_EQ (std::memcmp (data.getData(), "fLaC", 4), 0);
    auto* raw = static_cast<juce::uint8*> (data.getData());
    raw[21] &= 0xf0; // the total's top four bits
    const auto be = juce::ByteOrder::swapIfLittleEndian (samples);
    std::memcpy (raw + 22, &be, 4);
    ASSERT_TRUE (file.replaceWithData (data.getData(), data.getSize()));
}

struct Block
{
    explicit Block (int n, float fill = -1.0f)
        : left (static_cast<size_t> (n), fill), right (static_cast<size_t> (n), fill)
    {
    }
    float* const* channels() { return pointers; }

    std::vector<float> left, right;
    float* pointers[2] = { left.data(), right.data() };
};

// Loads a loop and starts it the way the editor does: load when nothing is loaded, then play.
void start (LoopPlayer& player)
{
    juce::String name;
    {
        const juce::SpinLock::ScopedLockType hold (player.lock);
        name = player.name;
    }
    if (name.isEmpty() && ! player.loops.isEmpty())
        player.load (player.loops.getFirst());
    const juce::SpinLock::ScopedLockType hold (player.lock);
    if (player.name.isNotEmpty())
        player.playing = true;
}

void stop (LoopPlayer& player)
{
    player.playing = false;
    const juce::SpinLock::ScopedLockType hold (player.lock);
    player.readPos = 0.0;
}
} // namespace

TEST (LoopPlayer, FindsAudioFilesPerFolderInNaturalOrder)
{
    const auto first = scratchFolder ("samples/Reverb");
    const auto second = scratchFolder ("Vendrel/Reverb");
    for (const char* name : { "take10.wav", "take2.wav", "take1.aiff", ".hidden.flac", "notes.txt", "x.aif" })
        first.getChildFile (name).replaceWithText ("");
    first.getChildFile ("nested").createDirectory();
    first.getChildFile ("nested/deep.wav").replaceWithText ("");
    second.getChildFile ("a.wav").replaceWithText ("");

    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    const auto found = LoopPlayer::find ({ first, home.getChildFile ("missing/Reverb"), second, first });

    juce::StringArray names;
    for (const auto& file : found)
        names.add (file.getParentDirectory().getParentDirectory().getFileName() + "/" + file.getFileName());
    EXPECT_EQ (names.joinIntoString (" "),
               "samples/.hidden.flac samples/take1.aiff samples/take2.wav samples/take10.wav "
               "samples/x.aif Vendrel/a.wav samples/.hidden.flac samples/take1.aiff "
               "samples/take2.wav samples/take10.wav samples/x.aif");
    EXPECT_TRUE (LoopPlayer::find ({}).isEmpty());
}

TEST (LoopPlayer, ResamplesLinearlyAndWrapsKeepingTheFraction)
{
    const auto folder = scratchFolder ("loops");
    constexpr int kLength = 50;
    LoopPlayer player;
    player.prepare (48000.0);
    ASSERT_TRUE (player.load (writeWav (folder.getChildFile ("ramp.wav"), 44100.0, 1, kLength, 32, ramp)));
    EXPECT_EQ (player.name, "ramp");
    player.playing = true;

    constexpr int n = 120; // more than two turns of the loop
    Block block (n);
    {
        const testing_support::RealtimeGuard guard;
        player.render (block.channels(), 2, n);
        EXPECT_EQ (guard.allocations(), 0);
        EXPECT_EQ (guard.locks(), 0);
    }

    const double step = 44100.0 / 48000.0;
    EXPECT_DOUBLE_EQ (step, 0.91875);
    double pos = 0.0;
    for (int i = 0; i < n; ++i)
    {
        SCOPED_TRACE (i);
        const double expected = pos < kLength - 1 ? 0.25 * pos // between two samples of the ramp
                                                  : 0.25 * (kLength - 1) * (kLength - pos); // last back to first
        EXPECT_NEAR (block.left[static_cast<size_t> (i)], expected, 1.0e-4);
        EXPECT_EQ (block.right[static_cast<size_t> (i)], block.left[static_cast<size_t> (i)]); // mono feeds both
        pos += step;
        if (pos >= kLength)
            pos -= kLength;
    }
    EXPECT_NEAR (player.readPos, pos, 1.0e-9);
}

TEST (LoopPlayer, FeedsOnlyTheChannelsItIsGivenAndKeepsTwoOfThree)
{
    const auto folder = scratchFolder ("loops");
    LoopPlayer player;
    ASSERT_TRUE (player.load (writeWav (folder.getChildFile ("three.wav"), 48000.0, 3, 64, 32,
                                        [] (int c, int) { return 0.1f * static_cast<float> (c + 1); })));
    EXPECT_EQ (player.audio.getNumChannels(), 2);
    player.playing = true;

    Block stereo (8);
    player.render (stereo.channels(), 2, 8);
    EXPECT_FLOAT_EQ (stereo.left[3], 0.1f);
    EXPECT_FLOAT_EQ (stereo.right[3], 0.2f);

    Block mono (8);
    player.render (mono.channels(), 1, 8);
    EXPECT_FLOAT_EQ (mono.left[3], 0.1f);
    EXPECT_EQ (mono.right[3], -1.0f);
}

TEST (LoopPlayer, LeavesTheInputWhileStoppedLockedOrTooShort)
{
    const auto folder = scratchFolder ("loops");
    LoopPlayer player;
    Block block (16);
    player.playing = true;
    player.render (block.channels(), 2, 16); // nothing loaded
    EXPECT_EQ (block.left[0], -1.0f);

    ASSERT_TRUE (player.load (writeWav (folder.getChildFile ("one.wav"), 48000.0, 1, 1, 32, ramp)));
    player.render (block.channels(), 2, 16); // a single sample never renders
    EXPECT_EQ (block.left[0], -1.0f);

    ASSERT_TRUE (player.load (writeWav (folder.getChildFile ("ramp.wav"), 48000.0, 1, 32, 32, ramp)));
    player.readPos = 3.0;
    {
        const juce::SpinLock::ScopedLockType busy (player.lock);
        player.render (block.channels(), 2, 16);
    }
    EXPECT_EQ (block.left[0], -1.0f);
    EXPECT_EQ (player.readPos, 3.0);

    player.playing = false;
    player.render (block.channels(), 2, 16);
    EXPECT_EQ (block.left[0], -1.0f);
}

TEST (LoopPlayer, StoppingRewindsAndALoadWhilePlayingRestartsAtTheNewLoop)
{
    const auto folder = scratchFolder ("samples/Reverb");
    writeWav (folder.getChildFile ("b.wav"), 48000.0, 1, 32, 32,
              [] (int, int k) { return 1.0f + static_cast<float> (k); });
    writeWav (folder.getChildFile ("a.wav"), 48000.0, 1, 32, 32, ramp);

    LoopPlayer player;
    player.loops = LoopPlayer::find ({ folder });
    start (player);
    ASSERT_TRUE (player.playing);
    EXPECT_EQ (player.name, "a");

    Block block (10);
    player.render (block.channels(), 2, 10);
    EXPECT_EQ (player.readPos, 10.0);
    stop (player);
    start (player);
    player.render (block.channels(), 2, 10);
    EXPECT_EQ (block.left[0], 0.0f); // from the beginning again

    ASSERT_TRUE (player.load (player.loops[1]));
    EXPECT_TRUE (player.playing);
    player.render (block.channels(), 2, 10);
    EXPECT_EQ (block.left[0], 1.0f);
    EXPECT_EQ (player.name, "b");
}

// Each kind of file that cannot be a loop fails with its reason for the user, and the player keeps what it had.
TEST (LoopPlayer, AFailedLoadTellsWhyAndKeepsThePreviousLoop)
{
    const auto folder = scratchFolder ("loops");
    const struct
    {
        const char* kind;
        const char* fileName;
        std::function<void (const juce::File&)> write; // none: the file does not exist
        juce::String reason;
    } cases[] = {
        { "missing", "absent.wav", {}, "cannot open the file" },
        { "text", "notes.wav", [] (const juce::File& f) { f.replaceWithText ("Take 3 was the keeper."); },
          "not a WAV, AIFF or FLAC file" },
        { "empty", "empty.wav", [] (const juce::File& f) { f.replaceWithText (""); }, "not a WAV, AIFF or FLAC file" },
        { "no format chunk", "bare.wav",
          [] (const juce::File& f) { writeBytes (f, literal ("RIFF\x0c\0\0\0WAVEdata\0\0\0\0")); }, "damaged header" },
        { "cut in the format chunk", "cut.wav",
          [] (const juce::File& f)
          {
              const auto whole = wavBytes (1, 2, 16, 10);
              writeBytes (f, juce::MemoryBlock (whole.getData(), 26));
          },
          "damaged header" },
        { "no channels", "silent.wav", [] (const juce::File& f) { writeBytes (f, wavBytes (1, 0, 16, 10)); },
          "damaged header" },
        { "extensible, no channels", "silentx.wav",
          [] (const juce::File& f) { writeBytes (f, wavBytes (0xfffe, 0, 16, 10, 1)); }, "damaged header" },
        { "ADPCM", "adpcm.wav", [] (const juce::File& f) { writeBytes (f, wavBytes (2, 1, 4, 10)); },
          "unsupported sample format" },
        { "64-bit float", "double.wav", [] (const juce::File& f) { writeBytes (f, wavBytes (3, 1, 64, 10)); },
          "unsupported sample format" },
        { "extensible mu-law", "mulaw.wav",
          [] (const juce::File& f) { writeBytes (f, wavBytes (0xfffe, 2, 8, 10, 7)); }, "unsupported sample format" },
        { "AIFF without its common chunk", "bare.aiff",
          [] (const juce::File& f)
          {
              writeBytes (f, literal ("FORM\0\0\0\x04"
                                      "AIFF"));
          },
          "damaged header or unsupported sample format" },
        { "65 channels", "many.wav", [] (const juce::File& f) { writeBytes (f, wavBytes (0xfffe, 65, 16, 10, 1)); },
          "more than 64 channels" },
        { "a sampler chunk claiming more than the file", "smpl.wav",
          [] (const juce::File& f)
          {
              auto bytes = wavBytes (1, 1, 16, 10);
              bytes.append ("smpl\xff\xff\xff\x7f", 8); // JUCE's reader would reserve 2 GB for it
              const auto riffBytes = juce::ByteOrder::swapIfBigEndian (static_cast<juce::uint32> (bytes.getSize() - 8));
              bytes.copyFrom (&riffBytes, 4, 4);
              writeBytes (f, bytes);
          },
          "damaged header" },
        { "AIFF comments claiming more than the file", "comments.aiff",
          [] (const juce::File& f)
          {
              writeBytes (f, literal ("FORM\0\0\0\x0e"
                                      "AIFFCOMT\0\0\0\x02\xff\xff"));
          }, // JUCE's reader would read 65535
          "damaged header" },
        { "an AIFF category ending in a tag's first letters", "tags.aiff",
          [] (const juce::File& f)
          {
              writeBytes (f, literal ("FORM\0\0\0\x12"
                                      "AIFFcate\0\0\0\x06"
                                      "\0\0\0\0Rb"));
          },
          "damaged header" },
        { "a FLAC whose frames disagree with its header", "mixed.flac",
          [] (const juce::File& f) { writeBytes (f, constantFlac (48000, 2, true)); }, "damaged header" },
        { "12-bit PCM", "twelve.wav", [] (const juce::File& f) { writeBytes (f, wavBytes (1, 1, 12, 10)); },
          "unsupported sample format" },
        { "no samples", "none.wav", [] (const juce::File& f) { writeBytes (f, wavBytes (1, 1, 16, 0)); },
          "no samples" },
        { "more frames than the longest loop", "long.wav",
          [] (const juce::File& f) { writeLongWav (f, LoopPlayer::kMaxSamples + 1); },
          "longer than 1 h 33 min 12 s, the longest loop at 48 kHz" },
        { "a FLAC decoding to more than the longest loop", "long.flac",
          [] (const juce::File& f) { writeBytes (f, constantFlac (44100, 4097)); },
          "longer than 1 h 41 min 26 s, the longest loop at 44.1 kHz" },
    };

    LoopPlayer player;
    ASSERT_TRUE (player.load (writeWav (folder.getChildFile ("good.wav"), 44100.0, 2, 40, 32, ramp)));
    player.readPos = 7.5;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.kind);
        const auto file = folder.getChildFile (c.fileName);
        if (c.write)
            c.write (file);
        player.lastError.clear();
        EXPECT_FALSE (player.load (file));
        EXPECT_EQ (player.lastError, c.reason);

        EXPECT_EQ (player.name, "good");
        EXPECT_EQ (player.fileRate, 44100.0);
        EXPECT_EQ (player.readPos, 7.5);
        EXPECT_EQ (player.audio.getNumSamples(), 40);
        EXPECT_EQ (player.audio.getSample (1, 39), ramp (1, 39));
    }
}

// A broadcast or iXML chunk's text: JUCE's reader reads a text that is not UTF-8 a letter past the chunk's end, so
// such a file is refused; a UTF-8 one loads as any WAV does.
TEST (LoopPlayer, AWavWithAnXmlChunkLoadsWhenItsTextIsUtf8)
{
    const auto folder = scratchFolder ("xml");
    const struct
    {
        const char* id;
        const char* text;
        bool loads;
    } cases[] = {
        { "iXML", "<BWFXML>Zürich</BWFXML>", true },
        { "axml", "<ebuCore/>", true },
        { "iXML", "<BWFXML>\xff\xfe</BWFXML>", false },
        { "axml", "<a>\xc3</a>", false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.id) + " " + juce::String (c.text));
        auto bytes = wavBytes (1, 1, 16, 10);
        const auto length = static_cast<juce::uint32> (std::strlen (c.text));
        bytes.append (c.id, 4);
        const auto lengthBytes = juce::ByteOrder::swapIfBigEndian (length);
        bytes.append (&lengthBytes, 4);
        bytes.append (c.text, length);
        if (length % 2 != 0)
            bytes.append ("", 1); // chunks are padded to an even size
        const auto riffBytes = juce::ByteOrder::swapIfBigEndian (static_cast<juce::uint32> (bytes.getSize() - 8));
        bytes.copyFrom (&riffBytes, 4, 4);
        const auto file = folder.getChildFile ("take.wav");
        writeBytes (file, bytes);

        LoopPlayer player;
        EXPECT_EQ (player.load (file), c.loads);
        EXPECT_EQ (player.lastError, c.loads ? juce::String() : juce::String ("damaged header"));
        EXPECT_EQ (player.audio.getNumSamples(), c.loads ? 10 : 0);
    }
}

// A header may claim more audio than its file holds, because the file was cut short or the header lies: the
// load takes the whole frames present, exactly as written, and reads nothing past them (a read past the data
// would come back as extra frames of silence or of whatever follows). Only those count against the length limit.
TEST (LoopPlayer, LoadsTheWholeFramesAFileHoldsAndNothingPastThem)
{
    const auto folder = scratchFolder ("loops");
    const struct
    {
        const char* kind;
        const char* fileName;
        int channels, bits;
        int cutBytes;            // taken off the end of the file
        juce::int64 claimFrames; // written into a WAV's data chunk size field; 0 leaves it as written
        int framesPresent;
    } cases[] = {
        { "mono 16-bit cut short", "take.wav", 1, 16, 80, 0, 60 },
        { "stereo 24-bit cut in a frame", "take.wav", 2, 24, 601, 0, 0 },
        { "stereo 24-bit cut mid-frame", "take.wav", 2, 24, 7, 0, 98 },
        { "stereo float cut short", "take.wav", 2, 32, 8 * 25, 0, 75 },
        { "a header claiming the longest loop", "take.wav", 1, 16, 0, LoopPlayer::kMaxSamples, 100 },
        { "a header claiming past the longest loop", "take.wav", 1, 16, 0, LoopPlayer::kMaxSamples + 1, 100 },
        { "a header claiming a billion frames", "take.wav", 1, 16, 0, 1000000000, 100 },
        { "AIFF stereo 16-bit cut short", "take.aiff", 2, 16, 80, 0, 80 },
        { "AIFF mono 24-bit cut mid-frame", "take.aif", 1, 24, 7, 0, 97 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.kind);
        const auto value = [] (int channel, int k)
        { return (channel == 0 ? 0.5f : -0.5f) * static_cast<float> (k % 50) / 50.0f; };
        const auto file = folder.getChildFile (c.fileName);
        juce::WavAudioFormat wav;
        juce::AiffAudioFormat aiff;
        auto& format = file.hasFileExtension ("wav") ? static_cast<juce::AudioFormat&> (wav) : aiff;
        writeAudio (format, file, 48000.0, c.channels, 100, c.bits, value);
        if (c.claimFrames > 0)
            claimDataBytes (file, static_cast<juce::uint32> (c.claimFrames * c.channels * c.bits / 8));
        juce::MemoryBlock bytes;
        ASSERT_TRUE (file.loadFileAsData (bytes));
        writeBytes (file, juce::MemoryBlock (bytes.getData(), bytes.getSize() - static_cast<size_t> (c.cutBytes)));

        LoopPlayer player;
        if (c.framesPresent == 0)
        {
            EXPECT_FALSE (player.load (file));
            EXPECT_EQ (player.lastError, "no samples");
            continue;
        }
        ASSERT_TRUE (player.load (file)) << player.lastError;
        ASSERT_EQ (player.audio.getNumSamples(), c.framesPresent);
        ASSERT_EQ (player.audio.getNumChannels(), c.channels);
        const float step = 1.0f / static_cast<float> (1 << (c.bits - 1)); // one step of the stored integers
        for (int channel = 0; channel < c.channels; ++channel)
            for (int k = 0; k < c.framesPresent; ++k)
                ASSERT_NEAR (player.audio.getSample (channel, k), value (channel, k), c.bits == 32 ? 0.0f : step)
                    << "channel " << channel << ", frame " << k;
    }
}

// A FLAC stream header's total is a claim too, and 0 when the encoder did not know it: the load takes the frames
// the file decodes to, or fewer when the header claims fewer.
TEST (LoopPlayer, AFlacLoadsTheFramesItDecodesToWhateverItsHeaderClaims)
{
    const auto folder = scratchFolder ("loops");
    const struct
    {
        const char* kind;
        juce::int64 claimSamples; // written into the stream header; -1 leaves it as written
        int loaded;
    } cases[] = {
        { "as written", -1, 3000 },
        { "claiming a billion samples", 1000000000, 3000 },
        { "claiming no total", 0, 3000 },
        { "claiming fewer", 1000, 1000 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.kind);
        const auto value = [] (int channel, int k)
        { return (channel == 0 ? 0.5f : -0.5f) * static_cast<float> (k % 300) / 300.0f; };
        juce::FlacAudioFormat flac;
        const auto file = writeAudio (flac, folder.getChildFile ("take.flac"), 44100.0, 2, 3000, 16, value);
        if (c.claimSamples >= 0)
            claimFlacSamples (file, static_cast<juce::uint32> (c.claimSamples));

        LoopPlayer player;
        ASSERT_TRUE (player.load (file)) << player.lastError;
        EXPECT_EQ (player.fileRate, 44100.0);
        ASSERT_EQ (player.audio.getNumSamples(), c.loaded);
        ASSERT_EQ (player.audio.getNumChannels(), 2);
        for (int channel = 0; channel < 2; ++channel)
            for (int k = 0; k < c.loaded; ++k)
                ASSERT_NEAR (player.audio.getSample (channel, k), value (channel, k), 1.0f / 32768.0f)
                    << "channel " << channel << ", sample " << k;
    }
}
} // namespace vendrel::appkit

#include "Require.h"
#include "plugin/LoopPlayer.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>

// Loads every input as a loop file and holds the load to its promise: whatever the bytes, it ends in a loop of one
// or two channels and at most the longest loop's samples, which plays, or in a reason for the user with the
// previous loop kept. The file is named after its first bytes (a WAV, an AIFF, and otherwise a FLAC, whose decoder
// looks for a stream anywhere in the file), as the loop folders are searched by name.
namespace
{
using vendrel::appkit::LoopPlayer;

struct Folder
{
    Folder() { folder.createDirectory(); }
    ~Folder() { folder.deleteRecursively(); }

    const juce::File folder =
        juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("loop-load", "");
};

juce::File fileFor (const std::uint8_t* data, std::size_t size)
{
    static const Folder scratch;
    const auto startsWith = [data, size] (const char* tag) { return size >= 4 && std::memcmp (data, tag, 4) == 0; };
    const char* name = startsWith ("RIFF") || startsWith ("RF64") ? "loop.wav"
                       : startsWith ("FORM")                      ? "loop.aiff"
                                                                  : "loop.flac";
    return scratch.folder.getChildFile (name);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    // Written without the sync that JUCE's file streams end with: the page cache is all the load reads.
    const auto file = fileFor (data, size);
    std::ofstream out (file.getFullPathName().toStdString(), std::ios::binary | std::ios::trunc);
    out.write (reinterpret_cast<const char*> (data), static_cast<std::streamsize> (size));
    out.close();
    if (! out)
        std::abort();

    LoopPlayer player;
    player.audio.setSize (1, 3);
    player.audio.clear();
    player.name = "before";
    player.fileRate = 22050.0;
    player.readPos = 1.5;

    if (! player.load (file))
    {
        require (player.lastError.isNotEmpty());
        require (player.name == "before" && player.audio.getNumChannels() == 1 && player.audio.getNumSamples() == 3);
        require (player.fileRate == 22050.0 && player.readPos == 1.5);
        return 0;
    }

    const int length = player.audio.getNumSamples();
    require (player.name == "loop");
    require (player.audio.getNumChannels() == 1 || player.audio.getNumChannels() == 2);
    require (length >= 1 && length <= LoopPlayer::kMaxSamples);
    require (! file.hasFileExtension ("wav;aiff")
             || static_cast<std::size_t> (length) <= size); // a byte a frame at least
    require (std::isfinite (player.fileRate) && player.fileRate > 0.0 && player.readPos == 0.0);

    // It plays into a block at a rate far from its own, whatever that is.
    constexpr int kBlock = 64;
    float left[kBlock] = {}, right[kBlock] = {};
    float* channels[] = { left, right };
    player.prepare (8000.0);
    player.playing = true;
    player.render (channels, 2, kBlock);
    require (length < 2 || (player.readPos >= 0.0 && player.readPos < length));
    return 0;
}

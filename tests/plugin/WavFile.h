#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <functional>
#include <memory>

namespace reverb::test
{
/** Writes an audio file in the given format, replacing any file there, whose sample k of channel c is
    value (c, k). */
inline juce::File writeAudio (juce::AudioFormat& format, const juce::File& file, double rate, int channels, int length,
                              int bits, const std::function<float (int channel, int sample)>& value)
{
    juce::AudioBuffer<float> buffer (channels, length);
    for (int c = 0; c < channels; ++c)
        for (int k = 0; k < length; ++k)
            buffer.setSample (c, k, value (c, k));

    file.deleteFile(); // an output stream would append to it
    std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (
        file.createOutputStream().release(), rate, static_cast<unsigned> (channels), bits, {}, 0));
    writer->writeFromAudioSampleBuffer (buffer, 0, length);
    return file;
}

/** Writes a WAV file as writeAudio does; at 32 bits the samples are stored as floats, exactly. */
inline juce::File writeWav (const juce::File& file, double rate, int channels, int length, int bits,
                            const std::function<float (int channel, int sample)>& value)
{
    juce::WavAudioFormat wav;
    return writeAudio (wav, file, rate, channels, length, bits, value);
}
} // namespace reverb::test

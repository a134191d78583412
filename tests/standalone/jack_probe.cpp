// A small JACK client for the end-to-end test: it waits for ports, plays a known tone into one set of
// ports while recording another, and reports levels of what it recorded as JSON. The server is the one
// named by JACK_DEFAULT_SERVER.
//
//   jack_probe wait PORT...
//       waits until every port exists (60 s at most)
//   jack_probe measure --play A,B --record C,D --tone 440,1250 --bands 440,1250,800 --out FILE.wav
//                      [--until-sound | --until-bands F+F,F] [--tone-seconds S] [--tail-seconds S] [--timeout S]
//                      [--tone-per-port]
//       plays the sum of the tone's sines into the play ports and records the record ports. With
//       --until-sound the tone runs until the recording first shows sound, then for --tone-seconds more;
//       with --until-bands, until each record port shows each of its bands (one '+'-joined list per port, in
//       port order), then for --tone-seconds more; with neither, for --tone-seconds from the start. Recording
//       goes on for --tail-seconds after the tone stops. Prints the RMS level and band levels (dB) of the
//       recording while the tone plays (from 0.1 s after it was first heard) and after, over all recorded
//       channels and for each one. With --tone-per-port each play port plays only its own sine, the first port
//       the first frequency and so on, so that a recording shows which ports reach it.

#include <jack/jack.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
constexpr double kTwoPi = 6.283185307179586;
constexpr float kSoundThreshold = 1.0e-4f;     // -80 dBFS: the first recorded sample above it is the onset
constexpr float kToneAmplitude = 0.2f;         // each sine; two of them stay clear of clipping
constexpr double kPresentDb = -40.0;           // a band this loud is heard: a tone at half gain reads -23 dB
constexpr std::int64_t kPresenceFrames = 4096; // the newest stretch of recording where bands are looked for

using Clock = std::chrono::steady_clock;

std::vector<std::string> split (const std::string& text)
{
    std::vector<std::string> parts;
    std::stringstream stream (text);
    for (std::string part; std::getline (stream, part, ',');)
        if (! part.empty())
            parts.push_back (part);
    return parts;
}

std::vector<double> numbers (const std::string& text)
{
    std::vector<double> values;
    for (const auto& part : split (text))
        values.push_back (std::stod (part));
    return values;
}

// One '+'-joined list of frequencies per port, in port order: "620+1130,1130" (a port may have none).
std::vector<std::vector<double>> bandsPerPort (const std::string& text)
{
    std::vector<std::vector<double>> ports;
    std::stringstream stream (text);
    for (std::string port; std::getline (stream, port, ',');)
    {
        std::replace (port.begin(), port.end(), '+', ',');
        ports.push_back (numbers (port));
    }
    return ports;
}

jack_client_t* openClient (double timeoutSeconds)
{
    const auto deadline = Clock::now() + std::chrono::duration<double> (timeoutSeconds);
    for (;;)
    {
        jack_status_t status{};
        if (auto* client = jack_client_open ("reverb-probe", JackNoStartServer, &status))
            return client;
        if (Clock::now() > deadline)
            return nullptr;
        std::this_thread::sleep_for (std::chrono::milliseconds (50));
    }
}

bool waitForPorts (jack_client_t* client, const std::vector<std::string>& ports, double timeoutSeconds)
{
    const auto deadline = Clock::now() + std::chrono::duration<double> (timeoutSeconds);
    for (;;)
    {
        const bool all = std::all_of (ports.begin(), ports.end(),
                                      [client] (const std::string& name)
                                      { return jack_port_by_name (client, name.c_str()) != nullptr; });
        if (all)
            return true;
        if (Clock::now() > deadline)
            return false;
        std::this_thread::sleep_for (std::chrono::milliseconds (20));
    }
}

struct Probe
{
    std::vector<jack_port_t*> outs, ins;
    std::vector<double> toneHz;
    std::vector<std::vector<float>> recording;   // one per record port, preallocated
    std::vector<std::vector<double>> untilBands; // per record port, the bands that end the wait for sound
    double rate = 48000.0;
    std::int64_t toneFrames = 0, tailFrames = 0;
    bool untilSound = false;
    bool tonePerPort = false;

    std::atomic<std::int64_t> recorded{ 0 }; // written by the process callback only, after the samples
    std::atomic<std::int64_t> onset{ -1 };
    std::atomic<std::int64_t> toneOff{ -1 };
    std::atomic<bool> armed{ false }, done{ false };
};

int process (jack_nframes_t frames, void* arg)
{
    auto& p = *static_cast<Probe*> (arg);
    const bool armed = p.armed.load() && ! p.done.load();
    const auto recorded = p.recorded.load (std::memory_order_relaxed);

    for (std::size_t c = 0; c < p.outs.size(); ++c)
    {
        auto* out = static_cast<float*> (jack_port_get_buffer (p.outs[c], frames));
        for (jack_nframes_t i = 0; i < frames; ++i)
        {
            const std::int64_t frame = recorded + i;
            const auto off = p.toneOff.load (std::memory_order_relaxed);
            float x = 0.0f;
            if (armed && (off < 0 || frame < off))
                for (std::size_t t = 0; t < p.toneHz.size(); ++t)
                    if (! p.tonePerPort || t == c)
                        x += kToneAmplitude
                             * (float) std::sin (kTwoPi * std::fmod (p.toneHz[t] * (double) frame / p.rate, 1.0));
            out[i] = x;
        }
    }
    if (! armed)
        return 0;

    const auto capacity = (std::int64_t) p.recording[0].size();
    for (std::size_t c = 0; c < p.ins.size(); ++c)
    {
        const auto* in = static_cast<const float*> (jack_port_get_buffer (p.ins[c], frames));
        for (jack_nframes_t i = 0; i < frames; ++i)
        {
            const std::int64_t frame = recorded + i;
            if (frame >= capacity)
                break;
            p.recording[c][(std::size_t) frame] = in[i];
            if (p.untilSound && p.onset.load (std::memory_order_relaxed) < 0 && std::fabs (in[i]) > kSoundThreshold)
            {
                p.onset.store (frame);
                p.toneOff.store (frame + p.toneFrames);
            }
        }
    }
    const auto now = std::min (capacity, recorded + (std::int64_t) frames);
    p.recorded.store (now, std::memory_order_release);

    const auto off = p.toneOff.load();
    if (now >= capacity || (off >= 0 && now >= off + p.tailFrames))
        p.done.store (true);
    return 0;
}

struct Window
{
    std::int64_t begin, end;
};

// RMS over every channel, in dB.
double rmsDb (const Probe& p, Window w)
{
    double sum = 0.0;
    std::int64_t count = 0;
    for (const auto& channel : p.recording)
        for (auto i = w.begin; i < w.end; ++i, ++count)
            sum += (double) channel[(std::size_t) i] * channel[(std::size_t) i];
    return 10.0 * std::log10 (std::max (1.0e-30, count > 0 ? sum / (double) count : 0.0));
}

// Power within +-20 Hz of a frequency: Hann-windowed single-bin transforms 5 Hz apart, averaged over the
// channels (or of one channel) and scaled so that a sine of amplitude a reads about 20 log10 (a / sqrt 2).
double bandDb (const Probe& p, Window w, double hz, int onlyChannel = -1)
{
    const auto n = w.end - w.begin;
    if (n < 64)
        return -300.0;
    std::vector<double> hann ((std::size_t) n);
    double windowSum = 0.0;
    for (std::int64_t i = 0; i < n; ++i)
        windowSum += hann[(std::size_t) i] = 0.5 - 0.5 * std::cos (kTwoPi * (double) i / (double) (n - 1));

    double power = 0.0;
    int channels = 0;
    for (std::size_t c = 0; c < p.recording.size(); ++c)
    {
        if (onlyChannel >= 0 && (int) c != onlyChannel)
            continue;
        const auto& channel = p.recording[c];
        ++channels;
        for (int k = -4; k <= 4; ++k)
        {
            const double omega = kTwoPi * (hz + 5.0 * k) / p.rate;
            double re = 0.0, im = 0.0;
            for (std::int64_t i = 0; i < n; ++i)
            {
                const double x = hann[(std::size_t) i] * channel[(std::size_t) (w.begin + i)];
                re += x * std::cos (omega * (double) i);
                im -= x * std::sin (omega * (double) i);
            }
            power += 2.0 * (re * re + im * im) / (windowSum * windowSum);
        }
    }
    return 10.0 * std::log10 (std::max (1.0e-30, power / (double) std::max (1, channels)));
}

// The frame up to which the newest stretch of the recording shows every record port's bands, or -1.
std::int64_t bandsHeardUpTo (const Probe& p)
{
    const auto end = p.recorded.load (std::memory_order_acquire);
    if (end < kPresenceFrames)
        return -1;
    const Window newest{ end - kPresenceFrames, end };
    for (std::size_t c = 0; c < p.untilBands.size() && c < p.recording.size(); ++c)
        for (const auto hz : p.untilBands[c])
            if (bandDb (p, newest, hz, (int) c) < kPresentDb)
                return -1;
    return end;
}

std::string levelsJson (const Probe& p, Window w, const std::vector<double>& bands)
{
    std::ostringstream json;
    json << "{\"begin\": " << w.begin << ", \"end\": " << w.end << ", \"rms\": " << rmsDb (p, w) << ", \"bands\": {";
    for (std::size_t b = 0; b < bands.size(); ++b)
        json << (b > 0 ? ", " : "") << '"' << bands[b] << "\": " << bandDb (p, w, bands[b]);
    json << "}, \"channels\": [";
    for (std::size_t c = 0; c < p.recording.size(); ++c)
    {
        json << (c > 0 ? ", {" : "{");
        for (std::size_t b = 0; b < bands.size(); ++b)
            json << (b > 0 ? ", " : "") << '"' << bands[b] << "\": " << bandDb (p, w, bands[b], (int) c);
        json << "}";
    }
    json << "]}";
    return json.str();
}

void writeWav (const std::string& path, const Probe& p, std::int64_t frames)
{
    std::ofstream file (path, std::ios::binary);
    const auto channels = (std::uint16_t) p.recording.size();
    const auto dataBytes = (std::uint32_t) (frames * channels * 4);
    const auto put32 = [&file] (std::uint32_t v) { file.write (reinterpret_cast<const char*> (&v), 4); };
    const auto put16 = [&file] (std::uint16_t v) { file.write (reinterpret_cast<const char*> (&v), 2); };
    file.write ("RIFF", 4);
    put32 (36 + dataBytes);
    file.write ("WAVEfmt ", 8);
    put32 (16);
    put16 (3); // IEEE float
    put16 (channels);
    put32 ((std::uint32_t) p.rate);
    put32 ((std::uint32_t) p.rate * channels * 4);
    put16 ((std::uint16_t) (channels * 4));
    put16 (32);
    file.write ("data", 4);
    put32 (dataBytes);
    for (std::int64_t i = 0; i < frames; ++i)
        for (const auto& channel : p.recording)
            file.write (reinterpret_cast<const char*> (&channel[(std::size_t) i]), 4);
}

int usage()
{
    std::fprintf (stderr, "usage: jack_probe wait PORT... | jack_probe measure --play A,B --record C,D --tone F,... "
                          "--bands F,... --out FILE.wav [--until-sound | --until-bands F+F,F] [--tone-seconds S] "
                          "[--tail-seconds S] [--timeout S] [--tone-per-port]\n");
    return 2;
}

int wait (const std::vector<std::string>& ports)
{
    auto* client = openClient (60.0);
    if (client == nullptr)
    {
        std::fprintf (stderr, "jack_probe: no JACK server\n");
        return 3;
    }
    const bool found = waitForPorts (client, ports, 60.0);
    jack_client_close (client);
    if (! found)
        std::fprintf (stderr, "jack_probe: ports never appeared\n");
    return found ? 0 : 3;
}

int measure (int argc, char** argv)
{
    std::vector<std::string> play, record;
    std::vector<double> tone, bands;
    std::vector<std::vector<double>> untilBands;
    std::string out;
    double toneSeconds = 0.5, tailSeconds = 1.0, timeout = 30.0;
    bool untilSound = false, tonePerPort = false;
    for (int i = 2; i < argc; ++i)
    {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--until-sound")
            untilSound = true;
        else if (arg == "--tone-per-port")
            tonePerPort = true;
        else if (arg == "--until-bands" && hasValue)
            untilBands = bandsPerPort (argv[++i]);
        else if (arg == "--play" && hasValue)
            play = split (argv[++i]);
        else if (arg == "--record" && hasValue)
            record = split (argv[++i]);
        else if (arg == "--tone" && hasValue)
            tone = numbers (argv[++i]);
        else if (arg == "--bands" && hasValue)
            bands = numbers (argv[++i]);
        else if (arg == "--out" && hasValue)
            out = argv[++i];
        else if (arg == "--tone-seconds" && hasValue)
            toneSeconds = std::stod (argv[++i]);
        else if (arg == "--tail-seconds" && hasValue)
            tailSeconds = std::stod (argv[++i]);
        else if (arg == "--timeout" && hasValue)
            timeout = std::stod (argv[++i]);
        else
            return usage();
    }
    if (play.empty() || record.empty() || tone.empty() || out.empty() || (tonePerPort && tone.size() != play.size())
        || (untilSound && ! untilBands.empty()))
        return usage();

    auto* client = openClient (timeout);
    if (client == nullptr)
    {
        std::fprintf (stderr, "jack_probe: no JACK server\n");
        return 3;
    }

    Probe p;
    p.rate = jack_get_sample_rate (client);
    p.toneHz = tone;
    p.untilSound = untilSound;
    p.untilBands = untilBands;
    p.tonePerPort = tonePerPort;
    p.toneFrames = (std::int64_t) (toneSeconds * p.rate);
    p.tailFrames = (std::int64_t) (tailSeconds * p.rate);
    if (! untilSound && untilBands.empty())
    {
        p.onset.store (0);
        p.toneOff.store (p.toneFrames);
    }
    const auto capacity = (std::size_t) ((timeout + toneSeconds + tailSeconds + 1.0) * p.rate);
    for (std::size_t c = 0; c < play.size(); ++c)
        p.outs.push_back (jack_port_register (client, ("out_" + std::to_string (c + 1)).c_str(),
                                              JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0));
    for (std::size_t c = 0; c < record.size(); ++c)
    {
        p.ins.push_back (jack_port_register (client, ("in_" + std::to_string (c + 1)).c_str(), JACK_DEFAULT_AUDIO_TYPE,
                                             JackPortIsInput, 0));
        p.recording.emplace_back (capacity, 0.0f);
    }

    std::vector<std::string> needed (play);
    needed.insert (needed.end(), record.begin(), record.end());
    if (! waitForPorts (client, needed, timeout))
    {
        std::fprintf (stderr, "jack_probe: ports never appeared\n");
        jack_client_close (client);
        return 3;
    }

    jack_set_process_callback (client, process, &p);
    jack_activate (client);
    for (std::size_t c = 0; c < play.size(); ++c)
        jack_connect (client, jack_port_name (p.outs[c]), play[c].c_str());
    for (std::size_t c = 0; c < record.size(); ++c)
        jack_connect (client, record[c].c_str(), jack_port_name (p.ins[c]));
    p.armed.store (true);

    const auto deadline = Clock::now() + std::chrono::duration<double> (timeout + toneSeconds + tailSeconds);
    while (! p.done.load() && Clock::now() < deadline)
    {
        // What the recording shows until then is not yet what is to be measured (e.g. a device still opening).
        if (! p.untilBands.empty() && p.onset.load() < 0)
            if (const auto heard = bandsHeardUpTo (p); heard >= 0)
            {
                p.toneOff.store (heard + p.toneFrames);
                p.onset.store (heard);
            }
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }
    jack_deactivate (client);
    jack_client_close (client);

    const auto frames = p.recorded.load();
    const auto onset = p.onset.load();
    const auto toneOff = std::min (p.toneOff.load() < 0 ? frames : p.toneOff.load(), frames);
    const auto at = [&p] (double seconds) { return (std::int64_t) (seconds * p.rate); };
    const Window during{ std::min (toneOff, std::max<std::int64_t> (0, onset) + at (0.1)), toneOff };
    const Window tail{ std::min (frames, toneOff + at (0.05)), std::min (frames, toneOff + at (0.55)) };

    float peak = 0.0f;
    for (const auto& channel : p.recording)
        for (std::int64_t i = 0; i < frames; ++i)
            peak = std::max (peak, std::fabs (channel[(std::size_t) i]));

    writeWav (out, p, frames);
    std::printf ("{\"rate\": %g, \"frames\": %lld, \"onset\": %lld, \"toneOff\": %lld, \"peak\": %g, "
                 "\"during\": %s, \"tail\": %s}\n",
                 p.rate, (long long) frames, (long long) onset, (long long) toneOff, (double) peak,
                 levelsJson (p, during, bands).c_str(), levelsJson (p, tail, bands).c_str());
    if (! p.done.load())
        std::fprintf (stderr, "jack_probe: %s\n",
                      onset < 0 ? "what the tone waits for never came" : "the recording did not finish in time");
    return p.done.load() ? 0 : 4;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc >= 3 && std::strcmp (argv[1], "wait") == 0)
        return wait (std::vector<std::string> (argv + 2, argv + argc));
    if (argc >= 2 && std::strcmp (argv[1], "measure") == 0)
        return measure (argc, argv);
    return usage();
}

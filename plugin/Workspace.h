#pragma once

#include "plugin/CompareHistory.h"
#include "plugin/preset/Preset.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>
#include <functional>

namespace reverb
{
/** The processor's state as a whole: the compare registers with undo and redo, the state blob and its
    migrations, factory and user presets with the loaded preset's identity, the mix-lock and wet-only
    switches, and a generation counter the editor polls. Everything that replaces the parameters as a whole
    goes through the history's apply hook. Message thread, except save() and restore(), which any thread
    may call, and wetOnlyPublished, which the audio thread reads. */
class Workspace : private juce::Timer
{
public:
    /** The loaded preset as the parameter state records it. */
    struct Identity
    {
        std::int32_t kind = 0;          // 0 none recognised, 1 the default state, 2 factory, 3 user
        std::int32_t factoryIndex = -1; // into the factory list when kind is 2
        juce::String name;
    };

    /** Built inside the processor's constructor, after its parameter state. Starts the 10 Hz timer. */
    Workspace (juce::AudioProcessor& owner, juce::AudioProcessorValueTreeState& parameterState);
    ~Workspace() override;

    /** The cached envelope that save() works from on any thread, and its builder. */
    void refreshEnvelope();
    juce::ValueTree envelopeNow() const;

    /** Fills the destination with the state blob. Any thread. */
    void save (juce::MemoryBlock& destination);

    /** Takes a state blob; a blob that does not hold XML changes nothing. Any thread: off the message thread
        the landing is posted to it, and only the newest restore lands. */
    void restore (const void* data, int size);

    /** True when the blob is a state that restore() applies: a whole XML document of the state's root form or
        of the bare parameter state. Message thread. */
    bool isState (const void* data, int size) const;

    /** Applies a restored tree, of the root form or the bare parameter state. Message thread. */
    void land (const juce::ValueTree& tree);

    /** The "preset" property of the parameter state, "Default" when missing. */
    juce::String currentPreset() const;
    Identity currentIdentity() const;

    /** True when the live parameters no longer match the loaded preset, compared as a preset would be
        written; the mix is left out while the mix lock is in force. */
    bool presetModified() const;

    /** Reloads the loaded preset by its identity; false when there is none or the load fails. */
    bool revertPreset();

    /** Every parameter's default as the preset "Default" (the mix kept while the mix lock is in force). */
    void resetToDefault();

    /** Factory preset `index` as one undoable step; nothing for an index out of range. */
    void loadFactory (int index);

    /** The user preset of that name, known from then on by the name the list shows for its file, as one undoable
        step; on failure false with `lastError` set, and nothing else changes. */
    bool loadUser (const juce::String& name);

    /** Writes the live parameters as a user preset, replacing its file, and marks it as loaded. The preset's name,
        in its file, the list and the identity, is the typed name cleaned as presetfiles::savedName cleans it.
        False, with nothing written, for a name that cleans to nothing or a failed write. */
    bool saveUser (const juce::String& name);

    /** True when saving under `name` would replace the file of a user preset other than the loaded one. */
    bool replacesAnother (const juce::String& name) const;

    /** Deletes the user preset file the list shows under that name; false when there is none. The live state and
        every state the history keeps that had it loaded keep their values and take the default identity. */
    bool removeUser (const juce::String& name);

    /** The user presets folder, created when missing. */
    juce::File userFolder() const;

    /** The user preset names: the ".reverb" files of the user folder without extension, sorted naturally. */
    juce::StringArray userNames() const;

    static int numFactory();
    static juce::String factoryName (int index); // empty out of range
    static int factoryFolderOf (int index);      // -1 out of range
    static juce::StringArray factoryFolders();

    /** A copy of the parameter state with every parameter at its default (the mix kept under the mix lock). */
    juce::ValueTree defaultsTree() const;

    /** Writes the preset's set values into a parameter tree (the mix kept under the mix lock). */
    void applyLoad (const preset::Values& values, juce::ValueTree& tree) const;

    /** Records a preset's identity, and with `values` its reference values, in a parameter tree. */
    juce::ValueTree named (juce::ValueTree tree, const juce::String& name, const char* kind, const juce::String& file,
                           const preset::Values* values) const;

    /** The switches as the user set them; each is in force only while its option is on. */
    void setMixLocked (bool on);
    void setWetOnly (bool on);

    /** Publishes the effective wet-only flag; the editor calls it after the wet-only option changed. */
    void publishWetOnly();

    vendrel::appkit::CompareHistory history;
    std::function<bool()> mixLockAllowed;        // the mix-lock option; empty counts as off
    std::function<bool()> wetOnlyAllowed;        // the wet-only option; empty counts as off
    std::atomic<bool> wetOnlyPublished{ false }; // wetOnly and its option: read by the audio thread and the editor
    std::atomic<int> generation{ 0 };            // only ever incremented; the editor redraws when it moves
    juce::AudioProcessor& processor;
    juce::AudioProcessorValueTreeState& state;
    int openGestures = 0; // control gestures open now; kept by the editor's gesture hook
    std::atomic<bool> mixLock{ false };
    std::atomic<bool> wetOnly{ false };
    juce::String lastError; // why the last user preset load failed

private:
    void timerCallback() override;
    bool mixLockInForce() const;
    bool wetOnlyInForce() const;
    void landPosted (const juce::ValueTree& tree, std::uint64_t serial);
    void finishRestore();
    juce::ValueTree checked (const juce::ValueTree& tree) const;
    void checkValues (juce::ValueTree& parameterTree) const;

    juce::CriticalSection lock; // guards envelope, pendingBlob, pendingRestores and newestRestore
    juce::ValueTree envelope;
    juce::MemoryBlock pendingBlob;
    int pendingRestores = 0;
    std::uint64_t newestRestore = 0; // serial of the newest restore received

    JUCE_DECLARE_WEAK_REFERENCEABLE (Workspace)
    juce::WeakReference<Workspace> self{ this }; // made here, so that restore() never creates it off the message thread

    JUCE_DECLARE_NON_COPYABLE (Workspace)
};
} // namespace reverb

#include "plugin/Workspace.h"

#include "plugin/Paths.h"
#include "plugin/StateScan.h"
#include "plugin/WorkspaceFiles.h"
#include "plugin/WorkspaceMigrations.h"
#include "plugin/params/ParamTables.h"
#include "plugin/preset/Factory.h"

#include <cstdio>
#include <cstring>
#include <set>
#include <string_view>
#include <variant>
#include <vector>

namespace reverb
{
namespace
{
using vendrel::appkit::CompareHistory;

const juce::Identifier kRoot ("ReverbState");
const juce::Identifier kVersion ("version");
const juce::Identifier kPreset ("preset");
const juce::Identifier kPresetKind ("presetKind");
const juce::Identifier kPresetFile ("presetFile");
const juce::Identifier kPresetRef ("PresetRef");
const juce::Identifier kBypass ("bypass");
const juce::Identifier kMixLock ("mixLock");
const juce::Identifier kWetOnly ("wetOnly");
const juce::Identifier kParam ("PARAM");
const juce::Identifier kId ("id");
const juce::Identifier kValue ("value");
const juce::Identifier kLive ("Live");
const juce::Identifier kSnaps ("Snaps");

juce::String utf8 (const std::string& text)
{
    return juce::String::fromUTF8 (text.data(), static_cast<int> (text.size()));
}

bool flagOf (const juce::var& value)
{
    if (const auto n = migrations::numberOf (value))
        return *n != 0.0;
    return value.toString().trim().equalsIgnoreCase ("true");
}

float plainValueOf (const juce::RangedAudioParameter& p)
{
    return p.convertFrom0to1 (p.getValue());
}

float plainDefaultOf (const juce::RangedAudioParameter& p)
{
    return p.convertFrom0to1 (p.getDefaultValue());
}

bool isMix (const char* id)
{
    return std::strcmp (id, "mix") == 0;
}

} // namespace

Workspace::Workspace (juce::AudioProcessor& owner, juce::AudioProcessorValueTreeState& parameterState)
    : history (
        CompareHistory::Mode::PerRegister, [s = &parameterState] { return s->copyState(); },
        [s = &parameterState] (const juce::ValueTree& tree) { s->replaceState (tree.createCopy()); }, { 4, 64, 4 }),
      processor (owner), state (parameterState)
{
    history.onEvent = [this] (CompareHistory::Reason) { ++generation; };
    history.onChange = [this] { ++generation; };
    refreshEnvelope();
    startTimerHz (10);
}

Workspace::~Workspace()
{
    stopTimer();
    masterReference.clear(); // a restore still posted to the message thread now does nothing
}

void Workspace::timerCallback()
{
    history.tick();
    refreshEnvelope();
    publishWetOnly(); // the option may have changed meanwhile
}

bool Workspace::mixLockInForce() const
{
    return mixLock.load() && mixLockAllowed && mixLockAllowed();
}

bool Workspace::wetOnlyInForce() const
{
    return wetOnly.load() && wetOnlyAllowed && wetOnlyAllowed();
}

//==============================================================================
juce::ValueTree Workspace::envelopeNow() const
{
    juce::ValueTree root (kRoot);
    root.setProperty (kVersion, 1, nullptr);
    root.appendChild (history.toTree(), nullptr);
    return root;
}

void Workspace::refreshEnvelope()
{
    auto fresh = envelopeNow();
    const juce::ScopedLock sl (lock);
    if (pendingRestores == 0) // while a restore is pending, the envelope keeps the state from before it
        envelope = fresh;
}

void Workspace::save (juce::MemoryBlock& destination)
{
    if (juce::MessageManager::existsAndIsCurrentThread())
        refreshEnvelope();

    juce::ValueTree tree;
    {
        const juce::ScopedLock sl (lock);
        if (pendingRestores > 0)
        {
            destination = pendingBlob; // what was restored, byte for byte, until it has landed
            return;
        }
        tree = envelope.createCopy();
    }

    // The live parameters are always current; the stored registers are those of the last refresh.
    for (auto child : tree)
    {
        auto live = child.getChildWithName (kLive);
        if (! live.isValid())
            continue;
        live.removeAllChildren (nullptr);
        live.appendChild (state.copyState(), nullptr);
    }

    if (const auto* bypass = processor.getBypassParameter())
        tree.setProperty (kBypass, bypass->getValue() >= 0.5f, nullptr);
    tree.setProperty (kMixLock, mixLock.load(), nullptr);
    tree.setProperty (kWetOnly, wetOnly.load(), nullptr);

    if (const auto xml = tree.createXml())
        juce::AudioProcessor::copyXmlToBinary (*xml, destination);
}

void Workspace::restore (const void* data, int size)
{
    if (! statescan::isWholeState (data, size))
        return;
    const auto xml = juce::AudioProcessor::getXmlFromBinary (data, size);
    if (xml == nullptr)
        return;
    const auto tree = juce::ValueTree::fromXml (*xml);

    std::uint64_t serial = 0;
    {
        const juce::ScopedLock sl (lock);
        pendingBlob.replaceAll (data, static_cast<size_t> (size));
        ++pendingRestores;
        serial = ++newestRestore;
    }

    if (juce::MessageManager::existsAndIsCurrentThread())
        land (tree);
    else
        juce::MessageManager::callAsync (
            [weak = self, tree, serial]
            {
                if (auto* workspace = weak.get())
                    workspace->landPosted (tree, serial);
            });
}

bool Workspace::isState (const void* data, int size) const
{
    if (! statescan::isWholeState (data, size))
        return false;
    const auto xml = juce::AudioProcessor::getXmlFromBinary (data, size);
    return xml != nullptr && (xml->hasTagName (kRoot.toString()) || xml->hasTagName (state.state.getType().toString()));
}

void Workspace::landPosted (const juce::ValueTree& tree, std::uint64_t serial)
{
    bool superseded = false;
    {
        const juce::ScopedLock sl (lock);
        superseded = serial != newestRestore;
    }
    // A restore that came in after this one was posted holds the state wanted now: this one must not land
    // on top of it, whichever thread that one came from.
    if (superseded)
        finishRestore();
    else
        land (tree);
}

void Workspace::land (const juce::ValueTree& tree)
{
    auto t = checked (tree);

    const bool isRoot = t.hasType (kRoot);
    const bool isBare = t.hasType (state.state.getType());
    if (isRoot)
    {
        for (const auto& child : t)
            if (history.fromTree (child))
                break;
    }
    else if (isBare)
    {
        // The old bare form: the parameters alone. Stored registers stay; no undo step, no history left.
        history.beginSuppress();
        state.replaceState (t.createCopy());
        history.clearHistory (-1);
        history.endSuppress();
    }

    if (isRoot || isBare)
    {
        if (auto* bypass = processor.getBypassParameter())
        {
            const bool wanted = isRoot && flagOf (t[kBypass]);
            if ((bypass->getValue() >= 0.5f) != wanted)
                bypass->setValueNotifyingHost (wanted ? 1.0f : 0.0f);
        }
        mixLock.store (isRoot && flagOf (t[kMixLock]));
        wetOnly.store (isRoot && flagOf (t[kWetOnly]));
        publishWetOnly();
    }

    finishRestore();
}

void Workspace::finishRestore()
{
    auto fresh = envelopeNow();
    {
        const juce::ScopedLock sl (lock);
        pendingRestores = std::max (0, pendingRestores - 1);
        if (pendingRestores == 0)
            envelope = fresh;
    }
    ++generation;
}

// A deep copy of a restored tree, migrated, with every parameter tree it holds fit to apply: a tree of another
// type in place of a parameter state is dropped, values that are not finite numbers take their defaults, and
// the rest are limited to their parameters' ranges.
juce::ValueTree Workspace::checked (const juce::ValueTree& tree) const
{
    auto t = tree.createCopy();
    migrations::givePerModeItsMode (t, 0);
    migrations::dropRetired (t);

    const auto type = state.state.getType();
    auto check = [this, &type] (juce::ValueTree holder)
    {
        if (holder.getNumChildren() == 0)
            return;
        auto parameterTree = holder.getChild (0);
        if (parameterTree.hasType (type))
            checkValues (parameterTree);
        else
            holder.removeAllChildren (nullptr); // an empty "Live" is refused; an empty register stays empty
    };

    if (t.hasType (kRoot))
    {
        for (const auto& workspace : t)
        {
            check (workspace.getChildWithName (kLive));
            for (const auto& snap : workspace.getChildWithName (kSnaps))
                check (snap);
        }
    }
    else if (t.hasType (type))
    {
        checkValues (t);
    }
    return t;
}

void Workspace::checkValues (juce::ValueTree& parameterTree) const
{
    // States saved by earlier versions may name a user preset as it was typed ("AC/DC Room"): it is known by the
    // name the list shows for its file ("ACDC Room"), so that the menu, Revert and Delete find it.
    if (parameterTree[kPresetKind].toString() == "user")
        for (const auto& id : { kPreset, kPresetFile })
            if (parameterTree.hasProperty (id))
                parameterTree.setProperty (id, presetfiles::listedName (parameterTree[id].toString()), nullptr);

    // The parameter state takes a value from every child whose "id" names a parameter, whatever its type, the
    // last one winning; a parameter without a child keeps its value from before, yet would be saved without
    // one. So each parameter keeps exactly one "PARAM" child here (the last), with its default where the value
    // is missing or not a finite number, else with the value limited to its range as the parameter takes it.
    std::set<const juce::RangedAudioParameter*> seen;
    migrations::removeChildrenIf (
        parameterTree,
        [this, &seen] (juce::ValueTree& child)
        {
            if (child.hasType (kPresetRef))
                for (int k = child.getNumProperties(); --k >= 0;)
                    if (const auto name = child.getPropertyName (k); ! migrations::numberOf (child[name]))
                        child.removeProperty (name, nullptr);

            const auto* p = state.getParameter (child[kId].toString());
            if (p == nullptr)
                return false;
            if (! child.hasType (kParam) || ! seen.insert (p).second)
                return true;
            const auto& range = p->getNormalisableRange();
            const auto value = migrations::numberOf (child[kValue]);
            child.setProperty (kValue,
                               value ? p->convertFrom0to1 (p->convertTo0to1 (
                                   static_cast<float> (juce::jlimit<double> (range.start, range.end, *value))))
                                     : plainDefaultOf (*p),
                               nullptr);
            return false;
        });

    for (const auto* parameter : processor.getParameters())
    {
        const auto* p = dynamic_cast<const juce::RangedAudioParameter*> (parameter);
        if (p != nullptr && state.getParameter (p->paramID) == p && seen.count (p) == 0) // bypass is not in the state
            parameterTree.appendChild (
                juce::ValueTree (kParam, { { kId, p->paramID }, { kValue, plainDefaultOf (*p) } }), nullptr);
    }
}

//==============================================================================
juce::String Workspace::currentPreset() const
{
    return state.state.getProperty (kPreset, "Default").toString();
}

Workspace::Identity Workspace::currentIdentity() const
{
    Identity identity;
    identity.name = currentPreset();

    const auto kind = state.state[kPresetKind].toString();
    if (kind == "factory")
    {
        const auto file = state.state[kPresetFile].toString().toStdString();
        const auto& list = preset::factory();
        for (size_t i = 0; i < list.size(); ++i)
        {
            if (list[i].path == file)
            {
                identity.kind = 2;
                identity.factoryIndex = static_cast<std::int32_t> (i);
                break;
            }
        }
    }
    else if (kind == "user")
    {
        identity.kind = 3;
    }
    else if (kind == "default" || (kind.isEmpty() && identity.name == "Default"))
    {
        identity.kind = 1;
    }
    return identity;
}

bool Workspace::presetModified() const
{
    const auto identity = currentIdentity();
    if (identity.kind == 0)
        return false;

    const auto ref = state.state.getChildWithName (kPresetRef);
    const bool keepMix = mixLockInForce();
    preset::Values reference;
    preset::Values live;
    for (int i = 0; i < preset::kKeyCount; ++i)
    {
        const auto& key = preset::kKeys[i];
        const auto* p = state.getParameter (key.id);
        if (p == nullptr || preset::isRetired (key) || (keepMix && isMix (key.id)))
            continue;

        auto& slot = reference.values[static_cast<size_t> (i)];
        live.values[static_cast<size_t> (i)] = plainValueOf (*p);
        if (identity.kind == 1)
            slot = plainDefaultOf (*p);
        else if (ref.hasProperty (key.id))
            slot = migrations::numberOf (ref[key.id]);
    }
    return preset::differs (reference, live);
}

juce::ValueTree Workspace::defaultsTree() const
{
    auto tree = state.copyState();
    const bool keepMix = mixLockInForce();
    for (auto child : tree)
    {
        const auto id = child[kId].toString();
        if (const auto* p = state.getParameter (id); p != nullptr && ! (keepMix && id == "mix"))
            child.setProperty (kValue, plainDefaultOf (*p), nullptr);
    }
    return tree;
}

void Workspace::applyLoad (const preset::Values& values, juce::ValueTree& tree) const
{
    const bool keepMix = mixLockInForce();
    for (int i = 0; i < preset::kKeyCount; ++i)
    {
        const auto& key = preset::kKeys[i];
        const auto& value = values.values[static_cast<size_t> (i)];
        if (! value || preset::isRetired (key) || (keepMix && isMix (key.id)))
            continue;
        auto child = tree.getChildWithProperty (kId, juce::String (key.id));
        if (child.isValid())
            child.setProperty (kValue, *value, nullptr);
    }
}

juce::ValueTree Workspace::named (juce::ValueTree tree, const juce::String& name, const char* kind,
                                  const juce::String& file, const preset::Values* values) const
{
    tree.setProperty (kPreset, name, nullptr);
    tree.setProperty (kPresetKind, juce::String (kind), nullptr);
    if (file.isNotEmpty())
        tree.setProperty (kPresetFile, file, nullptr);
    else
        tree.removeProperty (kPresetFile, nullptr);

    tree.removeChild (tree.getChildWithName (kPresetRef), nullptr);
    if (values != nullptr)
    {
        juce::ValueTree ref (kPresetRef);
        for (int i = 0; i < preset::kKeyCount; ++i)
        {
            const auto& key = preset::kKeys[i];
            const auto& value = values->values[static_cast<size_t> (i)];
            if (value && ! preset::isRetired (key))
                ref.setProperty (key.id, *value, nullptr);
        }
        tree.appendChild (ref, nullptr);
    }
    return tree;
}

void Workspace::resetToDefault()
{
    history.applyEdit (history.active, named (defaultsTree(), "Default", "default", {}, nullptr),
                       CompareHistory::Reason::Edit, "Default");
    ++generation;
}

void Workspace::loadFactory (int index)
{
    if (index < 0 || index >= numFactory())
        return;

    const auto& entry = preset::factory()[static_cast<size_t> (index)];
    const auto name = utf8 (entry.values.name);
    auto tree = state.copyState();
    applyLoad (entry.values, tree);
    history.applyEdit (history.active, named (tree, name, "factory", utf8 (entry.path), &entry.values),
                       CompareHistory::Reason::Edit, "Load " + name);
    ++generation;
}

bool Workspace::loadUser (const juce::String& name)
{
    lastError.clear();

    const auto file = presetfiles::fileFor (userFolder(), name);
    juce::FileInputStream in (file);
    if (! file.existsAsFile() || ! in.openedOk())
    {
        lastError = "cannot open the file";
        return false;
    }

    juce::MemoryBlock bytes;
    in.readIntoMemoryBlock (bytes, presetfiles::kReadLimit);
    auto read = preset::read (std::string_view (static_cast<const char*> (bytes.getData()), bytes.getSize()),
                              preset::Kind::User);
    if (const auto* failure = std::get_if<preset::Failure> (&read))
    {
        lastError = utf8 (failure->describe());
        return false;
    }

    auto& values = std::get<preset::Values> (read);
    preset::resolveLegacy (values, params::modeIndexOf (state.getRawParameterValue ("mode")->load()));
    auto tree = state.copyState();
    applyLoad (values, tree);
    const auto known = presetfiles::listedName (name); // the name the list shows for this file
    history.applyEdit (history.active, named (tree, known, "user", known, &values), CompareHistory::Reason::Edit,
                       "Load " + known);
    ++generation;
    return true;
}

bool Workspace::saveUser (const juce::String& name)
{
    const auto n = presetfiles::savedName (name);
    if (n.isEmpty())
        return false;

    preset::Values values;
    values.name = n.toStdString();
    for (int i = 0; i < preset::kKeyCount; ++i)
        if (const auto* p = state.getParameter (preset::kKeys[i].id))
            values.values[static_cast<size_t> (i)] = plainValueOf (*p); // the mix too, whatever the mix lock

    const auto text = preset::write (values);
    const auto file = presetfiles::fileFor (userFolder(), n);
    if (text.empty() || file == juce::File())
        return false;

    // Written beside the file, then renamed over it in one step: a failed write never costs the preset it replaces.
    const juce::File written (file.getFullPathName() + presetfiles::kSavingSuffix); // not getSiblingFile: it reads "~"
    if (! presetfiles::writeWhole (written, text)
        || std::rename (written.getFullPathName().toRawUTF8(), file.getFullPathName().toRawUTF8()) != 0)
    {
        written.deleteFile();
        return false;
    }

    history.applyEdit (history.active, named (state.copyState(), n, "user", n, &values), CompareHistory::Reason::Edit,
                       "Save as " + n);
    ++generation;
    return true;
}

bool Workspace::replacesAnother (const juce::String& name) const
{
    const auto n = presetfiles::savedName (name);
    const auto identity = currentIdentity();
    return n.isNotEmpty() && presetfiles::fileFor (userFolder(), n).exists()
           && ! (identity.kind == 3 && identity.name == n);
}

bool Workspace::removeUser (const juce::String& name)
{
    // Only the file the list shows under this very name: "A:B" must not take the file of "AB".
    const auto file = presetfiles::fileFor (userFolder(), name);
    const bool removed = file.existsAsFile() && file.getFileNameWithoutExtension() == name && file.deleteFile();
    if (removed)
    {
        // Wherever the deleted preset is the loaded one, the state stays as it is but counts as edited from the
        // default state from now on, so that its name never shows again as a preset to revert to.
        const auto forget = [this, &name] (juce::ValueTree& tree)
        {
            const bool loaded = tree[kPresetKind].toString() == "user" && tree[kPreset].toString() == name;
            if (loaded)
                named (tree, "Default", "default", {}, nullptr);
            return loaded;
        };
        if (auto live = state.copyState(); forget (live))
            state.replaceState (live); // under the parameter state's lock, as every whole-state change
        history.forEachState (forget);
    }
    ++generation;
    return removed;
}

bool Workspace::revertPreset()
{
    const auto identity = currentIdentity();
    switch (identity.kind)
    {
        case 3:
            return loadUser (state.state.getProperty (kPresetFile, identity.name).toString());
        case 2:
            loadFactory (identity.factoryIndex);
            return true;
        case 1:
            resetToDefault();
            return true;
        default:
            return false;
    }
}

juce::File Workspace::userFolder() const
{
    auto folder = paths::presetsFolder();
    if (! folder.isDirectory())
        folder.createDirectory();
    return folder;
}

juce::StringArray Workspace::userNames() const
{
    juce::StringArray names;
    for (const auto& file :
         userFolder().findChildFiles (juce::File::findFiles, false, juce::String ("*") + presetfiles::kExtension))
        names.add (file.getFileNameWithoutExtension());
    names.sortNatural();
    return names;
}

int Workspace::numFactory()
{
    return static_cast<int> (preset::factory().size());
}

juce::String Workspace::factoryName (int index)
{
    if (index < 0 || index >= numFactory())
        return {};
    return utf8 (preset::factory()[static_cast<size_t> (index)].values.name);
}

int Workspace::factoryFolderOf (int index)
{
    if (index < 0 || index >= numFactory())
        return -1;
    return static_cast<int> (preset::factory()[static_cast<size_t> (index)].folder);
}

juce::StringArray Workspace::factoryFolders()
{
    juce::StringArray names;
    for (const auto& folder : preset::factoryFolders())
        names.add (utf8 (folder));
    return names;
}

//==============================================================================
void Workspace::setMixLocked (bool on)
{
    if (mixLock.exchange (on) != on)
        ++generation;
}

void Workspace::setWetOnly (bool on)
{
    if (wetOnly.exchange (on) != on)
        ++generation;
    publishWetOnly();
}

void Workspace::publishWetOnly()
{
    wetOnlyPublished.store (wetOnlyInForce());
}
} // namespace reverb

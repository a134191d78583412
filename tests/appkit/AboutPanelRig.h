#pragma once

#include "appkit/AboutPanel.h"
#include "appkit/Brand.h"
#include "tests/appkit/UpdateRig.h"
#include "tests/support/SettingsOnDisk.h"

#include <memory>

namespace vendrel::appkit::test
{
const juce::String kProductPage = kRoot + "/vendrel/reverb?utm_source=reverb&utm_medium=plugin";

/** The card of the reverb product; the kit's tests stay below the product's own library. */
inline const ProductCard kReverbCard{ "Pelloway", "Reverb", "reverb", VENDREL_MAKER_SITE "/vendrel/reverb",
                                      "reverb",   "reverb", "",       juce::Colour (0xff9778ff) };

/** The badge configuration the reverb's editor fills in, with one build's commit and stamp. */
inline VersionBadge::Config reverbConfig()
{
    VersionBadge::Config config;
    config.card = kReverbCard;
    config.productPage = kProductPage;
    config.edition = "Freeware";
    config.commit = "1ba3b18";
    config.buildStamp = 20261206135441;
    config.dependencies = { { "vendrel-core", "f224b04", "", "", "local" } };
    return config;
}

/** A badge over a site-mode checker with scripted answers and a settings file, and the panel it opens. */
struct PanelRig
{
    explicit PanelRig (VersionBadge::Config config = reverbConfig(), const juce::String& version = "v0.1.4",
                       const juce::String& lastSeen = {}, bool withSettingsFile = true)
        : settings (lastSeen), checker (wire (version, withSettingsFile)),
          badge (std::make_unique<VersionBadge> (checker, std::move (config), "Standalone"))
    {
    }

    VersionBadge::Panel& open()
    {
        panel = std::make_unique<VersionBadge::Panel> (*badge, badge->config, "Standalone", brand::wordmarkTypeface());
        return *panel;
    }

    testing_support::SettingsOnDisk settings;
    ScriptedExchange exchange;
    UpdateChecker checker;
    std::unique_ptr<VersionBadge> badge;
    std::unique_ptr<VersionBadge::Panel> panel;

private:
    UpdateChecker::Config wire (const juce::String& version, bool withSettingsFile)
    {
        auto config = exchange.wire (updateConfigFor (kReverbCard, version));
        return withSettingsFile ? settings.wire (config) : config;
    }
};
} // namespace vendrel::appkit::test

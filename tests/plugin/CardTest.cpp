#include "plugin/Card.h"

#include "appkit/UpdateChecker.h"

#include <gtest/gtest.h>

namespace reverb::card
{
TEST (Card, NamesTheProductAndAsksTheMakerSiteForIt)
{
    EXPECT_EQ (kCard.fullName(), "Pelloway Reverb");
    EXPECT_EQ (std::string (kCard.page), std::string (vendrel::appkit::kMakerSite) + "/vendrel/reverb");

    // The release check goes to the maker site in site mode: its root must pass the host test.
    const vendrel::appkit::UpdateChecker checker (vendrel::appkit::updateConfigFor (kCard, "v0.1.4"));
    EXPECT_EQ (checker.config.siteProduct, "reverb");
    EXPECT_EQ (checker.config.productToken, "reverb");
    EXPECT_EQ (checker.config.sitePage, juce::String (kCard.page.data(), kCard.page.size()));
    EXPECT_EQ (checker.sourceHost(), "pelloway.example");
}
} // namespace reverb::card

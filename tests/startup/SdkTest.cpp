/*
 * Checks when the SDK counts as initialised, on a clock the test sets by hand, and which
 * application keys are accepted. SDK state is process-wide, so the fixture resets it around each
 * test, while the key test has no fixture and resets it itself. The chosen key is separate state
 * that VeltoApp holds until init hands it to the SDK.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sdk/Sdk.h"
#include "services/VeltoApp.h"

namespace {

class SdkTest : public ::testing::Test {
protected:
    void SetUp() override { sdk::Reset(); }
    void TearDown() override { sdk::Reset(); }
};

TEST_F(SdkTest, InitialisesOnceItsDelayHasPassedAndStaysInitialised) {
    // Not 0, to show that the delay is added to the clock's reading: 10 + 0.5 is ready at 10.5.
    double now = 10;
    sdk::HostSettings host;
    host.InitDelaySeconds = 0.5;
    host.Clock = [&] { return now; };
    sdk::Configure(host);

    EXPECT_FALSE(sdk::IsInitialized());  // not started
    ASSERT_TRUE(sdk::Start({"abcdefg"}));
    EXPECT_EQ(sdk::ApplicationKey(), "abcdefg");
    // The last entry sets the clock back below the start: once reached, the state is held and not
    // worked out again from the time.
    const std::vector<std::pair<double, bool>> timeline = {
        {10.0, false}, {10.49, false}, {10.5, true}, {11.0, true}, {0.0, true}};
    for (auto [t, initialised] : timeline) {
        now = t;
        EXPECT_EQ(sdk::IsInitialized(), initialised) << "at " << t;
    }
    EXPECT_TRUE(sdk::GetGameConfig().RemoteConfigData.empty());
    EXPECT_TRUE(sdk::GetGameConfig().OrderOfLevels.empty());
}

TEST_F(SdkTest, WithoutAnApplicationKeyItNeverStarts) {
    sdk::HostSettings host;
    // No delay, so only the refused key can keep it from being initialised.
    host.InitDelaySeconds = 0;
    sdk::Configure(host);
    std::string error;
    EXPECT_FALSE(sdk::Start({""}, &error));
    EXPECT_NE(error.find("application key"), std::string::npos);
    EXPECT_FALSE(sdk::IsStarted());
    EXPECT_FALSE(sdk::IsInitialized());
}

TEST(VeltoAppTest, ApplicationKeyIsSevenLowerCaseLetters) {
    const std::string builtIn = VeltoApp::DEFAULT_APPLICATION_KEY;
    EXPECT_EQ(builtIn.size(), 7u);
    for (char ch : builtIn) EXPECT_TRUE(ch >= 'a' && ch <= 'z') << builtIn;

    struct Case {
        const char* key;
        bool accepted;
    };
    // The é takes two bytes in UTF-8, so that key is seven bytes long and only the letter check
    // refuses it.
    const std::vector<Case> cases = {
        {"abcdefg", true}, {"", false},         {"abcdef", false},  {"abcdefgh", false},
        {"Abcdefg", false}, {"abc1efg", false}, {"abc efg", false}, {"abcdéf", false},
    };
    for (const Case& c : cases) {
        std::string error;
        const std::string before = VeltoApp::ApplicationKey();
        EXPECT_EQ(VeltoApp::SetApplicationKey(c.key, error), c.accepted) << c.key;
        if (c.accepted) {
            EXPECT_EQ(VeltoApp::ApplicationKey(), c.key);
        } else {
            EXPECT_EQ(VeltoApp::ApplicationKey(), before) << c.key;
            EXPECT_NE(error.find(c.key), std::string::npos) << error;
        }
    }
    std::string error;
    // The accepted case has left abcdefg in place; init below must find the built-in key again.
    ASSERT_TRUE(VeltoApp::SetApplicationKey(builtIn, error));

    sdk::Reset();
    VeltoApp::init();
    EXPECT_TRUE(sdk::IsStarted());
    EXPECT_EQ(sdk::ApplicationKey(), builtIn);
    sdk::Reset();
}

}  // namespace

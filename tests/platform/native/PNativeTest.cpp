/*
 * Checks the static PNative calls before and after Init, which creates one bridge and one scene
 * node however often it runs.
 */
#include "platform/native/PNative.h"

#include <gtest/gtest.h>

#include "platform/native/PNativeEditor.h"
#include "support/EngineFixture.h"

namespace {

using platform::PNative;

class PNativeTest : public testsupport::EngineFixture {
protected:
    // The bridge is static and outlives a test, so it is reset on both sides.
    PNativeTest() { PNative::ResetForTests(); }
    ~PNativeTest() override { PNative::ResetForTests(); }
};

TEST_F(PNativeTest, CallsBeforeInitAreSafe) {
    PNative::ShakeSoft();
    PNative::ShakeRigid();
    // The optional tells a callback that got an empty answer from one that never ran.
    std::optional<std::string> id;
    PNative::GetIDFA([&](const std::string& answer) { id = answer; });
    EXPECT_EQ(id, "");
    PNative::GetIDFA(nullptr);
    EXPECT_EQ(scene().Find("PNative"), nullptr);
}

TEST_F(PNativeTest, InitOnceMakesOneDesktopBridgeAndOneNode) {
    PNative::Init();
    platform::IPNative* first = PNative::native();
    PNative::Init();
    EXPECT_EQ(PNative::native(), first);
    int nodes = 0;
    for (int i = 0; i < scene().rootCount(); ++i)
        nodes += scene().GetRoot(i)->name == "PNative";
    EXPECT_EQ(nodes, 1);
    std::string id;
    PNative::GetIDFA([&](const std::string& answer) { id = answer; });
    EXPECT_EQ(id, "0000");
    PNative::GetIDFA(nullptr);
    PNative::ShakeSoft();
    PNative::ShakeRigid();
    // One pulse for each of the two shakes after Init; those made before it do not count.
    EXPECT_EQ(static_cast<platform::PNativeEditor*>(first)->pulses(), 2);
}

}  // namespace

#include "framework/res/MultiLanguage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/Resources.h"
#include "engine/res/Template.h"
#include "engine/ui/Text.h"
#include "framework/res/MultiLanguageUtil.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

using engine::Node;
using quorin::MultiLanguage;
using quorin::MultiLanguageUtil;

namespace {

class MultiLanguageTest : public testsupport::EngineFixture {
protected:
    MultiLanguageTest() : _savedRoot(engine::Resources::Root()) {
        quorin::RegisterResComponents();
        std::filesystem::create_directories(dir.path() / "Language");
        std::ofstream(dir.path() / "Language" / "Test.txt", std::ios::binary)
            << "1\x02Hello\\nthere\r\n2\x02Two\r\n";
        engine::Resources::SetRoot(dir.path());
        MultiLanguageUtil::InitLanguage("Test");
    }
    ~MultiLanguageTest() override {
        MultiLanguageUtil::Clear();
        engine::Resources::SetRoot(_savedRoot);
    }
    // A live label built from a template with the given MultiLanguage key.
    Node* Label(int key, bool withText = true) {
        std::string components = withText ? R"({"type": "Text", "text": "designed"}, )" : "";
        auto tpl =
            engine::Template::Parse(R"({"name": "label", "components": [)" + components +
                                        R"({"type": "MultiLanguage", "key": )" + std::to_string(key) + "}]}",
                                    "label.json");
        return engine::Resources::Instantiate(*tpl);
    }
    static std::string TextOf(Node* n) { return std::string(n->GetComponent<engine::Text>()->text); }

    testsupport::TempDir dir;

private:
    std::filesystem::path _savedRoot;
};

TEST_F(MultiLanguageTest, SetsTheTextOnCreationThenRemovesItself) {
    Node* label = Label(1);
    // No frame has run yet: the text is in place as soon as the template is instantiated.
    EXPECT_EQ(TextOf(label), "Hello\nthere");
    ASSERT_NE(label->GetComponent<MultiLanguage>(), nullptr);
    Frame();  // starts, and goes at the end of the frame
    Frame();
    EXPECT_EQ(label->GetComponent<MultiLanguage>(), nullptr);
    EXPECT_EQ(TextOf(label), "Hello\nthere");
}

TEST_F(MultiLanguageTest, NoKeyUnknownKeyOrNoTextLeavesTheDesign) {
    EXPECT_EQ(TextOf(Label(0)), "designed");
    EXPECT_EQ(TextOf(Label(-2)), "designed");
    EXPECT_EQ(TextOf(Label(99)), "designed");
    EXPECT_FALSE(log.Contains("Key not exits"));  // an unknown key is not looked up
    // A valid key on a node without a Text: creation must get through without one.
    Node* bare = Label(1, false);
    EXPECT_NE(bare->GetComponent<MultiLanguage>(), nullptr);
}

TEST_F(MultiLanguageTest, TextIsSetOnFirstActivationNotBefore) {
    Node* parent = Node::Create("parent");
    // The parent is inactive before the label is added, which holds the lookup back. That leaves
    // time to set the key after AddComponent.
    parent->SetActive(false);
    Node* label = Node::Create("label", parent);
    label->AddComponent<engine::Text>()->text = "designed";
    label->AddComponent<MultiLanguage>()->key = 2;
    EXPECT_EQ(TextOf(label), "designed");
    parent->SetActive(true);
    EXPECT_EQ(TextOf(label), "Two");
}

TEST_F(MultiLanguageTest, KeyPropertyMustBeA32BitInteger) {
    MultiLanguage m;
    EXPECT_THROW(m.Load(nlohmann::json{{"key", "1"}}), std::invalid_argument);
    // 4294967296 is 2 to the 32nd; cut down to 32 bits it would become 0 and pass for a label
    // without a key.
    EXPECT_THROW(m.Load(nlohmann::json{{"key", 4294967296LL}}), std::invalid_argument);
    m.Load(nlohmann::json{{"key", 7}});
    EXPECT_EQ(m.key, 7);
    nlohmann::json saved;
    m.Save(saved);
    EXPECT_EQ(saved["key"], 7);
}

}  // namespace

#include "shell/ToastMgr.h"

#include <gtest/gtest.h>

#include "engine/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/pool/NodePoolRoot.h"
#include "shell/ShellFixture.h"
#include "shell/ToastItem.h"

namespace shelltest {
namespace {

using torqly::ToastItem;
using torqly::ToastMgr;

class ToastMgrTest : public ShellFixture {};

TEST_F(ToastMgrTest, SeveralToastsRiseFadeAndReturnToThePoolEachOnItsOwn) {
    ToastItem* first = ToastMgr::Show("AD is not ready!", 0.7f);
    ASSERT_NE(first, nullptr);
    const engine::Vector2 start = first->templatePosition();
    EXPECT_FLOAT_EQ(start.y, -330);
    Advance(0.3);
    ToastItem* second = ToastMgr::Show("Not more box", 0.7f);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    for (ToastItem* t : {first, second}) {
        EXPECT_EQ(t->node()->parent(), ToastMgr::existing()->node());
        EXPECT_TRUE(t->node()->activeInHierarchy());
    }
    EXPECT_EQ(second->node()->anchoredPosition, start);
    EXPECT_EQ(second->mText->text, "Not more box");
    EXPECT_EQ(second->mTextShow->text, "Not more box");

    Advance(0.7);  // first: 1.0 s, hiding for 0.3 s; second: 0.7 s, just starting to hide
    EXPECT_GT(first->node()->anchoredPosition.y, start.y + 50);
    EXPECT_LT(first->mText->color.a, 0.6f);
    EXPECT_LT(second->node()->anchoredPosition.y, first->node()->anchoredPosition.y);
    EXPECT_GT(second->mText->color.a, first->mText->color.a);

    Advance(0.35);  // first: back in the pool; second: still on its way
    EXPECT_TRUE(first->isRecycled);
    EXPECT_FALSE(first->node()->activeSelf());
    EXPECT_EQ(first->node()->parent(), quorin::NodePoolRoot::existing()->node());
    EXPECT_FALSE(second->isRecycled);
    EXPECT_TRUE(second->node()->activeInHierarchy());

    Advance(0.3);
    EXPECT_TRUE(second->isRecycled);

    // The next toast reuses a parked one, looking as the template does.
    ToastItem* third = ToastMgr::Show("No more holes can be added!", 0.7f);
    EXPECT_TRUE(third == first || third == second);
    EXPECT_EQ(third->node()->anchoredPosition, start);
    EXPECT_FLOAT_EQ(third->mText->color.a, 1);
    EXPECT_GT(third->bg->color.a, 0.9f);
    EXPECT_EQ(third->mText->text, "No more holes can be added!");
    Advance(0.5);
    EXPECT_FALSE(third->isHiding());  // the old showing's timers do not reach the new one
}

}  // namespace
}  // namespace shelltest

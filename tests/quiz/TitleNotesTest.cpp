/*
 * Taps title page buttons at their place on the screen and compares the popup's text with the note
 * expected for each.
 */
#include "quiz/PlayFixture.h"

#include "core/Page_FrontPage.h"
#include "core/Page_Popup.h"

#include "engine/platform/LinkOpener.h"
#include "engine/scene/Node.h"
#include "engine/ui/UiRoot.h"

#include <string>

using namespace game;

namespace {

// The title page's buttons whose outcome happens outside the game: each tap leaves a note.
class TitleNotes : public play::PlayFixture {
protected:
    // Waits until the page accepts input, then taps where the node is drawn, so the tap takes the
    // same route as a finger's. A failed assertion here leaves this method only, and the calling
    // test runs on.
    void Tap(std::string_view path)
    {
        Page_FrontPage& title = *Page_FrontPage::instance;
        ASSERT_TRUE(RunUntil([&] { return title.acceptInput; }));
        const engine::Node* node = title.GetNode().Find(path);
        ASSERT_NE(node, nullptr) << path;
        ASSERT_TRUE(node->Object().ActiveInHierarchy()) << path;
        TapAt(engine::UiRoot::Main()->WorldToScreen(node->Position()));
    }

    // A closed popup reads as an empty string, whatever text is still stored, so an old note can't
    // pass for a new one.
    static std::string NoteShown()
    {
        return Page_Popup::IsPopupClosed() ? std::string() : Page_Popup::currentPopupText;
    }
};

} // namespace

TEST_F(TitleNotes, LogInAndTheLinksSayWhatBecameOfTheTap)
{
    // Recording starts before the tap so that the link it opens is counted.
    engine::LinkOpener::Record();
    Tap("ANIM/BTN_PRIVACY");
    EXPECT_EQ(engine::LinkOpener::Recorded().size(), 1u);
    EXPECT_EQ(NoteShown(), "note_link_opening");
    // The first note has to be gone before the login is tapped, or it could still be up when the
    // next one is read.
    EXPECT_TRUE(RunUntil([] { return Page_Popup::IsPopupClosed(); }, 400)) << "the note closes by itself";

    const engine::Node* login = Page_FrontPage::instance->GetNode().Find("ANIM/SOCIAL_LOGIN/FRAME/BTN_LOGIN");
    ASSERT_NE(login, nullptr);
    if (!login->Object().ActiveInHierarchy())
        GTEST_SKIP() << "the scene does not offer the login";
    Tap("ANIM/SOCIAL_LOGIN/FRAME/BTN_LOGIN");
    EXPECT_EQ(NoteShown(), "note_login_unavailable");
}

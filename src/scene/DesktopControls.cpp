#include "scene/DesktopControls.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/ui/Ui.h"
#include "session/game/GameManager.h"
#include "session/presentation/MenuActions.h"
#include "session/presentation/UIManager.h"

namespace vt {
namespace {

bool Shown(const Ref<GameObject>& panel) { return panel && panel->activeInHierarchy(); }

Button* ButtonNamed(const char* name) {
    GameObject* go = GameObject::Find(name);
    return go ? go->GetComponent<Button>() : nullptr;
}

UIManager* Ui() { return FindObjectOfType<UIManager>(); }

}  // namespace

// From START (the 0.1 s before the run flag too) until the fall, unless paused: the HUD's
// only button is PAUSE, which Escape, P and Start reach, so the focus never goes there.
bool DesktopControls::InRun() const {
    UIManager* ui = Ui();
    return ui && Shown(ui->InGameMenu) && !Shown(ui->PauseMenu);
}

bool DesktopControls::Paused() const {
    UIManager* ui = Ui();
    return ui && Shown(ui->PauseMenu);
}

// Where a key's touch lands: where the pointer is, unless a button or panel is there.
Vector2 DesktopControls::FingerPoint() const {
    const Vector2 at = Input::mousePosition();
    if (!EventSystem::RaycastScreen(at)) return at;
    return Canvas::ReferenceToScreen(Canvas::FrameSize() * Vector2(0.5f, 0.68f));
}

void DesktopControls::OnApplicationPause(bool paused) {
    // Coming back to the window does not resume the game. InRun is already false under the pause
    // menu, so a paused run is not paused twice.
    if (!paused || !InRun()) return;
    if (auto* game = FindObjectOfType<GameManager>()) game->Pause();
}

void DesktopControls::Back(bool pauses) {
    UIManager* ui = Ui();
    auto* game = FindObjectOfType<GameManager>();
    if (!ui || !game) return;
    auto* actions = FindObjectOfType<MenuActions>();
    if (actions && actions->Back()) return;  // a screen over the menus closes first
    if (Shown(ui->PauseMenu)) {
        game->UnPause();
    } else if (InRun()) {
        if (pauses) game->Pause();
    } else if (Button* close = ButtonNamed("ShopCloseButton");
               close && EventSystem::IsReachable(*close)) {
        if (close->onClick) close->onClick();
    } else if (Shown(ui->MainMenu) && actions) {
        actions->AskToQuit();  // nothing where the game cannot quit (a page)
    }
}

// The open panel always has a focused button, its main one until the arrows move it.
void DesktopControls::Panels() {
    if (!EventSystem::focused()) {
        for (const char* name :
             {"QuitNoButton", "CreditsBackButton", "HelpBackButton", "SettingsBackButton",
              "ResumeButton", "RetryButton", "ShopCloseButton", "StartButton"})
            if (Button* b = ButtonNamed(name); b && EventSystem::IsReachable(*b)) {
                EventSystem::SetFocus(b);
                break;
            }
        if (!EventSystem::focused()) EventSystem::MoveFocus({0, 1});
    }
    const Vector2 directions[] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
    const Control keys[] = {Control::Up, Control::Down, Control::Left, Control::Right};
    for (int i = 0; i < 4; ++i)
        if (Input::GetControlDown(keys[i])) EventSystem::MoveFocus(directions[i]);
    UIManager* ui = Ui();
    const bool retry = ui && Shown(ui->RetryMenu);
    retryShownFor_ = retry ? retryShownFor_ + Time::unscaledDeltaTime : 0;
    const bool fingerClicks = !retry || retryShownFor_ >= kRetryGrace;
    if (Input::GetControlDown(Control::Activate) ||
        (fingerClicks && Input::GetControlDown(Control::Finger)))
        EventSystem::ActivateFocused();
}

// Across a pause the finger rests as a touch on the paused screen would: nothing is released
// into the paused world. At resume the finger is what the finger keys hold then: one held
// (all through the pause, or the press that clicked RESUME) holds it, so its release jumps;
// with none held the finger is let go, inside the 0.1 s after resuming in which the rider
// ignores a release, so it does not jump, as a touch lifted on the paused screen does not.
void DesktopControls::Update() {
    if (Input::GetControlDown(Control::Back) || Input::GetControlDown(Control::Cancel)) {
        Back(Input::GetControlDown(Control::Back));
        return;
    }
    if (InRun() && fingerDown_ && Input::GetControlLost(Control::Finger))
        if (auto* game = FindObjectOfType<GameManager>()) game->Pause();
    if (!InRun()) {
        if (Paused()) {
            resuming_ = true;
        } else {
            // A run that ended under a held key lets its finger go.
            if (fingerDown_) Input::QueueSyntheticRelease(fingerAt_);
            fingerDown_ = resuming_ = false;
        }
        Panels();
        return;
    }
    EventSystem::SetFocus(nullptr);
    const bool held = Input::GetControl(Control::Finger);
    if ((Input::GetControlDown(Control::Finger) || (resuming_ && held)) && !fingerDown_) {
        fingerAt_ = FingerPoint();
        Input::QueueSyntheticPress(fingerAt_);
        fingerDown_ = true;
    }
    if (!held && fingerDown_) {
        Input::QueueSyntheticRelease(fingerAt_);
        fingerDown_ = false;
    }
    resuming_ = false;
    if (const float steer = Input::steer(); steer != 0)
        Input::QueueDrag(steer * kDragWidthsPerSecond * float(Screen::width) *
                         Time::unscaledDeltaTime);
}

}  // namespace vt

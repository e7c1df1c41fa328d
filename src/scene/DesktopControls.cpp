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

bool DesktopControls::InRun() const {
    UIManager* ui = Ui();
    return GameManager::IsStart && ui && Shown(ui->InGameMenu) && !Shown(ui->PauseMenu);
}

// Where a key's touch lands: where the pointer is, unless a button or panel is there.
Vector2 DesktopControls::FingerPoint() const {
    const Vector2 at = Input::mousePosition();
    if (!EventSystem::RaycastScreen(at)) return at;
    return Canvas::ReferenceToScreen(
        {Canvas::kReferenceWidth * 0.5f, Canvas::kReferenceHeight * 0.68f});
}

void DesktopControls::OnApplicationPause(bool paused) {
    if (!paused || !InRun()) return;
    if (auto* game = FindObjectOfType<GameManager>()) game->Pause();
}

void DesktopControls::Back() {
    UIManager* ui = Ui();
    auto* game = FindObjectOfType<GameManager>();
    if (!ui || !game) return;
    auto* actions = FindObjectOfType<MenuActions>();
    if (actions && actions->Back()) return;  // a screen over the menus closes first
    if (Shown(ui->PauseMenu)) {
        game->UnPause();
    } else if (InRun()) {
        game->Pause();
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
    if (Input::GetControlDown(Control::Activate) || Input::GetControlDown(Control::Finger))
        EventSystem::ActivateFocused();
}

void DesktopControls::Update() {
    if (Input::GetControlDown(Control::Back)) {
        Back();
        return;
    }
    if (!InRun()) {
        // A run that ended or paused under a held key lets its finger go.
        if (fingerDown_) Input::QueueSyntheticRelease(fingerAt_);
        fingerDown_ = false;
        Panels();
        return;
    }
    EventSystem::SetFocus(nullptr);
    if (Input::GetControlDown(Control::Finger) && !fingerDown_) {
        fingerAt_ = FingerPoint();
        Input::QueueSyntheticPress(fingerAt_);
        fingerDown_ = true;
    }
    if (!Input::GetControl(Control::Finger) && fingerDown_) {
        Input::QueueSyntheticRelease(fingerAt_);
        fingerDown_ = false;
    }
    if (const float steer = Input::steer(); steer != 0)
        Input::QueueDrag(steer * kDragWidthsPerSecond * float(Screen::width) *
                         Time::unscaledDeltaTime);
}

}  // namespace vt

/*
 * Turns menu choices into changes of state: screens open and close by switching their objects
 * active, and volume steps pass through PlayerSettings to the mixer and back to the texts. Leaving
 * a paused run goes through GameManager, and a static flag carries the wish for a fresh run across
 * the scene reload to the next Start. Scene references are tested before use, so a scene may leave
 * elements out.
 */
#include "session/presentation/MenuActions.h"

#include <algorithm>
#include <string>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Application.h"
#include "platform/core/World.h"
#include "platform/device/PlayerSettings.h"
#include "session/game/GameManager.h"

namespace vt {
namespace {

std::string Percent(int v) { return std::to_string(v) + "%"; }

void ApplyMix() {
    const PlayerSettings& s = PlayerSettings::Current();
    AudioSystem::SetMix(s.musicVolume / 100.0f, s.effectsVolume / 100.0f);
}

// One step down from 5 gives -5, which is held at 0; the top is held at kMaxVolume.
int Stepped(int volume, int steps) {
    return std::clamp(volume + steps * MenuActions::kVolumeStep, 0, PlayerSettings::kMaxVolume);
}

}  // namespace

void MenuActions::Start() {
    ApplyMix();
    ShowSettings();
    if (startOnLoad_) {
        // Cleared before the run starts: the flag is static, so left set it would start a run on
        // later loads too.
        startOnLoad_ = false;
        if (auto* game = FindObjectOfType<GameManager>()) game->StartGame();
    }
}

void MenuActions::Update() {
    // The window's own keys (F11) switch fullscreen too, and the menus' buttons vibration.
    if (FullscreenText && Application::fullscreen)
        FullscreenText->text = Application::fullscreen() ? "ON" : "OFF";
    if (VibrationText) VibrationText->text = GameManager::Vibrate ? "ON" : "OFF";
}

void MenuActions::Open(const Ref<GameObject>& screen) {
    if (screen) screen->SetActive(true);
}

bool MenuActions::Back() {
    // Topmost first, and one screen a call: with the quit question over the settings, the first
    // call closes the question and the next the settings.
    for (Ref<GameObject>* screen : {&QuitConfirm, &Credits, &Help, &Settings})
        if (*screen && (*screen)->activeSelf()) {
            (*screen)->SetActive(false);
            return true;
        }
    return false;
}

void MenuActions::PauseToMainMenu() {
    if (auto* game = FindObjectOfType<GameManager>()) game->ReStart();
}

void MenuActions::PauseToRestart() {
    // Set before the restart is asked for, so it already stands when the new scene's Start reads
    // it.
    startOnLoad_ = true;
    PauseToMainMenu();
}

bool MenuActions::AskToQuit() {
    if (!Application::canQuit || !QuitConfirm) return false;
    QuitConfirm->SetActive(true);
    return true;
}

void MenuActions::Quit() { World::Current().RequestQuit(); }

void MenuActions::KeepPlaying() {
    if (QuitConfirm) QuitConfirm->SetActive(false);
}

void MenuActions::MusicVolume(int steps) { StepVolume(&PlayerSettings::musicVolume, steps); }
void MenuActions::EffectsVolume(int steps) { StepVolume(&PlayerSettings::effectsVolume, steps); }

// The member pointer picks the volume to step. The mix and the texts are read back from the
// settings, so both must follow the write.
void MenuActions::StepVolume(int PlayerSettings::*volume, int steps) {
    PlayerSettings& s = PlayerSettings::Current();
    s.*volume = Stepped(s.*volume, steps);
    PlayerSettings::Save();
    ApplyMix();
    ShowSettings();
}

void MenuActions::ToggleFullscreen() {
    if (Application::toggleFullscreen) Application::toggleFullscreen();
}

void MenuActions::ShowSettings() {
    const PlayerSettings& s = PlayerSettings::Current();
    if (MusicVolumeText) MusicVolumeText->text = Percent(s.musicVolume);
    if (EffectsVolumeText) EffectsVolumeText->text = Percent(s.effectsVolume);
    if (FullscreenRow) FullscreenRow->SetActive(bool(Application::toggleFullscreen));
}

}  // namespace vt

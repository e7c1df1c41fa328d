#pragma once
// The choices around the ride that the game's own operations do not cover: leaving a paused
// run for the main menu or for a fresh run at once, asking before the game quits, and the
// settings screen's volumes and fullscreen switch.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/device/PlayerSettings.h"
#include "platform/ui/Ui.h"

namespace vt {

class MenuActions : public Behaviour {
public:
    // Scene data: the screens over the menus, each hidden until opened.
    Ref<GameObject> Settings;
    Ref<GameObject> Help;
    Ref<GameObject> Credits;
    Ref<GameObject> QuitConfirm;  // "quit the game?" with its two buttons
    Ref<Text> VibrationText;
    Ref<Text> MusicVolumeText;
    Ref<Text> EffectsVolumeText;
    Ref<GameObject> FullscreenRow;  // hidden where the app cannot switch fullscreen
    Ref<Text> FullscreenText;

    static constexpr int kVolumeStep = 10;  // per cent a press

    void Start() override;
    void Update() override;

    // The paused run ends as the retry button ends a run: "level_end" with its distance, the
    // coins stored, the scene reloaded into the main menu.
    void PauseToMainMenu();
    // The same, then START at once in the reloaded scene.
    void PauseToRestart();

    void Open(const Ref<GameObject>& screen);
    // Closes the screen on top (the quit question, credits, help, settings); false when none
    // is open.
    bool Back();

    // Opens the quit question where the app can quit; false where it cannot (a page).
    bool AskToQuit();
    void Quit();
    void KeepPlaying();

    void MusicVolume(int steps);
    void EffectsVolume(int steps);
    void ToggleFullscreen();

private:
    void StepVolume(int PlayerSettings::*volume, int steps);
    void ShowSettings();
    // Set by PauseToRestart across the reload; the new scene's start step takes it.
    static inline bool startOnLoad_ = false;
};

}  // namespace vt

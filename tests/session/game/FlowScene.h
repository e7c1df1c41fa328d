/*
 * Builds a ready-wired scene in code so that run-flow tests can start without a saved scene.
 * BuildFlowScene creates the objects through Child and TextChild, then stores pointers to them in
 * the fields of UIManager, GameManager and AudioManager. FlowSceneOptions chooses the optional
 * parts and supplies the sound table, which GameSounds fills with silent clips from Clip. The
 * button pictures come from the one FlowArt shared by each scene built in the process.
 */
#pragma once
// The run-flow part of the game scene, as small as the scripts allow: camera with its
// low-pass filter, GameManager with the tutorial buffalo stand-in, UIManager with every panel,
// text, hint, card and settings button it names, the audio manager with its sound table, the
// notification controller and the twenty progression records.
#include <memory>
#include <string>
#include <vector>

#include "notifications/NotificationController.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/ui/Ui.h"
#include "progression/ModelRecords.h"
#include "session/game/GameManager.h"
#include "session/presentation/AudioManager.h"
#include "session/presentation/UIManager.h"

namespace vt::test {

// Pictures live as long as the process, like assets.
struct FlowArt {
    static Sprite Named(const char* name) {
        // Only the name is set, so these pictures are told apart by name or address, not by what
        // they show.
        Sprite s;
        s.name = name;
        return s;
    }
    Sprite BuyActive = Named("BuyActive"), BuyDeactive = Named("BuyDeactive"),
           UpgradeActive = Named("UpgradeActive"), UpgradeDeactive = Named("UpgradeDeactive"),
           SoundOn = Named("SoundOn"), SoundOff = Named("SoundOff"), VibrateOn = Named("VibrateOn"),
           VibrateOff = Named("VibrateOff");
    static FlowArt& Get() {
        // Built on the first call and reused after that, so a sprite has the same address in each
        // scene and a test can compare pointers.
        static FlowArt art;
        return art;
    }
};

// Ten seconds of silence at 100 Hz: long enough to be "playing" through a test.
inline std::shared_ptr<const AudioClip> Clip(const std::string& name, float seconds = 10) {
    // The sample count is seconds times 100, cut to a whole number: 10 seconds gives 1000 zero
    // samples, while 0.005 seconds gives 0.5 and so an empty clip.
    return std::make_shared<AudioClip>(name, 100,
                                       std::vector<int16_t>(static_cast<size_t>(seconds * 100), 0));
}

// The game's sound table: every name the scripts play or stop.
inline std::vector<Sound> GameSounds() {
    std::vector<Sound> out;
    for (const char* n : {"Main", "jungle", "Run", "Coin", "jump", "catch", "Alert", "Cow", "Zebra",
                          "Giraffe", "Elephant"}) {
        Sound s;
        s.name = n;
        s.clip = Clip(n);
        // The name is wrapped in std::string because comparing two const char pointers would
        // compare addresses, not letters. Main, jungle and Run loop; the other eight get false.
        s.loop = std::string(n) == "Main" || std::string(n) == "jungle" || std::string(n) == "Run";
        out.push_back(std::move(s));
    }
    return out;
}

// A default-constructed value gives the full scene: records, notifications, a freshly made sound
// table and no extra step.
struct FlowSceneOptions {
    bool records = true;
    bool notifications = true;
    std::vector<Sound> sounds = GameSounds();
    // Called inside the build, after the scripts exist (extra objects, e.g. the rider).
    std::function<void(World&)> extra;
};

// Creates a named object, parents it and then sets its own active flag. The returned reference
// lets the caller add components or hang further children on it.
inline GameObject& Child(GameObject& parent, const std::string& name, bool active = true) {
    GameObject& g = GameObject::Create(name);
    g.transform().SetParent(&parent.transform());
    g.SetActive(active);
    return g;
}

// The text is left as constructed, so wording that a test reads later was put there after the
// build.
inline Ref<Text> TextChild(GameObject& parent, const std::string& name) {
    return &Child(parent, name).AddComponent<Text>();
}

// The World parameter is unnamed and unused; the extra step receives World::Current() instead. A
// caller must therefore have the world it wants filled as the current one.
inline void BuildFlowScene(World&, const FlowSceneOptions& o = {}) {
    FlowArt& art = FlowArt::Get();

    GameObject& camera = GameObject::Create("Main Camera");
    camera.tag = "MainCamera";
    camera.AddComponent<Camera>();
    camera.AddComponent<AudioListener>();
    // The filter is present but starts switched off.
    camera.AddComponent<AudioLowPassFilter>().enabled = false;

    GameObject& canvas = GameObject::Create("Canvas");
    canvas.AddComponent<Canvas>();
    GameObject& uiObject = Child(canvas, "UIManager");
    // The manager comes before the objects it refers to; its fields are filled through this
    // reference in the steps below.
    UIManager& ui = uiObject.AddComponent<UIManager>();

    GameObject& main = Child(canvas, "MainMenu");
    // Only MainMenu starts active; the other three panels start hidden.
    GameObject& inGame = Child(canvas, "InGameMenu", false);
    GameObject& pause = Child(canvas, "PauseMenu", false);
    GameObject& retry = Child(canvas, "RetryMenu", false);
    ui.MainMenu = &main;
    ui.InGameMenu = &inGame;
    ui.PauseMenu = &pause;
    ui.RetryMenu = &retry;
    ui.MainMenuCoin = TextChild(main, "MainMenuCoin");
    ui.MainMenuDistance = TextChild(main, "MainMenuDistance");
    ui.InGameMenuCoin = TextChild(inGame, "InGameMenuCoin");
    ui.InGameMenuDistance = TextChild(inGame, "InGameMenuDistance");
    ui.PauseMenuCoin = TextChild(pause, "PauseMenuCoin");
    ui.PauseMenuDistance = TextChild(pause, "PauseMenuDistance");
    ui.RetryMenuDistance = TextChild(retry, "RetryMenuDistance");
    ui.RetryMenuBestDistance = TextChild(retry, "RetryMenuBestDistance");

    GameObject& pop = Child(inGame, "CatchCoinAnimText");
    pop.AddComponent<Text>();
    pop.AddComponent<Animator>().triggers = {"run"};
    ui.CatchCoinAnimText = &pop;
    // The hints hang on the canvas rather than on InGameMenu, so switching that panel does not
    // switch them.
    ui.PressAndHoldTutorial = &Child(canvas, "PressAndHoldTutorial", false);
    ui.ReleaseTutorial = &Child(canvas, "ReleaseTutorial", false);
    ui.SwipTutorial = &Child(canvas, "SwipTutorial", false);
    ui.HoldTutorial = &Child(canvas, "HoldTutorial", false);

    ui.BuyActive = &art.BuyActive;
    ui.BuyDeactive = &art.BuyDeactive;
    ui.UpgradeActive = &art.UpgradeActive;
    ui.UpgradeDeactive = &art.UpgradeDeactive;
    GameObject& shop = Child(main, "Shop");
#define VT_TEST_CARD(Name, lower, Family, Voice, Own)         \
    {                                                         \
        GameObject& card = Child(shop, #Name "Card");         \
        ui.Name##MaskImage = &Child(card, #Name "MaskImage"); \
        GameObject& lvlUp = Child(card, #Name "LVLUPImage");  \
        lvlUp.AddComponent<Animator>().triggers = {"run"};    \
        ui.Name##LVLUPImage = &lvlUp;                         \
        ui.Name##LVL = TextChild(card, #Name "LVL");          \
        ui.Name##Cost = TextChild(card, #Name "Cost");        \
        GameObject& tag = Child(card, #Name "CostImage");     \
        tag.AddComponent<Image>();                            \
        ui.Name##CostImage = &tag;                            \
        GameObject& button = Child(card, #Name "Button");     \
        button.AddComponent<Image>();                         \
        button.AddComponent<Button>();                        \
        ui.Name##Button = &button;                            \
    }
    // Expands the card block once per kind. Only Name is used: a Name of Foo would make FooCard
    // under the shop and fill ui.FooButton, ui.FooCost and so on. The pasted names must match
    // UIManager's fields, or the build fails to compile.
    VANTOOLA_KINDS(VT_TEST_CARD)
#undef VT_TEST_CARD

    auto settingsButton = [](GameObject& panel, const char* name) {
        // No sprite is assigned to the Image here, so a picture found on the button later was set
        // after this point.
        GameObject& b = Child(panel, name);
        b.AddComponent<Image>();
        b.AddComponent<Button>();
        return Ref<GameObject>(&b);
    };
    ui.MainMenuSound = settingsButton(main, "MainMenuSound");
    ui.MainMenuVibrate = settingsButton(main, "MainMenuVibrate");
    ui.PauseMenuSound = settingsButton(pause, "PauseMenuSound");
    ui.PauseMenuVibrate = settingsButton(pause, "PauseMenuVibrate");
    ui.SoundOn = &art.SoundOn;
    ui.SoundOff = &art.SoundOff;
    ui.VibrateOn = &art.VibrateOn;
    ui.VibrateOff = &art.VibrateOff;

    GameObject& tutorialBuffalo = GameObject::Create("TutorialBuffalo");
    tutorialBuffalo.SetActive(false);
    GameObject& gm = GameObject::Create("GameManager");
    gm.AddComponent<GameManager>().TutorialBuffalo = &tutorialBuffalo;

    GameObject& audio = GameObject::Create("AudioManager");
    audio.AddComponent<AudioManager>().sounds = o.sounds;

    if (o.notifications)
        GameObject::Create("NotificationController").AddComponent<NotificationController>();
    if (o.records) {
        GameObject& records = GameObject::Create("ProgressionRecords");
        // The lambda takes its type as a template parameter and no ordinary argument, so one
        // record component per listed type lands on the same object.
        ForEachRecord([&]<class Record>() { records.AddComponent<Record>(); });
    }
    // Runs last, when everything above is already wired. The check matters because calling an
    // empty std::function throws.
    if (o.extra) o.extra(World::Current());
}

}  // namespace vt::test

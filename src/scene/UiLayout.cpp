#include "scene/UiLayout.h"

#include <algorithm>
#include <string>

#include "kinds/AnimalKind.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/Animator.h"
#include "platform/ui/Ui.h"
#include "scene/MenuScreens.h"
#include "scene/ShopGrid.h"
#include "scene/UiParts.h"
#include "scene/art/Sprites.h"
#include "scene/art/UiPoses.h"
#include "session/game/GameManager.h"
#include "session/presentation/ControlHints.h"
#include "session/presentation/MenuActions.h"
#include "session/presentation/RetryNotes.h"
#include "session/presentation/UIManager.h"

namespace vt::scene {
namespace {

void Anchor(GameObject& g, Vector2 anchor) { g.GetComponent<UIRect>()->anchor = anchor; }
void Anchor(Text& t, Vector2 anchor) { Anchor(t.gameObject(), anchor); }

void CoinLine(const std::string& name, GameObject& parent, Vector2 pos, Ref<Text>& field,
              Vector2 anchor = {0, 0}) {
    Anchor(Picture(name + "Icon", parent, pos + Vector2(-120, 0), {84, 84}, "Coin"), anchor);
    field = &Label(name, parent, pos + Vector2(60, 0), {300, 90}, 66, "0", kGold, TextAlign::Left);
    Anchor(*field, anchor);
}

// The corners and edges of the screen, for what keeps to them at any aspect.
constexpr Vector2 kTop{0, -0.5f}, kBottom{0, 0.5f}, kTopLeft{-0.5f, -0.5f}, kTopRight{0.5f, -0.5f},
    kBottomLeft{-0.5f, 0.5f}, kBottomRight{0.5f, 0.5f};

// The twenty shop cards in a window between the shop's title and its BACK button that
// scrolls (a drag, the wheel, the focus), as many to a row as the screen is wide for (ShopGrid).
// Each has portrait, mask, level-up effect, texts, price tag and button, named after the card
// fields. The portrait lies under the mask, so a kind not owned shows padlocked.
void BuildShop(GameObject& shop, UIManager& ui, GameManager& game) {
    // Cards this large keep their level lines at 12 px or more on a small phone.
    const float k = 1.75f, cw = 250 * k, ch = 280 * k;
    GameObject& view = Picture("ShopView", shop, {0, 47}, {1080, 1395}, "White", {0, 0, 0, 0});
    // All the room the screen has between the title and BACK, which keep to the edges.
    view.GetComponent<UIRect>()->stretch = {1, 1};
    view.GetComponent<Image>()->raycastTarget = true;  // a drag between the cards scrolls too
    GameObject& grid = Element("ShopGrid", view, {0, 0}, {1080, ch});
    auto& scroll = view.AddComponent<ScrollRect>();
    scroll.content = &grid;
    auto& layout = view.AddComponent<ShopGrid>();
    layout.scroll = &scroll;
    layout.pitch = {cw + 14, ch + 16};
    // The card art's light inside and its title bar are about 218 of its 250 wide (the rim
    // and the rounded corners take the rest): texts kept to 200 never reach the rim.
    const float textWidth = 200 * k;
#define VT_CARD(Name, lower, Family, Voice, Own)                                                   \
    {                                                                                              \
        GameObject& card = Picture(#Name "Card", grid, {0, 0}, {cw, ch}, "Card");                  \
        layout.cards.push_back(&card);                                                             \
        Picture(#Name "Portrait", card, Vector2(0, -25) * k, Vector2(112, 84) * k,                 \
                "Portrait" #Name);                                                                 \
        ui.Name##LVL =                                                                             \
            &Label(#Name "LVL", card, Vector2(0, 38) * k, {textWidth, 54}, 38, "LVL 1", kInk);     \
        GameObject& tag = Picture(#Name "CostImage", card, Vector2(0, 94) * k,                     \
                                  Vector2(226, 72) * k, "UpgradeDeactive");                        \
        ui.Name##CostImage = &tag;                                                                 \
        /* between the coin on the tag's left and the arrow on its right */                        \
        ui.Name##Cost =                                                                            \
            &Label(#Name "Cost", tag, Vector2(9, -3) * k, Vector2(116, 50) * k, 36 * k, "0");      \
        ui.Name##Button =                                                                          \
            &MakeButton(#Name "Button", card, Vector2(0, 94) * k, Vector2(226, 72) * k, "White",   \
                        [&game] { game.Buy##Name(); });                                            \
        ui.Name##Button->GetComponent<Image>()->color = {1, 1, 1, 0}; /* the tag shows through */  \
        ui.Name##MaskImage =                                                                       \
            &Picture(#Name "MaskImage", card, Vector2(0, -25) * k, {cw, 90 * k}, "Mask");          \
        Label(#Name "Name", card, Vector2(0, -100) * k, Vector2(textWidth, 48 * k), 32 * k, #Name, \
              kWhite);                                                                             \
        GameObject& burst = Picture(#Name "LVLUPImage", card, {0, 0}, {cw, ch}, "LevelUp");        \
        UiAnimator(burst, art::LevelUpPose());                                                     \
        ui.Name##LVLUPImage = &burst;                                                              \
    }
    VANTOOLA_KINDS(VT_CARD)
#undef VT_CARD
    layout.Arrange();
}

}  // namespace

GameObject& BuildUi(UIManager& ui, GameManager& game) {
    GameObject& canvas = GameObject::Create("Canvas");
    canvas.AddComponent<Canvas>();
    // The smallest text (the credits' rows, 38) stays 12 px tall or more: a landscape phone
    // folds the screens in two rather than draw it smaller.
    Canvas::foldBelowScale = 12.0f / 38;
    auto& actions = canvas.AddComponent<MenuActions>();
    ui.BuyActive = art::GetSprite("BuyActive");
    ui.BuyDeactive = art::GetSprite("BuyDeactive");
    ui.UpgradeActive = art::GetSprite("UpgradeActive");
    ui.UpgradeDeactive = art::GetSprite("UpgradeDeactive");
    ui.SoundOn = art::GetSprite("SoundOn");
    ui.SoundOff = art::GetSprite("SoundOff");
    ui.VibrateOn = art::GetSprite("VibrationOn");
    ui.VibrateOff = art::GetSprite("VibrationOff");

    // Main menu, with the shop behind its own button.
    GameObject& main = Panel("MainMenu", canvas, true, {0.05f, 0.1f, 0.15f, 0.25f});
    ui.MainMenu = &main;
    Label("Title", main, {0, -700}, {1000, 200}, 150, "VANTOOLA", kGold);
    Label("Tagline", main, {0, -590}, {1000, 80}, 44, "ride the stampede", kWhite);
    Label("BestLabel", main, {0, -470}, {600, 70}, 44, "BEST", kWhite);
    ui.MainMenuDistance = &Label("MainMenuDistance", main, {0, -400}, {600, 90}, 80, "0m", kWhite);
    CoinLine("MainMenuCoin", main, {-20, -860}, ui.MainMenuCoin, kTop);
    MakeButton(
        "StartButton", main, {0, 520}, {560, 190}, "ButtonGreen", [&game] { game.StartGame(); },
        "START", 90);
    auto shopPanel = std::make_shared<Ref<GameObject>>();  // made last, to cover the buttons
    MakeButton(
        "ShopButton", main, {0, 730}, {420, 140}, "ButtonYellow",
        [shopPanel] {
            if (*shopPanel) (*shopPanel)->SetActive(true);
        },
        "SHOP", 70);
    ui.MainMenuSound = &MakeButton("MainMenuSound", main, {-420, 860}, {130, 130}, "SoundOn",
                                   [&ui] { ui.SoundsSwitch(); });
    ui.MainMenuVibrate = &MakeButton("MainMenuVibrate", main, {420, 860}, {130, 130}, "VibrationOn",
                                     [&ui] { ui.VibrateSwitch(); });
    Anchor(*ui.MainMenuSound, kBottomLeft);
    Anchor(*ui.MainMenuVibrate, kBottomRight);
    MakeButton(
        "MainMenuSettingsButton", main, {-150, 330}, {270, 110}, "ButtonBlue",
        [&actions] { actions.Open(actions.Settings); }, "SETTINGS", 42);
    MakeButton(
        "MainMenuHelpButton", main, {150, 330}, {270, 110}, "ButtonBlue",
        [&actions] { actions.Open(actions.Help); }, "HELP", 42);
    // Leaves the game as closing the window does.
    MakeButton(
        "QuitButton", main, {0, 880}, {240, 80}, "ButtonRed",
        [] { World::Current().RequestQuit(); }, "QUIT", 44);
    // Opaque and square-cornered from just below the coin line to the bottom edge, so the
    // balance stays in view while shopping and nothing else of the menu shows round it; it
    // takes the presses meant for the menu underneath.
    GameObject& shop = Element("Shop", main, {0, 75}, {1080, 1770});
    shop.GetComponent<UIRect>()->stretch = {1, 1};
    shop.GetComponent<UIRect>()->fold = UIRect::Fold::Squeeze;
    auto& shopBack = shop.AddComponent<Image>();
    shopBack.sprite = art::GetSprite("White");
    shopBack.color = {0.08f, 0.1f, 0.14f, 1};
    shop.SetActive(false);
    *shopPanel = &shop;
    Anchor(Label("ShopTitle", shop, {0, -720}, {800, 110}, 90, "SHOP", kGold), kTop);
    BuildShop(shop, ui, game);
    Anchor(MakeButton(
               "ShopCloseButton", shop, {0, 815}, {400, 110}, "ButtonGreen",
               [s = Ref<GameObject>(&shop)] {
                   if (s) s->SetActive(false);
               },
               "BACK", 64),
           kBottom);

    // In-game HUD.
    GameObject& hud = Panel("InGameMenu", canvas, false, {0, 0, 0, 0});
    ui.InGameMenu = &hud;
    CoinLine("InGameMenuCoin", hud, {-340, -860}, ui.InGameMenuCoin, kTopLeft);
    ui.InGameMenuDistance = &Label("InGameMenuDistance", hud, {0, -740}, {600, 120}, 110, "0m");
    Anchor(*ui.InGameMenuDistance, kTop);
    Anchor(MakeButton("PauseButton", hud, {440, -860}, {130, 130}, "RoundBlue",
                      [&game] { game.Pause(); }),
           kTopRight);
    Anchor(Picture("PauseIcon", hud, {440, -860}, {80, 80}, "Pause"), kTopRight);

    // The coin pop-up and the hints sit over the run's HUD but under the pause and retry
    // panels, which come after them: a hint or a pop-up left on screen must not cover those.
    // They never catch the pointer.
    GameObject& popup = Element("CatchCoinAnimText", canvas, {0, -520}, {700, 140});
    auto& popText = popup.AddComponent<Text>();
    popText.fontSize = 100;
    popText.color = kGold;
    popText.text = "";
    popText.resizeTextForBestFit = true;
    UiAnimator(popup, art::PopUpPose());
    ui.CatchCoinAnimText = &popup;
    // Each hint shows its hand for touch and a key cap for keys and pads, with the words of
    // the device in use (ControlHints).
    auto& hints = canvas.AddComponent<ControlHints>();
    int hintIndex = 0;
    auto hint = [&](const char* name, const char* sprite, const char* caption) {
        GameObject& g = Picture(name, canvas, {0, 380}, {420, 420}, sprite);
        ControlHints::Hint& h = hints.hints[size_t(hintIndex++)];
        h.hand = &g;
        h.caption = &Label(std::string(name) + "Caption", g, {0, 260}, {900, 70}, 56, caption);
        GameObject& cap =
            Picture(std::string(name) + "KeyCap", g, {0, 40}, {360, 150}, "ButtonGrey");
        h.keyCap = &cap;
        h.keyCapText = &Label(std::string(name) + "KeyCapText", cap, {0, -6}, {320, 110}, 72, "");
        cap.SetActive(false);
        g.SetActive(false);
        return Ref<GameObject>(&g);
    };
    ui.PressAndHoldTutorial = hint("PressAndHoldTutorial", "HintPressAndHold", "PRESS AND HOLD");
    ui.ReleaseTutorial = hint("ReleaseTutorial", "HintRelease", "RELEASE TO JUMP");
    ui.SwipTutorial = hint("SwipTutorial", "HintSwipe", "SWIPE TO STEER");
    ui.HoldTutorial = hint("HoldTutorial", "HintHold", "PRESS TO CATCH, THEN HOLD");

    GameObject& pause = Panel("PauseMenu", canvas, false, {0.02f, 0.04f, 0.08f, 0.7f});
    ui.PauseMenu = &pause;
    Label("PausedTitle", pause, {0, -660}, {900, 160}, 120, "PAUSED", kGold);
    ui.PauseMenuDistance = &Label("PauseMenuDistance", pause, {0, -490}, {600, 110}, 90, "0m");
    CoinLine("PauseMenuCoin", pause, {-20, -370}, ui.PauseMenuCoin);
    MakeButton(
        "ResumeButton", pause, {0, -130}, {560, 180}, "ButtonGreen", [&game] { game.UnPause(); },
        "RESUME", 84);
    MakeButton(
        "PauseRestartButton", pause, {0, 70}, {500, 140}, "ButtonYellow",
        [&actions] { actions.PauseToRestart(); }, "RESTART", 62);
    MakeButton(
        "PauseMainMenuButton", pause, {0, 240}, {500, 140}, "ButtonBlue",
        [&actions] { actions.PauseToMainMenu(); }, "MAIN MENU", 58);
    MakeButton(
        "PauseSettingsButton", pause, {-140, 410}, {260, 110}, "ButtonGrey",
        [&actions] { actions.Open(actions.Settings); }, "SETTINGS", 40);
    MakeButton(
        "PauseHelpButton", pause, {140, 410}, {260, 110}, "ButtonGrey",
        [&actions] { actions.Open(actions.Help); }, "HELP", 40);
    ui.PauseMenuSound = &MakeButton("PauseMenuSound", pause, {-170, 620}, {140, 140}, "SoundOn",
                                    [&ui] { ui.SoundsSwitch(); });
    ui.PauseMenuVibrate = &MakeButton("PauseMenuVibrate", pause, {170, 620}, {140, 140},
                                      "VibrationOn", [&ui] { ui.VibrateSwitch(); });

    GameObject& retry = Panel("RetryMenu", canvas, false, {0.08f, 0.02f, 0.02f, 0.55f});
    ui.RetryMenu = &retry;
    Label("RetryTitle", retry, {0, -620}, {900, 150}, 110, "OUCH!", kGold);
    Label("RetryDistanceLabel", retry, {0, -430}, {600, 60}, 44, "DISTANCE");
    ui.RetryMenuDistance = &Label("RetryMenuDistance", retry, {0, -350}, {600, 110}, 100, "0m");
    Label("RetryBestLabel", retry, {0, -200}, {600, 60}, 44, "BEST");
    ui.RetryMenuBestDistance =
        &Label("RetryMenuBestDistance", retry, {0, -130}, {600, 100}, 80, "0m");
    MakeButton(
        "RetryButton", retry, {0, 420}, {560, 190}, "ButtonGreen", [&game] { game.ReStart(); },
        "RETRY", 90);
    auto& notes = canvas.AddComponent<RetryNotes>();
    notes.RetryMenu = &retry;
    notes.Player = ui.Player;
    notes.RetryReason = &Label("RetryReason", retry, {0, 170}, {1000, 70}, 46, "", kGold);
    notes.RetryReasonMore = &Label("RetryReasonMore", retry, {0, 240}, {1000, 70}, 46, "");
    // Below the middle, with the notes: a short landscape screen shows them side by side with
    // the distances.
    GameObject& best = Element("NewBest", retry, {0, 75}, {420, 130});
    Picture("NewBestStar", best, {-150, 0}, {110, 110}, "Star");
    Label("NewBestText", best, {50, 0}, {290, 100}, 66, "NEW BEST!", kGold);
    UiAnimator(best, art::StampPose());
    best.SetActive(false);
    notes.NewBest = &best;

    BuildMenuScreens(canvas, actions, ui, hints);

    return canvas;
}

}  // namespace vt::scene

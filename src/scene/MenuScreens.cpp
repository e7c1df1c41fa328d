/*
 * Builds the settings, help and credits screens and the question before quitting, each as a panel
 * on the canvas. Building also wires them: the panels and the texts that change are stored in
 * MenuActions and ControlHints, and the buttons call back into MenuActions or UIManager. Nothing
 * here opens a screen or updates a value by itself; a click only forwards to those objects.
 */
#include "scene/MenuScreens.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "scene/UiParts.h"
#include "scene/art/Sprites.h"
#include "session/presentation/ControlHints.h"
#include "session/presentation/MenuActions.h"
#include "session/presentation/UIManager.h"

namespace vt::scene {
namespace {

// The libraries and their licences as the credits list them, one "name", "licence" pair per
// row, read from the package's copyright file when the game was built.
struct CreditRow {
    const char* name;
    const char* licence;
};
#include "CreditRows.inc"

const Vector4 kScreenShade{0.06f, 0.08f, 0.12f, 1};

GameObject& Screen(const std::string& name, GameObject& canvas, const std::string& title,
                   MenuActions& actions) {
    GameObject& s = Panel(name, canvas, false, kScreenShade);
    // Square and opaque to the screen's edges, so nothing of the menu under it shows; it
    // takes the presses meant for that menu.
    s.GetComponent<Image>()->sprite = art::GetSprite("White");
    s.GetComponent<Image>()->raycastTarget = true;
    Label(name + "Title", s, {0, -760}, {900, 140}, 110, title, kGold);
    // The closure holds a reference to actions, as do those of other buttons below, so that object
    // must live as long as the buttons can be clicked.
    MakeButton(
        name + "BackButton", s, {0, 800}, {420, 130}, "ButtonGreen", [&actions] { actions.Back(); },
        "BACK", 64);
    return s;
}

// A label on the left and, on the right, what the row shows or switches.
Text& RowLabel(const std::string& name, GameObject& parent, float y, const std::string& text) {
    return Label(name + "Label", parent, {-230, y}, {480, 90}, 56, text, kWhite, TextAlign::Left);
}

// Both buttons carry their own copy of step, which outlives this call; a reference to the
// parameter would dangle by the first click. The minus button passes -1 and the plus button 1; how
// much a step is worth is up to the callee.
void VolumeRow(const std::string& name, GameObject& s, float y, const std::string& caption,
               Ref<Text>& value, std::function<void(int)> step) {
    RowLabel(name, s, y, caption);
    MakeButton(
        name + "DownButton", s, {110, y}, {120, 120}, "RoundBlue", [step] { step(-1); }, "-", 72);
    value = &Label(name + "Value", s, {265, y}, {170, 90}, 56, "100%");
    MakeButton(
        name + "UpButton", s, {420, y}, {120, 120}, "RoundBlue", [step] { step(1); }, "+", 72);
}

void BuildSettings(GameObject& canvas, MenuActions& actions, UIManager& ui) {
    GameObject& s = Screen("Settings", canvas, "SETTINGS", actions);
    actions.Settings = &s;
    // The rows above the fullscreen one end well above the middle: a short landscape screen
    // puts that one in the right column.
    VolumeRow("MusicVolume", s, -500, "MUSIC", actions.MusicVolumeText,
              [&actions](int d) { actions.MusicVolume(d); });
    VolumeRow("EffectsVolume", s, -330, "EFFECTS", actions.EffectsVolumeText,
              [&actions](int d) { actions.EffectsVolume(d); });
    Label("SettingsSoundNote", s, {0, -220}, {1000, 60}, 40, "THE SPEAKER BUTTON MUTES BOTH",
          {0.8f, 0.85f, 0.9f, 1});
    RowLabel("Vibration", s, -100, "VIBRATION");
    GameObject& vibrate = MakeButton("VibrationButton", s, {265, -100}, {320, 120}, "ButtonBlue",
                                     [&ui] { ui.VibrateSwitch(); });
    actions.VibrationText = &Label("VibrationValue", vibrate, {0, -4}, {280, 90}, 56, "ON");
    // Label and button hang on a row of their own, so the whole line can be handled through
    // actions.FullscreenRow; their y of 0 is counted within the row, which itself sits at 160.
    GameObject& row = Element("FullscreenRow", s, {0, 160}, {1080, 140});
    RowLabel("Fullscreen", row, 0, "FULLSCREEN");
    GameObject& full = MakeButton("FullscreenButton", row, {265, 0}, {320, 120}, "ButtonBlue",
                                  [&actions] { actions.ToggleFullscreen(); });
    actions.FullscreenText = &Label("FullscreenValue", full, {0, -4}, {280, 90}, 56, "OFF");
    actions.FullscreenRow = &row;
}

void BuildHelp(GameObject& canvas, MenuActions& actions, ControlHints& hints) {
    GameObject& s = Screen("Help", canvas, "HELP", actions);
    actions.Help = &s;
    const Vector4 soft{0.85f, 0.9f, 0.95f, 1};
    // The golden glow ends above the middle: a short landscape screen puts what follows in
    // the right column.
    float y = -640;
    // heading and line share y and move it down, by 90 and 66, so the order of the calls is the
    // layout.
    auto heading = [&](const char* text) {
        Label(std::string("Help") + text, s, {0, y}, {1000, 80}, 58, text, kGold);
        y += 90;
    };
    auto line = [&](const std::string& name, const std::string& text) -> Text& {
        Text& t = Label(name, s, {0, y}, {1000, 64}, 42, text, soft);
        y += 66;
        return t;
    };
    heading("CONTROLS");
    // The rows are made empty and handed to hints for their text. Their number shifts all the text
    // that follows: with four, the last glow line lies at y -34; a fifth would push it to 32, past
    // the middle.
    for (size_t i = 0; i < hints.HelpControls.size(); ++i)
        hints.HelpControls[i] = &line("HelpControls" + std::to_string(i), "");
    y += 30;
    heading("THE GOLDEN GLOW");
    line("HelpGlow0", "AN ANIMAL GLOWS GOLD WHEN YOU FLY");
    line("HelpGlow1", "OVER IT: CATCH IT NOW TO RIDE ON");
    line("HelpGlow2", "EVERY JUMP OFF PAYS ITS KIND'S COINS");
    y += 30;
    heading("WHAT ENDS A RUN");
    line("HelpEnd0", "FLYING INTO THE GROUND, A ROCK,");
    line("HelpEnd1", "A WALL OR WATER");
    line("HelpEnd2", "RIDING OVER A VALLEY'S EDGE");
    line("HelpEnd3", "YOUR ANIMAL CRASHING HEAD-ON");
    line("HelpEnd4", "RIDDEN ANIMALS GO WILD AFTER 8 S");
    // actions.Credits is read at the click, not here: BuildCredits sets it only after this screen
    // is built.
    MakeButton(
        "CreditsButton", s, {0, 640}, {360, 110}, "ButtonGrey",
        [&actions] { actions.Open(actions.Credits); }, "CREDITS", 44);
}

void BuildCredits(GameObject& canvas, MenuActions& actions) {
    GameObject& s = Screen("Credits", canvas, "CREDITS", actions);
    actions.Credits = &s;
    Label("CreditsGame", s, {0, -640}, {1000, 70}, 46, "VANTOOLA: MIT (EXPAT) LICENCE",
          {0.85f, 0.9f, 0.95f, 1});
    Label("CreditsBuiltWith", s, {0, -560}, {1000, 60}, 40, "BUILT WITH", kGold);
    // Rows stand 72 apart until they would need more than 1150 units: 15 rows keep 72, 23 close up
    // to 50. The last row thus sits above y 670, clear of the BACK button at 800. With no rows the
    // float division gives infinity and the 72 stands.
    const float top = -480, step = std::min(72.0f, 1150.0f / float(kCreditRowCount));
    for (int i = 0; i < kCreditRowCount; ++i) {
        Text& row =
            Label("Credit" + std::to_string(i), s, {0, top + step * float(i)}, {1000, step - 4}, 38,
                  std::string(kCreditRows[i].name) + ": " + kCreditRows[i].licence,
                  {0.85f, 0.9f, 0.95f, 1});
        row.bold = false;
    }
}

void BuildQuitConfirm(GameObject& canvas, MenuActions& actions) {
    // Not made with Screen: the shade lets the menu show through, and the way back is PLAY ON
    // instead of BACK. Taking the raycasts keeps presses off the menu behind it.
    GameObject& q = Panel("QuitConfirm", canvas, false, {0, 0, 0, 0.75f});
    q.GetComponent<Image>()->raycastTarget = true;
    q.GetComponent<UIRect>()->fold = UIRect::Fold::None;  // one card, short enough for any screen
    Picture("QuitConfirmCard", q, {0, 0}, {860, 520}, "PanelWide");
    Label("QuitConfirmText", q, {0, -120}, {760, 110}, 80, "QUIT THE GAME?", kGold);
    MakeButton(
        "QuitYesButton", q, {-190, 100}, {320, 140}, "ButtonRed", [&actions] { actions.Quit(); },
        "QUIT", 60);
    MakeButton(
        "QuitNoButton", q, {190, 100}, {320, 140}, "ButtonGreen",
        [&actions] { actions.KeepPlaying(); }, "PLAY ON", 56);
    actions.QuitConfirm = &q;
}

}  // namespace

void BuildMenuScreens(GameObject& canvas, MenuActions& actions, UIManager& ui,
                      ControlHints& hints) {
    BuildSettings(canvas, actions, ui);
    BuildHelp(canvas, actions, hints);
    BuildCredits(canvas, actions);
    BuildQuitConfirm(canvas, actions);
}

}  // namespace vt::scene

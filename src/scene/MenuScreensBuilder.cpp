/*
 * Builds the menu canvas in code: the formation editor, the main menu with its reveal panel, and
 * the settings panel. Each builder creates its objects, stores pointers to the parts in the
 * screen's component, and binds buttons to that component's methods through OnClick. Siblings draw
 * in the order they are created, so backgrounds come before their contents and covering panels
 * come last. Anchors run from the top left with y growing downward, so a negative y on a bottom
 * anchor moves up. The code also draws level maps into the design, which happens at load time,
 * before a scene exists.
 */
#include "scene/MenuScreensBuilder.h"

#include <algorithm>
#include <functional>
#include <string>

#include "artwork/ScreenSprites.h"
#include "audio/GameSettings.h"
#include "designdata/GameDesignSO.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprites.h"
#include "engine/ui/Text.h"
#include "placement/CardGraphics.h"
#include "scene/UiElements.h"
#include "screens/ButtonAction.h"
#include "screens/FormationCard.h"
#include "screens/FormationController.h"
#include "screens/MainMenuUI.h"
#include "screens/NewCardAnimationUI.h"
#include "screens/ProgBarElementUI.h"
#include "screens/PulseAnimation.h"

namespace game {

namespace {

using namespace ui;
using engine::Color;
using engine::GameObject;
using engine::Image;
using engine::RectTransform;
using engine::Text;
using engine::Transform;
using glm::vec2;
namespace sprites = ScreenSprites;

constexpr Color kSkyTop{0.10f, 0.16f, 0.36f, 1};
constexpr Color kSkyBottom{0.18f, 0.44f, 0.58f, 1};
constexpr Color kPanelLight{0.98f, 0.95f, 0.88f, 1};
constexpr Color kGemPill{0.20f, 0.15f, 0.32f, 0.92f};
constexpr Color kLevelDot{0.10f, 0.12f, 0.22f, 0.9f};
// Shared by the formation cards, the army holders and the reveal face. The army row places holders
// 330 apart, which leaves 30 between cards 300 wide, so a new width needs a new pitch there too.
constexpr vec2 kCardSize{300, 380};

// The actions passed in hold raw pointers to screen components. They work because the button and
// the component belong to the same canvas and go away together with the scene.
void OnClick(GameObject* button, std::function<void()> action) {
    button->AddComponent<ButtonAction>().action = std::move(action);
}

// A full-screen sky: the colour of the bottom with the top's colour fading down over it.
void Backdrop(Transform* parent) {
    AddImage(Stretched("Backdrop", parent), nullptr, kSkyBottom);
    Image& top = AddImage(Stretched("Sky", parent), engine::Sprites::VerticalGradient(), kSkyTop);
    top.preserveAspect = false;
    // Only the lower layer is left to catch presses, so they stop at this screen and do not reach
    // what lies under it.
    top.raycastTarget = false;
}

// A frame of the reference size in the middle of the window.
Transform* Body(Transform* parent) {
    return &Element("Body", parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1080, 1920})->transform();
}

// A labelled button: its text centred, with a shadow.
GameObject* LabelButton(const char* name, Transform* parent, vec2 anchor, vec2 position, vec2 size,
                        Color color, const char* label, float fontSize) {
    // Returns the button without an action, so the caller still has to pass it to OnClick.
    GameObject* button = Element(name, parent, anchor, {0.5f, 0.5f}, position, size);
    AddButton(button, color);
    ShadowedText(Stretched("Label", &button->transform()), label, fontSize, kWhite);
    return button;
}

// A dark pill with the gem and the amount.
Text& GemCounter(Transform* parent, vec2 anchor, vec2 pivot, vec2 position) {
    // Laid out from the left inside a width of 300: the gem takes 12 to 104 and the amount 118 to
    // 288, which leaves the same margin of 12 at both ends. A longer number needs a wider pill as
    // well as a wider text.
    GameObject* pill = Element("Gems", parent, anchor, pivot, position, {300, 110});
    Panel(pill, kGemPill).raycastTarget = false;
    AddImage(Element("Gem", &pill->transform(), {0, 0.5f}, {0, 0.5f}, {12, 0}, {92, 92}),
             sprites::Gem(), kWhite)
        .raycastTarget = false;
    Text& amount =
        AddText(Element("Amount", &pill->transform(), {0, 0.5f}, {0, 0.5f}, {118, 0}, {170, 96}),
                "0", 64, kWhite);
    Count(amount).alignment = Text::HAlign::Left;
    return amount;
}

// --- card face, shared by the formation and reveal cards -------------------------------------

// The formation card: the shared face with the card's power and level along the bottom.
void PowerAndLevel(CardGraphics& face, GameObject* card) {
    // The pills sit 14 in from the lower corners. On a card 300 wide the level covers 14 to 118
    // and the power 126 to 286, so just 8 separate them and neither can grow without the other
    // shrinking.
    GameObject* level = Element("Level", &card->transform(), {0, 1}, {0, 1}, {14, -14}, {104, 62});
    Panel(level, kButtonBlue).raycastTarget = false;
    // Left empty here, since the values depend on the card shown. The face keeps both the text and
    // its pill, so the pill can be handled as a whole.
    face.levelText = &AddText(Stretched("Text", &level->transform()), "", 38, kWhite);
    face.levelGraphics = level;

    GameObject* power = Element("Power", &card->transform(), {1, 1}, {1, 1}, {-14, -14}, {160, 62});
    Panel(power, {0.12f, 0.10f, 0.08f, 0.9f}).raycastTarget = false;
    AddImage(Element("Star", &power->transform(), {0, 0.5f}, {0, 0.5f}, {6, 0}, {50, 50}),
             sprites::Star(), sprites::kGold)
        .raycastTarget = false;
    face.powerText = &Count(
        AddText(Element("Text", &power->transform(), {0, 0.5f}, {0, 0.5f}, {56, 0}, {100, 58}), "",
                44, kWhite));
    face.powerGraphics = power;
}

engine::ObjectTemplate FormationCardTemplate() {
    return engine::ObjectTemplate("FormationCard", [] {
        GameObject* card = GameObject::Create("FormationCard");
        card->AddComponent<RectTransform>().Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, kCardSize);
        // CardFace puts the graphics component on the card and PowerAndLevel completes it. Both
        // run before FormationCard is added, because a component wakes when it is added and should
        // find the face already there.
        PowerAndLevel(CardFace(card, 6), card);
        card->AddComponent<FormationCard>();
        return card;
    });
}

engine::ObjectTemplate ReserveHolderTemplate() {
    return engine::ObjectTemplate("ReserveHolder", [] {
        GameObject* holder = GameObject::Create("ReserveHolder");
        // Carries a rectangle and nothing to draw, with neither size nor place set here. The cell
        // size is given to the editor separately, in BuildFormationEditor.
        holder->AddComponent<RectTransform>();
        return holder;
    });
}

// --- main menu -------------------------------------------------------------------------------

void BuildLevelDots(MainMenuUI& menu, Transform* parent, int dots) {
    constexpr float kPitch = 150;
    // The distance between the centres of the first and last dots. Five dots give 600, and one dot
    // gives 0. The max keeps a design without levels at 0 instead of a negative width.
    const float width = kPitch * static_cast<float>(std::max(dots - 1, 0));
    GameObject* row =
        Element("LevelDots", parent, {0.5f, 0}, {0.5f, 0.5f}, {0, 955}, {width + 120, 110});
    // The road between the dots.
    AddImage(Element("Road", &row->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {width, 14}),
             nullptr, kLevelDot)
        .raycastTarget = false;
    // The dots are centred on the row: with five of them the width is 600, so they stand at -300,
    // -150, 0, 150 and 300. They are created after the road and cover it.
    for (int i = 0; i < dots; ++i) {
        GameObject* dot = Element("Dot", &row->transform(), {0.5f, 0.5f}, {0.5f, 0.5f},
                                  {i * kPitch - width * 0.5f, 0}, {84, 84});
        AddImage(dot, sprites::Circle(), kLevelDot).raycastTarget = false;
        ProgBarElementUI& element = dot->AddComponent<ProgBarElementUI>();
        // The last argument of Stretched is an inset, and a negative one grows past the parent.
        // For a dot of 84 the fill is 60 across, the ring for the current level 96, and the white
        // centre inside that ring 44.
        element.fill = Stretched("Fill", &dot->transform(), 12);
        AddImage(element.fill, sprites::Circle(), sprites::kPlayerColor).raycastTarget = false;
        element.fillCurrent = Stretched("Current", &dot->transform(), -6);
        AddImage(element.fillCurrent, engine::Sprites::Ring(0.22f), sprites::kGold).raycastTarget =
            false;
        // A child of the ring, so the centre is shown and hidden together with it.
        AddImage(Stretched("Inner", &element.fillCurrent->transform(), 26), sprites::Circle(),
                 kWhite)
            .raycastTarget = false;
    }
    // The row's first child is the road and the dots follow it. Code that walks the children for
    // dots has to allow for that.
    menu.progBar = &row->transform();
}

void BuildShop(MainMenuUI& menu, Transform* parent) {
    GameObject* shop = Element("Shop", parent, {0.5f, 1}, {0.5f, 0.5f}, {0, -600}, {820, 300});
    Panel(shop, ui::kPanelDark).raycastTarget = false;
    ShadowedText(Element("Title", &shop->transform(), {0.5f, 0}, {0.5f, 0}, {0, 14}, {700, 70}),
                 "CARD SHOP", 52, kWhite);

    // The shine pulses behind the button while a card is affordable.
    GameObject* shine =
        Element("Shine", &shop->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 40}, {760, 300});
    Image& glow = AddImage(shine, sprites::Glow(), {1, 0.85f, 0.3f, 0.8f});
    // The glow is a round picture stretched to 760 by 300, so that it shows on all sides of the
    // wide button, which is 560 by 170.
    glow.preserveAspect = false;
    glow.raycastTarget = false;
    shine->AddComponent<PulseAnimation>().peakScale = 1.12f;

    GameObject* buy = Element("BuyCardButton", &shop->transform(), {0.5f, 0.5f}, {0.5f, 0.5f},
                              {0, 40}, {560, 170});
    engine::Button& button = AddButton(buy, {0.95f, 0.62f, 0.12f, 1});
    // Sits on the button itself, so it takes in the label and the price as well as the face.
    auto& group = buy->AddComponent<engine::CanvasGroup>();
    ShadowedText(Element("Label", &buy->transform(), {0, 0.5f}, {0, 0.5f}, {30, 0}, {280, 110}),
                 "BUY CARD", 56, kWhite);
    GameObject* price =
        Element("Price", &buy->transform(), {1, 0.5f}, {1, 0.5f}, {-22, 0}, {210, 120});
    Panel(price, {0.12f, 0.08f, 0.22f, 0.85f}).raycastTarget = false;
    AddImage(Element("Gem", &price->transform(), {0, 0.5f}, {0, 0.5f}, {10, 0}, {80, 80}),
             sprites::Gem(), kWhite)
        .raycastTarget = false;
    Text& cost =
        AddText(Element("Cost", &price->transform(), {0, 0.5f}, {0, 0.5f}, {96, 0}, {106, 100}), "",
                64, kWhite);
    Count(cost).alignment = Text::HAlign::Left;

    // The shine has a pulse of its own with a set peak, apart from the button's pulse, which keeps
    // its default. The menu receives the button's pulse as a component but the shine as an object.
    menu.buyCardButton = &button;
    menu.buyCardCanvasGroup = &group;
    menu.buyCardAnimation = &buy->AddComponent<PulseAnimation>();
    menu.buyCardShine = shine;
    menu.cardCostText = &cost;
    // The action copies this address, so it does not depend on the locals of this function, which
    // are gone by the time of a press.
    MainMenuUI* m = &menu;
    OnClick(buy, [m] { m->BuyCard(); });
}

// The parts are stacked round the middle without touching. Measured from the centre, the title
// spans -635 to -485, the card -325 to 245, the level change 355 to 465 and the closing hint 515
// to 605. Enlarging the card means moving its neighbours.
NewCardAnimationUI& BuildRevealPanel(Transform* parent) {
    GameObject* panel = Stretched("RevealPanel", parent);
    AddImage(panel, nullptr, {0, 0, 0, 0.78f});  // catches every press while shown
    NewCardAnimationUI& reveal = panel->AddComponent<NewCardAnimationUI>();

    GameObject* rays =
        Element("Rays", &panel->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -40}, {1100, 1100});
    AddImage(rays, sprites::Rays(), kWhite).raycastTarget = false;
    reveal.rays = &rays->transform();

    GameObject* title =
        Element("Title", &panel->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -560}, {1000, 150});
    reveal.afterCardText = &ShadowedText(title, "", 120, sprites::kGold);

    // The card pops in as the formation editor shows it, half as large again: its name, role,
    // portrait, and the level and power it has now.
    GameObject* card = Element("Card", &panel->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -40},
                               kCardSize * 1.5f);
    GameObject* faceObject =
        Element("Face", &card->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, kCardSize);
    // Two objects share the scaling. The face is laid out at its normal 300 by 380 and scaled to
    // 450 by 570, the size of the card round it. The animation is given the outer card, so it can
    // change that scale without losing the 1.5 of the face.
    faceObject->transform().SetLocalScale(glm::vec3(1.5f));
    CardGraphics& face = CardFace(faceObject, 6);
    PowerAndLevel(face, faceObject);
    // A card face normally catches the pointer. Here that would keep a tap on the card from
    // reaching the full-screen panel behind it.
    face.GetComponent<Image>()->raycastTarget = false;
    reveal.cardFace = &face;
    reveal.image = face.icon;
    reveal.cardNameText = face.nameText;
    reveal.revealedCard = &card->transform();

    // The level change on a dark pill (both on one object, shown and hidden together).
    GameObject* fromTo =
        Element("FromTo", &panel->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 410}, {720, 110});
    Panel(fromTo, kGemPill).raycastTarget = false;
    reveal.fromToLevelText = &AddText(fromTo, "", 60, kWhite);

    GameObject* hint =
        Element("TapToClose", &panel->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 560}, {900, 90});
    ShadowedText(hint, "Tap to continue", 56, kWhite);
    hint->AddComponent<PulseAnimation>();
    reveal.tapToCloseHint = hint;
    return reveal;
}

// The component is passed in from the canvas rather than added to the panel, so hiding the panel
// does not take the component with it. Only the pictures and the panel are filled in here.
void BuildSettingsPanel(Transform* canvas, GameSettings& settings) {
    settings.soundOnSprite = sprites::SoundOn();
    settings.soundOffSprite = sprites::SoundOff();
    settings.vibrationOnSprite = sprites::VibrationOn();
    settings.vibrationOffSprite = sprites::VibrationOff();

    GameObject* menu = Stretched("SettingsPanel", canvas);
    AddImage(menu, nullptr, {0, 0, 0, 0.6f});  // keeps presses off the screen below
    GameObject* panel =
        Element("Panel", &menu->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {820, 900});
    Panel(panel, kPanelLight);
    GameObject* ribbon =
        Element("Header", &panel->transform(), {0.5f, 0}, {0.5f, 0.5f}, {0, 0}, {880, 160});
    Panel(ribbon, kButtonBlue);
    ShadowedText(Stretched("Title", &ribbon->transform()), "SETTINGS", 88, kWhite);

    GameSettings* s = &settings;
    // The image parameter is a reference to a pointer, so each call writes the new icon straight
    // into the matching field of the settings. The icon starts without a picture, because which of
    // the two sprites applies depends on the saved switch.
    auto row = [&](const char* name, const char* label, float y, Image*& image,
                   std::function<void()> action) {
        GameObject* button =
            Element(name, &panel->transform(), {0.5f, 0}, {0.5f, 0.5f}, {-170, y}, {220, 220});
        AddButton(button, kButtonBlue);
        image = &AddImage(Stretched("Icon", &button->transform(), 30), nullptr, kWhite);
        image->raycastTarget = false;
        OnClick(button, std::move(action));
        Text& text = AddText(
            Element("Label", &panel->transform(), {0.5f, 0}, {0, 0.5f}, {-20, y}, {360, 120}),
            label, 70, ui::kTextDark);
        text.alignment = Text::HAlign::Left;
    };
    // Rows are 270 apart and the buttons 220 high, which leaves 50 between them. A third row at
    // 800 would run into the close button, whose centre is at 780.
    row("SoundButton", "Sound", 260, settings.soundImage, [s] { s->SoundButton(); });
    row("VibrationButton", "Vibration", 530, settings.vibrationImage,
        [s] { s->VibrationButton(); });
    GameObject* close = LabelButton("CloseSettingsButton", &panel->transform(), {0.5f, 1},
                                    {0, -120}, {460, 150}, kButtonGreen, "CLOSE", 64);
    OnClick(close, [s] { s->CloseSettingsMenu(); });
    settings.settingsMenu = menu;
}

void BuildMainMenu(Transform* canvas, GameSettings& settings, int maxLevels) {
    GameObject* root = Stretched("MainMenu", canvas);
    Backdrop(&root->transform());
    MainMenuUI& menu = root->AddComponent<MainMenuUI>();
    Transform* t = &root->transform();

    // Placed on the root and not on the body, so it follows the window's corner when the window is
    // wider or taller than the reference.
    menu.currencyText = &GemCounter(t, {0, 0}, {0, 0}, {36, 40});

    // The gear, with the sound switch's picture beside it: a new player starts without sound and
    // should see at once where it is switched on.
    GameObject* gear = Element("SettingsButton", t, {1, 0}, {1, 0}, {-36, 40}, {260, 120});
    AddButton(gear, kGemPill);
    AddImage(Element("Gear", &gear->transform(), {0, 0.5f}, {0, 0.5f}, {16, 0}, {96, 96}),
             sprites::Gear(), kWhite)
        .raycastTarget = false;
    Image& badge =
        AddImage(Element("Sound", &gear->transform(), {1, 0.5f}, {1, 0.5f}, {-20, 0}, {96, 96}),
                 sprites::SoundOff(), kWhite);
    badge.raycastTarget = false;
    // The badges are a list, so a further picture of the sound switch can be added elsewhere and
    // kept in step.
    settings.soundBadges.push_back(&badge);
    // The y of 170 is the gear's top at 40 plus its height of 120 plus a gap of 10.
    GameObject* hint = Element("SoundOffHint", t, {1, 0}, {1, 0}, {-36, 170}, {420, 60});
    Text& hintText = AddText(hint, "Sound is off: tap here", 38, {1, 1, 1, 0.85f}, false);
    hintText.alignment = Text::HAlign::Right;
    settings.soundOffHint = hint;
    GameSettings* s = &settings;
    OnClick(gear, [s] { s->OpenSettingsMenu(); });

    // The middle of the screen keeps its reference layout, centred on taller or wider windows;
    // the gems, the gear and PLAY stay at the window's edges.
    Transform* body = Body(t);
    // Downwards in reference units, the name covers 210 to 330, the map 340 to 880, the dots 900
    // to 1010, the level label 1010 to 1140 and the shop 1170 to 1470. In a window 1920 high PLAY
    // follows at 1590, so little room is left between the parts.
    menu.worldNameText = &ShadowedText(
        Element("WorldName", body, {0.5f, 0}, {0.5f, 0}, {0, 210}, {1000, 120}), "", 100, kWhite);
    GameObject* map = Element("Map", body, {0.5f, 0}, {0.5f, 0}, {0, 340}, {900, 540});
    menu.mapImage = &AddImage(map, nullptr, kWhite);
    menu.mapImage->raycastTarget = false;
    menu.levelText =
        &ShadowedText(Element("LevelLabel", body, {0.5f, 0}, {0.5f, 0.5f}, {0, 1075}, {900, 130}),
                      "", 110, kWhite);

    // The count is that of the largest world, so a smaller world has dots to spare.
    BuildLevelDots(menu, body, maxLevels);
    BuildShop(menu, body);
    GameObject* play = LabelButton("MenuPlayButton", t, {0.5f, 1}, {0, -230}, {640, 200},
                                   kButtonGreen, "PLAY", 100);
    play->AddComponent<PulseAnimation>().peakScale = 1.03f;
    MainMenuUI* m = &menu;
    OnClick(play, [m] { m->Play(); });

    // Built last so that its dimmed background covers everything else in the menu, PLAY included.
    menu.newCardAnim = &BuildRevealPanel(t);
}

// --- formation editor -------------------------------------------------------------------------

// The reserve holds as many rows (1 or 2) as the roster can fill; `paged` when the roster can
// outgrow them. The army and the reserve sit centred between the hint and the buttons.
void BuildFormationEditor(Transform* canvas, int reserveRows, bool paged) {
    GameObject* root = Stretched("FormationEditor", canvas);
    Backdrop(&root->transform());
    Transform* t = &root->transform();
    FormationController& editor = root->AddComponent<FormationController>();
    Transform* body = Body(t);

    editor.levelText = &ShadowedText(
        Element("LevelLabel", body, {0.5f, 0}, {0.5f, 0}, {0, 50}, {900, 120}), "", 100, kWhite);
    AddText(Element("Hint", body, {0.5f, 0}, {0.5f, 0}, {0, 170}, {1000, 70}),
            "Drag a card onto another to swap them", 44, {1, 1, 1, 0.85f}, false);

    constexpr float kRowPitch = 340, kTitle = 85;
    // One row without pages gives 85 + 340 + 60 = 485, and two rows with pages give 85 + 680 + 120
    // = 885. The larger last term makes room for the pager.
    const float reserveHeight = kTitle + reserveRows * kRowPitch + (paged ? 120.0f : 60.0f);
    // The free band is 1440 high and starts at 250. The 550 is the army's 520 plus a gap of 30.
    // Two paged rows need 1435 in all, so top is 252.5; a single row needs 1035 and starts at
    // 452.5. A third row would not fit the band, which is why the caller stops at two.
    const float top = 250 + (1440 - (550 + reserveHeight)) * 0.5f;
    GameObject* army = Element("Army", body, {0.5f, 0}, {0.5f, 0}, {0, top}, {1040, 520});
    Panel(army, ui::kPanelDark).raycastTarget = false;
    ShadowedText(Element("Title", &army->transform(), {0.5f, 0}, {0.5f, 0}, {0, 14}, {900, 70}),
                 "YOUR ARMY", 54, sprites::kGold);
    GameObject* row = Element("FormationCards", &army->transform(), {0.5f, 0}, {0.5f, 0}, {0, 100},
                              {1000, kCardSize.y});
    // Empty places for the deck's three cards, created from left to right at -330, 0 and 330, so
    // the child order is the order on screen.
    for (int i = 0; i < 3; ++i)
        Element("Holder", &row->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {(i - 1) * 330.0f, 0},
                kCardSize);
    editor.formationCardsParent = &row->transform();

    GameObject* reserve =
        Element("Reserve", body, {0.5f, 0}, {0.5f, 0}, {0, top + 550}, {1040, reserveHeight});
    Panel(reserve, ui::kPanelDark).raycastTarget = false;
    ShadowedText(Element("Title", &reserve->transform(), {0.5f, 0}, {0.5f, 0}, {0, 14}, {900, 70}),
                 "RESERVE", 54, kWhite);
    editor.deployFightersContainer = reserve;
    // A sibling of the reserve panel and not its child, placed over it just below the title.
    // Hiding or moving the panel therefore leaves the cards as they are, and a change of the
    // panel's position has to be repeated here.
    GameObject* holders = Element("ReserveCards", body, {0.5f, 0}, {0.5f, 0},
                                  {0, top + 550 + kTitle}, {1000, reserveRows * kRowPitch});
    editor.deckCardsParent = &holders->transform();
    // Three cells across take 990 of the 1000 available. The row height is the same constant that
    // sized the panel, so cards and background stay in step.
    editor.reserveCellSize = {330, kRowPitch};
    editor.reserveRows = reserveRows;
    editor.reserveHolderTemplate = ReserveHolderTemplate();
    editor.formationCardTemplate = FormationCardTemplate();

    // Centred 62 above the panel's lower edge and 110 high, it covers 7 to 117 of the 120 reserved
    // for it. It is built whether or not the reserve is paged, and the editor receives it either
    // way.
    GameObject* pager = Element("ReservePager", &reserve->transform(), {0.5f, 1}, {0.5f, 0.5f},
                                {0, -62}, {620, 110});
    FormationController* e = &editor;
    OnClick(LabelButton("ReservePreviousButton", &pager->transform(), {0, 0.5f}, {70, 0},
                        {140, 110}, kButtonBlue, "<", 70),
            [e] { e->PreviousReservePage(); });
    OnClick(LabelButton("ReserveNextButton", &pager->transform(), {1, 0.5f}, {-70, 0}, {140, 110},
                        kButtonBlue, ">", 70),
            [e] { e->NextReservePage(); });
    editor.reservePageText =
        &ShadowedText(Stretched("Page", &pager->transform()), "1 / 1", 56, kWhite);
    editor.reservePager = pager;

    OnClick(LabelButton("BackButton", t, {0, 1}, {190, -110}, {300, 160}, kButtonBlue, "BACK", 64),
            [e] { e->BackButton(); });
    OnClick(LabelButton("InvadeButton", t, {1, 1}, {-330, -110}, {560, 180}, kButtonGreen,
                        "INVADE!", 84),
            [e] { e->InvadeButton(); });
}

}  // namespace

void DrawMissingLevelMaps(GameDesignSO& design) {
    constexpr sprites::MapTheme kThemes[] = {
        sprites::MapTheme::Meadow, sprites::MapTheme::Mountains, sprites::MapTheme::Embers};
    for (std::size_t w = 0; w < design.worlds.size(); ++w) {
        WorldSO& world = design.worlds[w];
        bool missing = false;
        // A first pass only looks for a gap, so a world whose levels all have pictures costs no
        // drawing. A world without levels is skipped as well.
        for (const Level& level : world.levels) missing = missing || !level.levelProgressionImage;
        if (!missing) continue;
        // One map is drawn for each level, even if a single one is missing, because the index of a
        // map is the index of its level. Themes repeat after three worlds, so the fourth gets
        // meadows again. Pictures already present are kept.
        const auto maps = sprites::LevelMaps(kThemes[w % 3], static_cast<int>(world.levels.size()));
        for (std::size_t l = 0; l < world.levels.size(); ++l)
            if (!world.levels[l].levelProgressionImage)
                world.levels[l].levelProgressionImage = maps[l];
    }
}

void BuildMenuScreens(const GameDesignSO& design) {
    GameObject* root = GameObject::Create("MenuCanvas");
    root->AddComponent<RectTransform>();
    engine::Canvas& canvas = root->AddComponent<engine::Canvas>();
    // Above the match canvas at 10 and below the tutorial hand's canvas at 100.
    canvas.SetSortingOrder(20);
    canvas.expand = true;
    Transform* t = &root->transform();

    // The settings component lives on the canvas, which is never hidden, so it sets the mixer
    // on the scene's first frame even when a retry skips the menu.
    GameSettings& settings = root->AddComponent<GameSettings>();
    // The size is made signed before 3 is taken away, so a roster smaller than the deck gives a
    // negative number that max turns into 0, not a huge unsigned one.
    const int largestReserve = std::max(0, static_cast<int>(design.allCards.size()) - 3);
    // Divides by three, rounding up, and keeps the result at 1 or 2. Eight cards leave 5 in
    // reserve, so two rows and no pages. Ten cards leave 7, which would be three rows; the clamp
    // makes it two, and 7 > 6 turns paging on. Three cards still get one row.
    const int reserveRows = std::clamp((largestReserve + 2) / 3, 1, 2);
    BuildFormationEditor(t, reserveRows, largestReserve > reserveRows * 3);
    int maxLevels = 0;
    for (const WorldSO& world : design.worlds)
        maxLevels = std::max(maxLevels, static_cast<int>(world.levels.size()));
    BuildMainMenu(t, settings, maxLevels);
    // Created after the menu so that it covers it.
    BuildSettingsPanel(t, settings);
}

}  // namespace game

/*
 * Builds the screens of the match in code: the canvas with progress, coins, slots, notes and
 * popups, a separate canvas for the tutorial hand, and the overlay template shown above unit
 * groups. Each builder lays out its objects and then stores pointers to them in the component that
 * drives them. BuildMatchScreens fixes the order, since the slot bar must exist before the parts
 * that refer to it and later siblings draw over earlier ones. It reads the published design and
 * registered sounds, so both must be ready. The emblem and badge sprites are registered
 * separately, before any design is loaded.
 */
#include "scene/ScreensBuilder.h"

#include <string>
#include <vector>

#include "artwork/ScreenSprites.h"
#include "audio/AudioData.h"
#include "designdata/GameDesign.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprites.h"
#include "engine/ui/Text.h"
#include "foundation/Registry.h"
#include "match/MatchManager.h"
#include "placement/CardGraphics.h"
#include "placement/Slot.h"
#include "placement/SlotsController.h"
#include "presentation/Billboard.h"
#include "scene/UiElements.h"
#include "screens/BattleBreakdownUI.h"
#include "screens/ButtonAction.h"
#include "screens/CoinsCounter.h"
#include "screens/CoinsLeftNote.h"
#include "screens/Diagnostics.h"
#include "screens/EndMatchUI.h"
#include "screens/LevelTitle.h"
#include "screens/PlayStageButton.h"
#include "screens/ProgressBar.h"
#include "screens/SpeedButton.h"
#include "screens/UnitCoinsObtained.h"
#include "screens/UnitStarsUI.h"
#include "screens/UpgradePopupUI.h"
#include "tutorials/MenuTutorialManager.h"
#include "tutorials/TutorialManager.h"
#include "tutorials/TutorialUI.h"
#include "tutorials/VideoHand.h"
#include "tutorials/VirtualHand.h"
#include "upgrades/UpgradeManager.h"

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

// --- the parts of the screen ------------------------------------------------------------------

void BuildTop(Transform* canvas) {
    GameObject* title = Element("LevelTitle", canvas, {0.5f, 0}, {0.5f, 0}, {0, 36}, {700, 80});
    LevelTitle& levelTitle = title->AddComponent<LevelTitle>();
    levelTitle.titleText = &ShadowedText(title, "", 60, kWhite);

    // Progress bar: a light rim round an opaque dark track (nothing of the scene shows through),
    // the blue fill, a numbered flag between two buildings' sections, the player's marker
    // travelling along it and the goal flag at its end, which turns the player's on a win.
    GameObject* bar = Element("ProgressBar", canvas, {0.5f, 0}, {0.5f, 0}, {0, 170}, {760, 48});
    Panel(bar, {0.93f, 0.94f, 0.98f, 1});
    // The layers are told apart by their insets: in a bar 48 high the track is 38 and the fill 30.
    // Flags, goal and player marker are created afterwards and so lie over the fill.
    Panel(Stretched("Track", &bar->transform(), 5), {0.07f, 0.09f, 0.16f, 1});
    GameObject* fill = Stretched("Fill", &bar->transform(), 9);
    Image& fillImage = AddImage(fill, sprites::RoundedRect(), sprites::kPlayerColor, true);
    // A filled image shows only a fraction of its width, from none at 0 to all of it at 1, so
    // progress changes one number and never the rectangle. It starts empty.
    fillImage.type = Image::Type::Filled;
    fillImage.fillMethod = Image::FillMethod::Horizontal;
    fillImage.SetFillAmount(0);
    GameObject* flags = Stretched("Flags", &bar->transform());
    GameObject* goal =
        Element("Goal", &bar->transform(), {1, 0.5f}, {0.3f, 0.8f}, {0, 0}, {96, 96});
    // The pivot, 30 percent across and 80 percent down, is the point of the picture that stands on
    // the end of the bar. The flags between the sections use the same pivot, so all of them stand
    // alike.
    Image& goalImage = AddImage(goal, sprites::OpponentFlag(), kWhite);
    GameObject* icon =
        Element("PlayerIcon", &bar->transform(), {0, 0.5f}, {0.5f, 0.5f}, {0, 0}, {70, 70});
    AddImage(icon, sprites::Circle(), kWhite);
    GameObject* iconInner = Stretched("Inner", &icon->transform(), 9);
    AddImage(iconInner, sprites::Circle(), sprites::kPlayerColor);

    // Added once the parts exist, and then given each of them. The rectangle of the bar itself is
    // passed too, as the measure for placing things along it.
    ProgressBar& progress = bar->AddComponent<ProgressBar>();
    progress.barBackground = bar->GetComponent<RectTransform>();
    progress.barFill = &fillImage;
    progress.playerIcon = icon->GetComponent<RectTransform>();
    progress.opponentFlagsContainer = &flags->transform();
    progress.playerFlagSprite = sprites::PlayerFlag();
    progress.goalFlag = &goalImage;
    progress.opponentFlag = engine::ObjectTemplate("OpponentFlag", [] {
        GameObject* flag = GameObject::Create("OpponentFlag");
        // Every flag starts in the middle of its parent, and its place along the bar is left to
        // the code that creates it. The number is empty for the same reason.
        flag->AddComponent<RectTransform>().Place({0.5f, 0.5f}, {0.3f, 0.8f}, {0, 0}, {88, 88});
        AddImage(flag, sprites::OpponentFlag(), kWhite);
        // The milestone's number on a dark disc under the flag's foot, readable over the fill.
        GameObject* badge =
            Element("Badge", &flag->transform(), {0.3f, 1}, {0.5f, 0}, {0, 8}, {64, 64});
        AddImage(badge, sprites::Circle(), {0.93f, 0.94f, 0.98f, 1});
        AddImage(Stretched("Inner", &badge->transform(), 4), sprites::Circle(),
                 {0.07f, 0.09f, 0.16f, 1});
        AddText(Stretched("Number", &badge->transform()), "", 44, kWhite);
        return flag;
    });

    // Coins: a pill at the top left with the coin and the amount.
    GameObject* coins = Element("Coins", canvas, {0, 0}, {0, 0}, {28, 250}, {250, 92});
    Panel(coins, kPanelDark);
    GameObject* coinIcon =
        Element("CoinIcon", &coins->transform(), {0, 0.5f}, {0, 0.5f}, {8, 0}, {78, 78});
    AddImage(coinIcon, sprites::Coin(), kWhite);
    GameObject* amount =
        Element("Amount", &coins->transform(), {0, 0.5f}, {0, 0.5f}, {96, 0}, {146, 80});
    // Inside a width of 250 the coin takes 8 to 86 and the amount 96 to 242. Left alignment keeps
    // the figure next to the coin however many digits it has.
    Text& coinsText = AddText(amount, "0", 56, sprites::kGold);
    Count(coinsText).alignment = Text::HAlign::Left;
    CoinsCounter& counter = coins->AddComponent<CoinsCounter>();
    counter.coinsText = &coinsText;
    counter.unitsCoinsObtainedTemplate = engine::ObjectTemplate("UnitCoinsObtained", [] {
        GameObject* label = GameObject::Create("UnitCoinsObtained");
        // Anchored to the top left corner with the pivot in its middle, so a position given to it
        // is the distance of its centre from that corner.
        label->AddComponent<RectTransform>().Place({0, 0}, {0.5f, 0.5f}, {0, 0}, {260, 96});
        engine::CanvasGroup& group = label->AddComponent<engine::CanvasGroup>();
        // The label appears over the playing field, and without this it could swallow a press
        // meant for something below.
        group.blocksRaycasts = false;
        GameObject* icon =
            Element("Coin", &label->transform(), {0, 0.5f}, {0, 0.5f}, {10, 0}, {72, 72});
        AddImage(icon, sprites::Coin(), kWhite).raycastTarget = false;
        GameObject* text =
            Element("Text", &label->transform(), {0, 0.5f}, {0, 0.5f}, {88, 0}, {170, 86});
        Text& t = ShadowedText(text, "", 66, sprites::kGold);
        // ShadowedText makes two texts, the first child's and the one it returns. Both need the
        // same alignment, or the shadow would stand apart from the letters.
        for (Text* part : {text->transform().GetChild(0)->gameObject().GetComponent<Text>(), &t})
            part->alignment = Text::HAlign::Left;
        UnitCoinsObtained& coins = label->AddComponent<UnitCoinsObtained>();
        coins.coinsText = &t;
        coins.canvasGroup = &group;
        return label;
    });
}

void BuildMiddle(Transform* canvas, SlotsController& slots) {
    // The lesson line sits on a dark pill shown only while a lesson runs, so it reads over roofs,
    // grass and soldiers alike.
    GameObject* tutorial =
        Element("TutorialText", canvas, {0.5f, 0}, {0.5f, 0.5f}, {0, 600}, {820, 150});
    // The component sits on the outer object and the visible pill is its child. Hiding the pill
    // between lessons therefore leaves the component active, able to show it again.
    TutorialUI& tutorialUi = tutorial->AddComponent<TutorialUI>();
    GameObject* pill = Stretched("Panel", &tutorial->transform());
    Panel(pill, {0.05f, 0.07f, 0.14f, 0.82f}).raycastTarget = false;
    tutorialUi.panel = pill;
    tutorialUi.textComp = &AddText(Stretched("Label", &pill->transform()), "", 84, sprites::kGold);
    tutorialUi.textComp->raycastTarget = false;
    // The drag lesson starts on the middle card of the slot bar.
    GameObject* handStart =
        Element("NoUnitsFrom", canvas, {0.5f, 1}, {0.5f, 0.5f}, {0, -230}, {10, 10});
    // A bare point without a picture, used only for its position. At 230 above the lower edge it
    // lies within the middle card, which reaches from 31 to 351.
    tutorialUi.noUnitsFrom = &handStart->transform();

    GameObject* full =
        Element("GridFullMessage", canvas, {0.5f, 1}, {0.5f, 0.5f}, {-120, -470}, {520, 100});
    // At the height of the play button and shifted left to make room for it. In a window 1080 wide
    // the message covers 160 to 680 and the button, when shown, begins at 708.
    Panel(full, {0.78f, 0.16f, 0.14f, 0.92f}).raycastTarget = false;
    AddText(Stretched("Text", &full->transform()), "The grid is full!", 48, kWhite);
    slots.gridFullMessage = full;
}

void BuildPlayButton(Transform* canvas) {
    // Anchored to the right edge: pivot x 0 puts the button just off screen, 1 on screen. The
    // button's rectangle is wider than its face, so the shown face keeps a margin from the edge
    // and its rounded corners whole.
    GameObject* play = Element("PlayButton", canvas, {1, 1}, {0, 0.5f}, {0, -470}, {372, 150});
    // Fully transparent but still the press target, so the whole 372 by 150 reacts. The face and
    // its parts pass presses on to it. The face is 340 wide, which leaves a margin of 32 at the
    // window's edge.
    AddButton(play, {0, 0, 0, 0});
    GameObject* face =
        Element("Face", &play->transform(), {0, 0.5f}, {0, 0.5f}, {0, 0}, {340, 140});
    Panel(face, kButtonGreen).raycastTarget = false;
    GameObject* arrow =
        Element("Arrow", &face->transform(), {0, 0.5f}, {0, 0.5f}, {26, 0}, {84, 84});
    AddImage(arrow, sprites::PlayArrow(), kWhite).raycastTarget = false;
    Text& label = ShadowedText(
        Element("Label", &face->transform(), {0, 0.5f}, {0, 0.5f}, {110, 0}, {210, 100}), "FIGHT!",
        60, kWhite);
    label.raycastTarget = false;
    play->AddComponent<PlayStageButton>();
}

// The note that the army left to fight with coins that could still buy a unit.
void BuildCoinsLeftNote(Transform* canvas, const SlotsController& slots) {
    GameObject* note =
        Element("CoinsLeftNote", canvas, {0.5f, 0}, {0.5f, 0.5f}, {0, 430}, {760, 110});
    engine::CanvasGroup& group = note->AddComponent<engine::CanvasGroup>();
    // The note is for reading only, so presses go through it to the field.
    group.blocksRaycasts = false;
    Panel(note, {0.05f, 0.07f, 0.14f, 0.85f}).raycastTarget = false;
    CoinsLeftNote& coinsLeft = note->AddComponent<CoinsLeftNote>();
    coinsLeft.text = &AddText(Stretched("Text", &note->transform()), "", 52, sprites::kGold);
    coinsLeft.canvasGroup = &group;
    // Held as a pointer to const: the note may look at the slots but not change them. This is why
    // the slot bar has to be built first.
    coinsLeft.slots = &slots;
}

GameObject* BuildSlot(Transform* container, int index, float x) {
    // The names run Slot0, Slot1 and so on. The string is a local because Element takes a plain
    // character pointer, which must stay valid for the length of the call.
    const std::string name = "Slot" + std::to_string(index);
    GameObject* slot =
        Element(name.c_str(), container, {0.5f, 0.5f}, {0.5f, 0.5f}, {x, 0}, {300, 320});
    // The face catches the pointer so drags that start on a card reach the bar.
    CardGraphics& card = CardFace(slot, 12);

    GameObject* cost =
        Element("Cost", &slot->transform(), {0.5f, 1}, {0.5f, 0.5f}, {0, -4}, {210, 78});
    // The pill is centred almost on the card's lower edge, so about half of it hangs below the
    // card. Like the other decorations it passes the pointer on, which keeps the entire card
    // draggable.
    Panel(cost, {0.12f, 0.10f, 0.08f, 0.9f}).raycastTarget = false;
    GameObject* coin = Element("Coin", &cost->transform(), {0, 0.5f}, {0, 0.5f}, {8, 0}, {62, 62});
    AddImage(coin, sprites::Coin(), kWhite).raycastTarget = false;
    GameObject* costText =
        Element("Text", &cost->transform(), {0, 0.5f}, {0, 0.5f}, {76, 0}, {126, 70});
    card.usageCostText = &Count(AddText(costText, "", 50, sprites::kGold));
    // The same gold as the text above, stored as the face's cost colour. The two have to be
    // changed together.
    card.usageCostColor = sprites::kGold;
    card.usageCostText->alignment = Text::HAlign::Left;
    card.usageCostContainer = cost;

    GameObject* uses =
        Element("Uses", &slot->transform(), {1, 0}, {0.5f, 0.5f}, {-30, 30}, {90, 60});
    Panel(uses, kButtonBlue).raycastTarget = false;
    card.usagesLeftText = &AddText(Stretched("Text", &uses->transform()), "", 38, kWhite);
    card.usagesLeftContainer = uses;

    // The index ties this card to the match's slot of the same number. Slots are created in index
    // order, so it is also the child's position in the container.
    slot->AddComponent<Slot>().index = index;
    return slot;
}

SlotsController& BuildSlotBar(Transform* canvas) {
    GameObject* bar = Element("SlotBar", canvas, {0.5f, 1}, {0.5f, 1}, {0, 0}, {1080, 390});
    Panel(bar, kPanelDark);
    GameObject* container =
        Element("Slots", &bar->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 4}, {1000, 340});
    // Taking 1 from the index centres a row of three: the cards stand at -335, 0 and 335 and span
    // 970 of the 1000. Another slot count would need another offset and pitch.
    for (int i = 0; i < MatchManager::kSlotCount; ++i)
        BuildSlot(&container->transform(), i, (i - 1) * 335.0f);
    SlotsController& controller = bar->AddComponent<SlotsController>();
    controller.slotsContainer = &container->transform();
    controller.barGroup = &bar->AddComponent<engine::CanvasGroup>();
    // Over the slots while a bought group is held: the bar reads as a place to drop it back.
    GameObject* hint = Stretched("CancelHint", &bar->transform(), 12);
    // Created after the slots so that it covers them. It does not catch the pointer, because the
    // drop has to land on the bar beneath.
    Panel(hint, {0.05f, 0.07f, 0.14f, 0.80f}).raycastTarget = false;
    AddText(Stretched("Text", &hint->transform()), "Drop here to cancel", 64, kWhite);
    controller.cancelHint = hint;
    return controller;
}

// A popup: a dimmed backdrop over the whole screen whose first child is the panel.
GameObject* Popup(const char* name, Transform* canvas, GameObject*& panel, Color headerColor,
                  const char* header) {
    // Gives back the backdrop, which is what gets shown and hidden, and hands out the panel
    // through the reference for the caller to fill. The panel must stay the first child, so
    // anything else added to the popup comes after it, as the breakdown does.
    GameObject* popup = Stretched(name, canvas);
    AddImage(popup, nullptr, {0, 0, 0, 0.55f});
    panel = Element("Panel", &popup->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -40}, {820, 760});
    Panel(panel, {0.98f, 0.95f, 0.88f, 1});
    GameObject* ribbon =
        Element("Header", &panel->transform(), {0.5f, 0}, {0.5f, 0.5f}, {0, 0}, {900, 170});
    // Centred on the panel's upper edge, so half its height stands above the panel, and wider than
    // it by 40 on each side.
    Panel(ribbon, headerColor);
    ShadowedText(Stretched("Title", &ribbon->transform()), header, 96, kWhite);
    return popup;
}

// The post-battle report under an end popup's panel: a header line, one row per deck card and,
// on the defeat popup, the hint. Rows are 100 high so names and figures read at half size.
void BuildBreakdown(GameObject* popup, bool withHint) {
    const float rowsTop = 70, rowHeight = 100, hintHeight = withHint ? 130.0f : 0.0f;
    // Without the hint this is 70 + 300 + 20 = 390, and with it 520. The box grows upward from 24
    // above the lower edge. In a window 1920 high the taller one starts at 1376, below the panel,
    // which ends at 1300.
    const float height = rowsTop + 3 * rowHeight + hintHeight + 20;
    GameObject* box =
        Element("Breakdown", &popup->transform(), {0.5f, 1}, {0.5f, 1}, {0, -24}, {980, height});
    Panel(box, {0.98f, 0.95f, 0.88f, 1}).raycastTarget = false;
    BattleBreakdownUI& ui = box->AddComponent<BattleBreakdownUI>();
    // Covers the settings shared by headers and figures and returns the text, so a header can be
    // filled in the same statement. The position is that of the upper left corner inside the given
    // parent.
    auto label = [](GameObject* parent, const char* name, vec2 at, vec2 size, float font,
                    Color color, Text::HAlign align) -> Text& {
        Text& t =
            AddText(Element(name, &parent->transform(), {0, 0}, {0, 0}, at, size), "", font, color);
        t.alignment = align;
        t.wrap = false;
        t.raycastTarget = false;
        return t;
    };
    const Color muted{0.45f, 0.36f, 0.27f, 1};
    // Headers repeat the left edge and width of the columns below them. This one spans 380 to 710,
    // over both the bar at 380 to 590 and the figure that ends at 700. Moving a column means
    // changing two places.
    label(box, "DamageHeader", {380, 14}, {330, 50}, 38, muted, Text::HAlign::Center)
        .SetText("DAMAGE");
    label(box, "KillsHeader", {720, 14}, {120, 50}, 38, muted, Text::HAlign::Center)
        .SetText("KILLS");
    label(box, "LostHeader", {845, 14}, {120, 50}, 38, muted, Text::HAlign::Center).SetText("LOST");
    // One row for each of the deck's three cards, at 70, 170 and 270 from the top. The height
    // above counts the same three rows.
    for (int r = 0; r < 3; ++r) {
        BattleBreakdownUI::Row row;
        row.root = Element("Row", &box->transform(), {0, 0}, {0, 0}, {0, rowsTop + r * rowHeight},
                           {980, rowHeight});
        Image& icon =
            AddImage(Element("Icon", &row.root->transform(), {0, 0}, {0, 0}, {24, 8}, {84, 84}),
                     nullptr, kWhite);
        icon.raycastTarget = false;
        row.icon = &icon;
        row.name =
            &label(row.root, "Name", {118, 10}, {262, 80}, 42, kTextDark, Text::HAlign::Left);
        GameObject* track =
            Element("Track", &row.root->transform(), {0, 0}, {0, 0}, {380, 26}, {210, 48});
        Panel(track, {0.86f, 0.80f, 0.70f, 1}).raycastTarget = false;
        Image& bar = AddImage(Stretched("Bar", &track->transform(), 5), sprites::RoundedRect(),
                              sprites::kPlayerColor, true);
        bar.type = Image::Type::Filled;
        bar.fillMethod = Image::FillMethod::Horizontal;
        bar.raycastTarget = false;
        row.damageBar = &bar;
        row.damage =
            &label(row.root, "Damage", {580, 10}, {120, 80}, 46, kTextDark, Text::HAlign::Right);
        row.kills =
            &label(row.root, "Kills", {720, 10}, {120, 80}, 50, kTextDark, Text::HAlign::Center);
        row.lost = &label(row.root, "Lost", {845, 10}, {120, 80}, 50, {0.62f, 0.14f, 0.16f, 1},
                          Text::HAlign::Center);
        // The row is stored by value, so its pointers have to be set before this line. Later
        // changes to the local would not reach the list.
        ui.rows.push_back(row);
    }
    // Only the defeat report gets a hint text. On the victory report the field is left as it was,
    // so code that writes the hint has to check it.
    if (withHint) {
        Text& hint = AddText(Element("Hint", &box->transform(), {0, 0}, {0, 0},
                                     {40, rowsTop + 3 * rowHeight + 6}, {900, hintHeight}),
                             "", 44, {0.10f, 0.30f, 0.62f, 1});
        hint.raycastTarget = false;
        ui.hintText = &hint;
    }
}

void BuildPopups(Transform* canvas) {
    // Placed on the canvas and not on a popup, so it stays active while both popups are hidden and
    // can show either of them.
    EndMatchUI& end = canvas->gameObject().AddComponent<EndMatchUI>();
    end.winSFX = SoundCue("win");
    end.loseSFX = SoundCue("lose");

    GameObject* winPanel = nullptr;
    end.winPopup = Popup("WinPopup", canvas, winPanel, {0.95f, 0.66f, 0.12f, 1}, "VICTORY!");
    for (int i = 0; i < 3; ++i) {
        const float x = (i - 1) * 170.0f;
        // The middle star is larger, 190 against 150, and sits 25 higher. Stars are stored from
        // left to right, so the index in the list is the position on screen. They start out gold,
        // and the two colours below are for telling earned from missed ones.
        const float size = i == 1 ? 190.0f : 150.0f;
        GameObject* star = Element("Star", &winPanel->transform(), {0.5f, 0}, {0.5f, 0.5f},
                                   {x, i == 1 ? 210.0f : 235.0f}, {size, size});
        end.stars.push_back(&AddImage(star, sprites::Star(), sprites::kGold));
    }
    end.earnedStarColor = sprites::kGold;
    end.missedStarColor = {0.80f, 0.76f, 0.68f, 1};
    GameObject* reward =
        Element("Reward", &winPanel->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 40}, {460, 140});
    Panel(reward, {0.20f, 0.15f, 0.32f, 0.9f});
    AddImage(Element("Gem", &reward->transform(), {0, 0.5f}, {0, 0.5f}, {24, 0}, {110, 110}),
             sprites::Gem(), kWhite);
    GameObject* rewardLabel =
        Element("Text", &reward->transform(), {0, 0.5f}, {0, 0.5f}, {150, 0}, {290, 120});
    end.rewardText = &Count(AddText(rewardLabel, "+0", 84, kWhite));
    GameObject* next = Element("NextButton", &winPanel->transform(), {0.5f, 1}, {0.5f, 0.5f},
                               {0, -110}, {460, 140});
    AddButton(next, kButtonGreen);
    ShadowedText(Stretched("Label", &next->transform()), "NEXT", 66, kWhite);

    // Receives the popup and not its panel, because the report lies below the panel and is placed
    // from the bottom of the screen.
    BuildBreakdown(end.winPopup, false);

    GameObject* defeatPanel = nullptr;
    end.defeatPopup = Popup("DefeatPopup", canvas, defeatPanel, {0.62f, 0.14f, 0.16f, 1}, "DEFEAT");
    Text& message =
        AddText(Element("Message", &defeatPanel->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -20},
                        {700, 260}),
                "Your army has fallen.\nGather your forces\nand try again!", 54, kTextDark, false);
    // Set for the message's three lines, which are broken by hand; automatic wrapping is not
    // relied on.
    message.lineSpacing = 1.15f;
    GameObject* retry = Element("RetryButton", &defeatPanel->transform(), {0.5f, 1}, {0.5f, 0.5f},
                                {0, -110}, {460, 140});
    AddButton(retry, kButtonBlue);
    ShadowedText(Stretched("Label", &retry->transform()), "RETRY", 66, kWhite);

    BuildBreakdown(end.defeatPopup, true);

    // A copy of the component's address for both actions. It remains valid because the component
    // and the buttons belong to the same canvas.
    EndMatchUI* endUi = &end;
    next->AddComponent<ButtonAction>().action = [endUi] { endUi->NextButton(); };
    retry->AddComponent<ButtonAction>().action = [endUi] { endUi->RetryButton(); };
}

// The tutorials' pointer hand on a canvas of its own above every screen; it never takes the
// pointer. The hand's pivot is its fingertip, and the tap ring is centred there.
void BuildTutorialOverlay() {
    GameObject* root = GameObject::Create("TutorialCanvas");
    root->AddComponent<RectTransform>();
    root->AddComponent<engine::Canvas>().SetSortingOrder(100);
    // Holds for the entire canvas, so a press under the hand still reaches the real button the
    // lesson points at.
    root->AddComponent<engine::CanvasGroup>().blocksRaycasts = false;
    Transform* canvas = &root->transform();

    const vec2 tip{sprites::kPointingHandTipX, sprites::kPointingHandTipY};
    // With the fingertip as pivot and an anchor in the top left corner, setting the hand's
    // position puts the fingertip there. The ring uses the same fraction as its anchor within the
    // hand and so stays on the fingertip at any size.
    GameObject* hand = Element("Hand", canvas, {0, 0}, tip, {0, 0}, {250, 250});
    AddImage(hand, sprites::PointingHand(), kWhite).raycastTarget = false;
    GameObject* tap = Element("Tap", &hand->transform(), tip, {0.5f, 0.5f}, {0, 0}, {170, 170});
    AddImage(tap, engine::Sprites::Ring(0.16f), {1, 1, 1, 0.9f}).raycastTarget = false;

    GameObject* handObject = GameObject::Create("VirtualHand", canvas);
    // The script has an object of its own beside the picture it moves, so hiding the picture does
    // not switch the script off.
    VirtualHand& virtualHand = handObject->AddComponent<VirtualHand>();
    virtualHand.hand = hand->GetComponent<RectTransform>();
    virtualHand.tap = tap->GetComponent<RectTransform>();

    GameObject::Create("TutorialManager")->AddComponent<TutorialManager>();
    GameObject::Create("MenuTutorialManager")->AddComponent<MenuTutorialManager>();

    // The design is null if none has been published, in which case this part is left out.
    // CreateGameDesign therefore has to run before the screens are built.
    if (GameDesign::config && GameDesign::config->videoHand) {
        GameObject* video = Element("VideoHand", canvas, {0, 0}, tip, {0, 0}, {250, 250});
        VideoHand& videoHand = video->AddComponent<VideoHand>();
        videoHand.hand = &video->transform();
        GameObject* open = Stretched("Normal", &video->transform());
        AddImage(open, sprites::PointingHand(), kWhite).raycastTarget = false;
        GameObject* pressed = Stretched("Click", &video->transform());
        AddImage(pressed, sprites::PointingHand(), {0.85f, 0.88f, 1, 1}).raycastTarget = false;
        // The pressed hand is the same picture, a little smaller and tinted, so the change from
        // one to the other reads as a tap.
        pressed->transform().SetLocalScale(glm::vec3(0.85f));
        videoHand.handNormal = open;
        videoHand.handClick = pressed;
        GameObject::Create("VideoHandBehaviour")->AddComponent<VideoHandBehaviour>();
    }
}

// The fight's 1x/2x toggle at the top right, opposite the coins and clear of the progress bar.
void BuildSpeedButton(Transform* canvas) {
    GameObject* go = Element("SpeedButton", canvas, {1, 0}, {1, 0}, {-28, 250}, {190, 92});
    AddButton(go, kButtonBlue);
    SpeedButton& speed = go->AddComponent<SpeedButton>();
    // The text is only a starting value. The component keeps the label so it can be rewritten when
    // the speed changes.
    speed.label = &ShadowedText(Stretched("Label", &go->transform()), "1x", 60, kWhite);
    speed.label->raycastTarget = false;
}

// The upgrade popup: a header with the countdown, the rule of the countdown, and three offers
// stacked as wide buttons, each a badge, the upgrade's name and its one line of numbers.
void BuildUpgradePopup(Transform* canvas) {
    constexpr Color kHeader{0.42f, 0.22f, 0.78f, 1};
    GameObject* popup = Stretched("UpgradePopup", canvas);
    AddImage(popup, nullptr, {0, 0, 0, 0.5f});
    // This group sits on the popup and so also takes in the panel, while the second one further
    // down covers the panel alone. Whatever is applied to the outer group is passed on to the
    // inner.
    engine::CanvasGroup& backdrop = popup->AddComponent<engine::CanvasGroup>();

    GameObject* panel =
        Element("Panel", &popup->transform(), {0.5f, 0}, {0.5f, 0}, {0, 300}, {1000, 1150});
    Panel(panel, {0.98f, 0.95f, 0.88f, 1});
    engine::CanvasGroup& panelGroup = panel->AddComponent<engine::CanvasGroup>();
    GameObject* ribbon =
        Element("Header", &panel->transform(), {0.5f, 0}, {0.5f, 0.5f}, {0, 10}, {1040, 150});
    Panel(ribbon, kHeader);
    ShadowedText(Element("Title", &ribbon->transform(), {0, 0.5f}, {0, 0.5f}, {30, 0}, {790, 130}),
                 "CHOOSE AN UPGRADE", 64, kWhite);
    GameObject* clock =
        Element("Countdown", &ribbon->transform(), {1, 0.5f}, {1, 0.5f}, {-24, 0}, {180, 180});
    AddImage(clock, sprites::Circle(), sprites::kGold);
    // The inset of 12 leaves a gold rim round the dark disc. The clock is 180 across on a ribbon
    // 150 high, so it stands out by 15 above and below.
    GameObject* clockInner = Stretched("Inner", &clock->transform(), 12);
    AddImage(clockInner, sprites::Circle(), {0.20f, 0.08f, 0.40f, 1});
    Text& seconds = AddText(Stretched("Seconds", &clock->transform()), "", 92, kWhite);

    GameObject* track =
        Element("TimeBar", &panel->transform(), {0.5f, 0}, {0.5f, 0}, {0, 110}, {900, 30});
    Panel(track, {0.20f, 0.15f, 0.32f, 0.35f});
    Image& fill =
        AddImage(Stretched("Fill", &track->transform(), 4), sprites::RoundedRect(), kHeader, true);
    fill.type = Image::Type::Filled;
    fill.fillMethod = Image::FillMethod::Horizontal;
    GameObject* rule =
        Element("Rule", &panel->transform(), {0.5f, 0}, {0.5f, 0}, {0, 150}, {920, 70});
    // The wording comes from the component that also changes it, so both share one constant.
    Text& ruleText = AddText(rule, UpgradePopupUI::RuleWhileOpen, 46, kTextDark);

    std::vector<UpgradePopupUI::Choice> choices;
    // The offers start at 250, 550 and 850, each 270 high with 30 between. The last ends at 1120
    // in a panel of 1150, so a fourth would fall outside and the panel would have to grow.
    for (int k = 0; k < UpgradeManager::OfferCount; ++k) {
        const std::string name = "UpgradeChoice" + std::to_string(k);
        GameObject* card = Element(name.c_str(), &panel->transform(), {0.5f, 0}, {0.5f, 0},
                                   {0, 250 + k * 300.0f}, {920, 270});
        AddButton(card, kCardEdge);
        UpgradePopupUI::Choice choice;
        choice.root = card;
        choice.group = &card->AddComponent<engine::CanvasGroup>();
        GameObject* face = Stretched("Face", &card->transform(), 8);
        // The button's own colour remains visible as an edge of 8 round the face. The face lets
        // presses through, so they reach the button on the card.
        Panel(face, kCardFace).raycastTarget = false;
        GameObject* frame = Stretched("Highlight", &card->transform(), -14);
        // Reaches 14 past the card on each side, which makes it show as a frame when it is on.
        Panel(frame, sprites::kGold).raycastTarget = false;
        frame->transform().SetSiblingIndex(0);  // behind the card
        choice.highlight = frame;
        GameObject* badge =
            Element("Icon", &card->transform(), {0, 0.5f}, {0, 0.5f}, {24, 0}, {220, 220});
        choice.icon = &AddImage(badge, nullptr, kWhite);
        choice.icon->raycastTarget = false;
        Text& title =
            AddText(Element("Name", &card->transform(), {0, 0}, {0, 0}, {270, 26}, {620, 90}), "",
                    62, kTextDark);
        title.alignment = Text::HAlign::Left;
        choice.nameText = &title;
        Text& line = AddText(
            Element("Description", &card->transform(), {0, 0}, {0, 0}, {270, 116}, {630, 130}), "",
            46, {0.30f, 0.20f, 0.12f, 1}, false);
        line.alignment = Text::HAlign::Left;
        line.verticalAlignment = Text::VAlign::Top;
        choice.descriptionText = &line;
        // The popup's component does not exist yet at this point, so the action keeps the popup
        // and looks the component up on each press. The number is copied, since the loop variable
        // changes. If no component is found, the press does nothing.
        card->AddComponent<ButtonAction>().action = [popup, k] {
            if (auto* ui = popup->GetComponent<UpgradePopupUI>()) ui->ChooseButton(k);
        };
        choices.push_back(choice);
    }
    // Last, since it hides the popup when it wakes.
    UpgradePopupUI& ui = popup->AddComponent<UpgradePopupUI>();
    // The list was gathered in a local because the component is added only after the cards. Moving
    // it avoids a copy. The remaining fields are also set after waking, so the component cannot
    // use them while it wakes.
    ui.choices = std::move(choices);
    ui.backdrop = &backdrop;
    ui.panel = &panelGroup;
    ui.countdownText = &seconds;
    ui.countdownFill = &fill;
    ui.ruleText = &ruleText;
}

void BuildDiagnostics(Transform* canvas) {
    GameObject* fps = Element("FpsLabel", canvas, {1, 0}, {1, 0}, {-20, 20}, {260, 50});
    // On the canvas and apart from the label, so it does not depend on the label being shown.
    Diagnostics& diagnostics = canvas->gameObject().AddComponent<Diagnostics>();
    diagnostics.fpsText = &AddText(fps, "", 36, {0.7f, 1, 0.7f, 1}, false);
    diagnostics.fpsText->alignment = Text::HAlign::Right;
    // The label is built in either case. Without a published design the display is off.
    diagnostics.showFps = GameDesign::config && GameDesign::config->debugShowFPS;
}

}  // namespace

void RegisterScreenAssets() {
    using sprites::Emblem;
    // The names are the link to the data files, which refer to the pictures by these strings.
    // Renaming one here means renaming it there. RegisterContent runs this before the design is
    // loaded.
    const std::pair<const char*, Emblem> emblems[] = {
        {"icon_sword", Emblem::Sword},   {"icon_bow", Emblem::Bow},
        {"icon_hammer", Emblem::Hammer}, {"icon_staff", Emblem::Staff},
        {"icon_dagger", Emblem::Dagger}, {"icon_shield", Emblem::Shield}};
    for (const auto& [name, emblem] : emblems)
        Registry<std::shared_ptr<engine::Sprite>>::Register(name, sprites::CardEmblem(emblem));
    using sprites::UpgradeIcon;
    const std::pair<const char*, UpgradeIcon> badges[] = {
        {"upgrade_attack", UpgradeIcon::Attack},
        {"upgrade_health", UpgradeIcon::Health},
        {"upgrade_attack_speed", UpgradeIcon::AttackSpeed},
        {"upgrade_move_speed", UpgradeIcon::MoveSpeed},
        {"upgrade_level", UpgradeIcon::LevelUp},
        {"upgrade_swap", UpgradeIcon::Swap},
        {"upgrade_prices", UpgradeIcon::Prices}};
    for (const auto& [name, icon] : badges)
        Registry<std::shared_ptr<engine::Sprite>>::Register(name, sprites::UpgradeBadge(icon));
}

void BuildMatchScreens() {
    GameObject* root = GameObject::Create("MatchCanvas");
    root->AddComponent<RectTransform>();
    engine::Canvas& canvas = root->AddComponent<engine::Canvas>();
    canvas.SetSortingOrder(10);
    Transform* t = &root->transform();

    // The order is also the drawing order on this canvas. The upgrade popup covers the bar, the
    // notes and the buttons, and the end popups come after it, so they win if both are shown. The
    // slot bar is placed before the middle and the coins note because both take its controller.
    BuildTop(t);
    BuildPlayButton(t);
    SlotsController& slots = BuildSlotBar(t);
    BuildMiddle(t, slots);
    BuildCoinsLeftNote(t, slots);
    BuildSpeedButton(t);
    BuildUpgradePopup(t);
    BuildPopups(t);
    BuildDiagnostics(t);
    BuildTutorialOverlay();
}

const engine::ObjectTemplate& UnitGroupOverlayTemplate() {
    // One template serves the whole process, created on the first call. Its function captures
    // nothing from a scene, so the template remains usable after a reload.
    static const engine::ObjectTemplate overlay("UnitGroupGraphic", [] {
        // A world-space canvas above the group, turned to the camera; the stars panel below it
        // keeps a scale of 1 so the merge hint can grow it to 1.4.
        GameObject* root = GameObject::Create("UnitGroupGraphic");
        root->AddComponent<RectTransform>().SetSizeDelta({400, 220});
        engine::Canvas& canvas = root->AddComponent<engine::Canvas>();
        canvas.SetRenderMode(engine::Canvas::RenderMode::WorldSpace);
        root->transform().SetLocalPosition({0, 4.3f, 0});
        // Brings the layout units down to the size of the world: 400 by 220 becomes 4.4 by 2.42.
        // Everything inside can then be laid out in the same units as the other screens.
        root->transform().SetLocalScale(glm::vec3(0.011f));
        root->AddComponent<Billboard>();

        GameObject* panel = Stretched("Stars", &root->transform());
        UnitStarsUI& stars = panel->AddComponent<UnitStarsUI>();
        // On the grid: about 30 pixels a star at 540x960, just over the heads of a level-2 unit.
        stars.starsOnGrid = true;
        // These values are for groups standing on the grid, which is what the flag above them
        // selects. The offset and the rise per level are kept apart so that taller units can carry
        // their stars higher.
        stars.gridScale = 0.75f;
        stars.gridOffset = {0, 40};
        stars.gridRisePerLevel = 50;
        GameObject* glow =
            Element("LevelUp", &panel->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {440, 300});
        // Starts fully transparent, so nothing is seen until its alpha is raised.
        stars.levelUpImage = &AddImage(glow, sprites::Glow(), {1, 1, 1, 0});
        stars.levelUpImage->preserveAspect = false;
        GameObject* name =
            Element("Name", &panel->transform(), {0.5f, 0}, {0.5f, 0}, {0, 0}, {400, 80});
        stars.nameText = &ShadowedText(name, "", 58, kWhite);
        // The stars are as wide as their spacing of 110 and so stand edge to edge, 330 across in a
        // panel of 400. They are stored from left to right.
        for (int i = 0; i < 3; ++i) {
            GameObject* star = Element("Star", &panel->transform(), {0.5f, 1}, {0.5f, 1},
                                       {(i - 1) * 110.0f, 0}, {110, 110});
            AddImage(star, sprites::Star(), sprites::kGold);
            star->SetActive(false);  // until the group's level is known
            stars.stars.push_back(star);
        }
        return root;
    });
    return overlay;
}

}  // namespace game

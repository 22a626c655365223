/*
 * Copies the battle's per-card statistics into the report rows, matching row to card by index.
 * Fill runs at each enable and overwrites what the rows showed before; cards beyond the last row
 * are not shown.
 */
#include "screens/BattleBreakdownUI.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "battlestats/BattleStats.h"
#include "designdata/GameDesignSO.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

void BattleBreakdownUI::Fill() {
    const BattleStats* stats = BattleStats::Instance;
    if (!stats) return;
    const auto& cards = stats->Cards();
    // Bars are relative to the strongest card, not to the total: damages of 200 and 50 fill 1 and
    // 0.25. If no card dealt damage, best stays 0 and the division is skipped.
    float best = 0;
    for (const BattleStats::CardStats& c : cards) best = std::max(best, c.damage);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const Row& row = rows[r];
        const bool used = r < cards.size() && cards[r].card;
        if (row.root) row.root->SetActive(used);
        if (!used) continue;
        const BattleStats::CardStats& c = cards[r];
        if (row.icon) row.icon->SetSprite(c.card->icon);
        if (row.name) row.name->SetText(c.card->unitName);
        if (row.damageBar) row.damageBar->SetFillAmount(best > 0 ? c.damage / best : 0);
        if (row.damage) row.damage->SetText(std::to_string(std::lround(c.damage)));
        if (row.kills) row.kills->SetText(std::to_string(c.kills));
        if (row.lost) row.lost->SetText(std::to_string(c.lost));
    }
    if (hintText) hintText->SetText(stats->Hint());
}

}  // namespace game

/*
 * Sorts a step's boxes by the grid cells they touch, then answers which boxes share cells with a
 * query box. The calls must run Clear, one Add per box, then Build, before Query sees the new
 * boxes. Build picks one of two layouts over the same sorted order, a table of cell starts or a
 * plain sorted list, and Row hides the choice by turning a row of cells into a run of sorted_.
 * Query is const yet stamps seen_ and query_, so two queries must not run on one grid at the same
 * time.
 */
#include "engine/nav/CrowdGrid.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Row, cell, then the last added first.
bool Before(std::int16_t ya, std::int16_t xa, std::uint16_t ida, std::int16_t yb, std::int16_t xb,
            std::uint16_t idb) {
    if (ya != yb) return ya < yb;
    if (xa != xb) return xa < xb;
    return ida > idb;
}

}  // namespace

void CrowdGrid::Init(float cellSize, int maxItems) {
    invCellSize_ = 1.0f / cellSize;
    // A box lies in one to four cells.
    added_.reserve(static_cast<std::size_t>(maxItems) * 4);
    sorted_.reserve(static_cast<std::size_t>(maxItems) * 4);
    // This capacity is also the limit Build tests before it uses the table: 100 items reserve 5697
    // starts, enough for 5696 cells and the closing one.
    cellStart_.reserve(static_cast<std::size_t>(maxItems) * 16 + 4097);
    cursor_.reserve(cellStart_.capacity());
    // Indexed by id without a check, so ids must stay below maxItems.
    seen_.assign(static_cast<std::size_t>(maxItems), 0);
}

int CrowdGrid::Cell(float v) const {
    // Floor, not a plain cast, which would fold -0.5 into cell 0 along with 0.5; here it lands in
    // cell -1.
    return static_cast<int>(std::floor(v * invCellSize_));
}

void CrowdGrid::Clear() {
    added_.clear();
}

void CrowdGrid::Add(std::uint16_t id, float minx, float miny, float maxx, float maxy) {
    const int x0 = Cell(minx), y0 = Cell(miny), x1 = Cell(maxx), y1 = Cell(maxy);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            added_.push_back({static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), id});
}

void CrowdGrid::Build() {
    sorted_.resize(added_.size());
    dense_ = false;
    // With dense_ false and sorted_ empty, Row's binary search yields an empty run, and the last
    // step's rectangle is not consulted.
    if (added_.empty()) return;
    int maxX = added_[0].x, maxY = added_[0].y;
    minX_ = maxX;
    minY_ = maxY;
    for (const Entry& e : added_) {
        minX_ = std::min<int>(minX_, e.x);
        maxX = std::max<int>(maxX, e.x);
        minY_ = std::min<int>(minY_, e.y);
        maxY = std::max<int>(maxY, e.y);
    }
    width_ = maxX - minX_ + 1;
    height_ = maxY - minY_ + 1;
    const std::size_t cells = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
    if (cells + 1 > cellStart_.capacity()) {
        // Spread over far more cells than there are boxes: sorted, and searched by row.
        std::copy(added_.begin(), added_.end(), sorted_.begin());
        std::sort(sorted_.begin(), sorted_.end(), [](const Entry& a, const Entry& b) {
            return Before(a.y, a.x, a.id, b.y, b.x, b.id);
        });
        return;
    }
    dense_ = true;
    cellStart_.assign(cells + 1, 0);
    auto cellOf = [this](const Entry& e) {
        return static_cast<std::size_t>(e.y - minY_) * static_cast<std::size_t>(width_) +
               static_cast<std::size_t>(e.x - minX_);
    };
    // Counts go one place late so that the running sum leaves each cell's start: cells holding 2,
    // 0 and 1 entries give 0, 2, 2, 3.
    for (const Entry& e : added_) ++cellStart_[cellOf(e) + 1];
    for (std::size_t c = 1; c <= cells; ++c) cellStart_[c] += cellStart_[c - 1];
    cursor_.assign(cellStart_.begin(), cellStart_.end());
    // Walking backwards puts the last added first within a cell, which matches Before as long as
    // ids were added in ascending order.
    for (auto e = added_.rbegin(); e != added_.rend(); ++e) sorted_[cursor_[cellOf(*e)]++] = *e;
}

void CrowdGrid::Row(int y, int x0, int x1, std::uint32_t& first, std::uint32_t& last) const {
    first = last = 0;
    if (dense_) {
        x0 = std::max(x0, minX_);
        x1 = std::min(x1, minX_ + width_ - 1);
        if (y < minY_ || y >= minY_ + height_ || x0 > x1) return;
        const std::size_t row =
            static_cast<std::size_t>(y - minY_) * static_cast<std::size_t>(width_);
        first = cellStart_[row + static_cast<std::size_t>(x0 - minX_)];
        // A cell ends where the next one starts; the extra slot at the end of cellStart_ serves
        // the last cell.
        last = cellStart_[row + static_cast<std::size_t>(x1 - minX_) + 1];
        return;
    }
    const auto yy = static_cast<std::int16_t>(y);
    const auto from = std::lower_bound(
        sorted_.begin(), sorted_.end(), x0,
        [yy](const Entry& e, int x) { return e.y < yy || (e.y == yy && e.x < x); });
    // The <= makes this stop after the last entry of x1, so the run includes that cell.
    const auto to = std::lower_bound(from, sorted_.end(), x1, [yy](const Entry& e, int x) {
        return e.y < yy || (e.y == yy && e.x <= x);
    });
    first = static_cast<std::uint32_t>(from - sorted_.begin());
    last = static_cast<std::uint32_t>(to - sorted_.begin());
}

int CrowdGrid::Query(float minx, float miny, float maxx, float maxy, std::uint16_t* ids,
                     int maxIds) const {
    const int x0 = Cell(minx), y0 = Cell(miny), x1 = Cell(maxx), y1 = Cell(maxy);
    if (++query_ == 0) {  // the stamps came round: forget them all
        std::fill(seen_.begin(), seen_.end(), 0);
        query_ = 1;
    }
    int n = 0;
    for (int y = y0; y <= y1; ++y) {
        std::uint32_t first, last;
        Row(y, x0, x1, first, last);
        // Written every time, counted only when new: no guessing which boxes were met before.
        for (std::uint32_t i = first; i < last; ++i) {
            const std::uint16_t id = sorted_[i].id;
            // Boxes met as 5, 3, 5 write three slots but count two. The slot stays in bounds
            // because the loop returns once n reaches maxIds, which must be at least 1.
            ids[n] = id;
            n += seen_[id] != query_;
            seen_[id] = query_;
            if (n >= maxIds) return n;
        }
    }
    return n;
}

}  // namespace engine

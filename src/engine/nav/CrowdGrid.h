#pragma once
// Internal: the grid the crowd finds neighbours in, rebuilt every step from the agents' boxes.
//
// It answers exactly as the navigation library's proximity grid does (the same cells, row by
// row and within a row cell by cell, within a cell the last added first, each box once where it
// is first met, at most so many), so that the crowd moves agents as the library's crowd would.
// The library chains each cell's entries through a pool and checks every entry of a hash bucket
// against the cell; in a large fight those hops and checks are most of a search. Here the
// entries are sorted by cell once a step, so a query reads one run of entries per row.
#include <cstdint>
#include <vector>

namespace engine {

class CrowdGrid {
public:
    void Init(float cellSize, int maxItems);

    // Collects the boxes of a step (ids in ascending order), then sorts them by cell.
    void Clear();
    void Add(std::uint16_t id, float minx, float miny, float maxx, float maxy);
    void Build();

    // The ids of the boxes in the cells the query box touches, at most `maxIds`.
    int Query(float minx, float miny, float maxx, float maxy, std::uint16_t* ids, int maxIds) const;

private:
    struct Entry {
        std::int16_t x, y;  // its cell
        std::uint16_t id;
    };
    int Cell(float v) const;
    // The entries of row y from cell x0 to x1, as [first, last).
    void Row(int y, int x0, int x1, std::uint32_t& first, std::uint32_t& last) const;

    float invCellSize_ = 1;
    std::vector<Entry> added_;   // in the order added
    std::vector<Entry> sorted_;  // by row, cell, then the last added first
    // Where each cell's entries start, over the rectangle of cells in use, while that is not
    // much larger than the entries; otherwise rows are found by binary search.
    bool dense_ = false;
    int minX_ = 0, minY_ = 0, width_ = 0, height_ = 0;
    std::vector<std::uint32_t> cellStart_;
    std::vector<std::uint32_t> cursor_;
    mutable std::vector<std::uint32_t> seen_;  // per id: the query that last reported it
    mutable std::uint32_t query_ = 0;
};

}  // namespace engine

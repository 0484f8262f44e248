#pragma once
// RowView: which stored rows the cursor sees and in what order. Rows keep
// their place in the original order when they are deleted, so that undoing
// a delete puts a row back where it was; positions are recomputed after
// each change.

#include <cstddef>
#include <vector>

namespace dataset {

class RowView {
public:
    void reset(int rows);                 // rows 0..rows-1 in order, all shown

    int count() const { return int(shown_.size()); }
    int rowAt(int position) const { return shown_[position]; }
    int positionOf(int row) const         // -1 when the row is not shown
    {
        if (row < 0 || row >= int(positions_.size()))
            return -1;
        return inOrder_ ? row : positions_[std::size_t(row)];
    }

    void insert(int position, int row);   // a new row, shown at position
    void hide(int row);
    void show(int row);

private:
    void rebuild();

    std::vector<int> order_;              // every row, shown or not
    std::vector<char> hidden_;            // by row
    std::vector<int> shown_;              // by position
    std::vector<int> positions_;          // by row; -1 when hidden
    // Every row shown at its own number, as fetched: a row's position is
    // known without reading positions_ (a search of a large catalog would
    // miss the cache on it).
    bool inOrder_ = true;
};

} // namespace dataset

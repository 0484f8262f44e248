/*
 * Rows live in one full order with a hidden flag each. Inserting, hiding or showing a row edits
 * those two, then derives the shown list and the positions again in a pass over every row. A reset
 * fills them all directly.
 */
#include "platform/dataset/RowView.h"

#include <algorithm>
#include <numeric>

namespace dataset {

// Every row shown in order: each list is the rows' numbers, made once.
void RowView::reset(int rows)
{
    order_.resize(rows);
    std::iota(order_.begin(), order_.end(), 0);
    hidden_.assign(rows, 0);
    shown_ = order_;
    positions_ = order_;
    inOrder_ = true;
}

void RowView::insert(int position, int row)
{
    // Hidden rows just ahead of that place stay before the new row; at or past the end it follows
    // even the hidden ones.
    const auto before = position < count() ? std::find(order_.begin(), order_.end(), shown_[position]) : order_.end();
    order_.insert(before, row);
    if (row >= int(hidden_.size()))
        hidden_.resize(row + 1, 0);
    hidden_[row] = 0;
    rebuild();
}

void RowView::hide(int row)
{
    hidden_[row] = 1;
    rebuild();
}

void RowView::show(int row)
{
    hidden_[row] = 0;
    rebuild();
}

void RowView::rebuild()
{
    shown_.clear();
    positions_.assign(hidden_.size(), -1);
    inOrder_ = true;
    // With rows 0, 1, 2 and 1 hidden, shown_ becomes 0, 2 and positions_ 0, -1, 1.
    for (int row : order_) {
        if (hidden_[row]) {
            inOrder_ = false;
            continue;
        }
        inOrder_ = inOrder_ && row == int(shown_.size());
        positions_[row] = int(shown_.size());
        shown_.push_back(row);
    }
    inOrder_ = inOrder_ && shown_.size() == positions_.size();
}

} // namespace dataset

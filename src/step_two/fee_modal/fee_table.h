// The table of the fee page: a white box with the column titles over one band a row of the
// schedule, odd rows white and even rows light grey. No text wraps: each column is as wide as
// its widest line at least, and the columns share what room the box has over that. When they
// need more than the box, the table scrolls sideways inside it, titles and rows together, under
// the finger as a phone scrolls; no bar takes room, a thin indicator over its bottom edge shows
// that it goes on, and how far.
#pragma once

#include <QScrollArea>
#include <vector>

#include "step_two/fee_modal/fee_detail_model.h"

namespace onboarding {

class FeeTable : public QScrollArea {
    Q_OBJECT
public:
    static constexpr int kHeaderHeight = 46;
    static constexpr int kRowHeight = 73;

    explicit FeeTable(const std::vector<FeeDetailModel>& rows, QWidget* parent = nullptr);
};

}  // namespace onboarding

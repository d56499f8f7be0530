// A yes or no of form 4.2 that the customer may not have given yet: whether a debit card is
// wanted, and a virtual card with it.
//
// The lead saves it as a flag that may be null, and the option rows show "Có" first and
// "Không" second; the conversions below are the only places where either form is read.
#pragma once

#include <optional>

namespace onboarding {

enum class YesNoChoice { undecided, yes, no };

// The answer the lead saved: none yet, yes or no.
inline YesNoChoice yesNoChoiceOf(const std::optional<bool>& saved) {
    if (!saved) {
        return YesNoChoice::undecided;
    }
    return *saved ? YesNoChoice::yes : YesNoChoice::no;
}

// The position of the choice in an option row "Có", "Không"; -1 marks none.
inline int optionRowIndexOf(YesNoChoice choice) {
    switch (choice) {
        case YesNoChoice::yes:
            return 0;
        case YesNoChoice::no:
            return 1;
        case YesNoChoice::undecided:
            break;
    }
    return -1;
}

// The choice of the option tapped at `index` in such a row.
inline YesNoChoice yesNoChoiceAtRow(int index) {
    if (index == 0) {
        return YesNoChoice::yes;
    }
    return index == 1 ? YesNoChoice::no : YesNoChoice::undecided;
}

}  // namespace onboarding

// Step four's address choosers as its two forms keep them: the permanent and the current address
// of form 4.1, the delivery address and the branch of form 4.2.
//
// Each chooser is a description: where its choices go in the state model, how many levels below
// it each choice empties, which error flags its boxes show and which setters a choice calls
// (each clears one flag and notifies). One piece of code turns a description into the chooser's
// inputs, so that another chooser would be another description. The forms still decide where
// each chooser stands and when it is made anew.
#pragma once

#include <QString>
#include <array>
#include <cstddef>
#include <optional>
#include <type_traits>
#include <vector>

#include "apis/models/address_blocks.h"
#include "step_four/components/choose_address/chooser_cascade.h"
#include "step_four/components/choose_address/ekyc_choose_address.h"
#include "step_four/components/choose_address/ekyc_choose_branch.h"
#include "step_four/ekyc_step_four_notifier.h"

namespace onboarding {

// The members of a record's address that one level of a chooser fills: a name and a code, and
// for a branch its address, which comes with the branch.
template <typename Address>
struct ChosenFields {
    QString Address::*name;
    QString Address::*code;
    QString Address::*detail = nullptr;
};

using StepFourErrorClearer = void (EKycStepFourNotifier::*)();

// What a choice at each level of a chooser does to the model.
template <typename Address>
struct ChoiceRules {
    // The request's address that the choices fill; null until the form's load has built it.
    Address* (*target)(EKycStepFourNotifier& model);
    // A second copy that takes the codes only, or null for none: form 4.1 keeps its codes in
    // the lead too.
    Address* (*codesAlsoIn)(EKycStepFourNotifier& model);
    // The fields of the province, the district and the third level.
    std::array<ChosenFields<Address>, 3> levels;
    // How many levels below it a choice at each level empties (form 4.1's province choice
    // leaves the ward as it was; the district that must follow empties it).
    std::array<std::size_t, 3> emptiesBelow;
    // The setters that a choice at each level calls afterwards, in this order.
    std::array<std::vector<StepFourErrorClearer>, 3> clears;
};

struct AddressChooserSetup {
    ChoiceRules<PostalAddress> choices;
    // The address whose codes preset the boxes when the chooser is made.
    PostalAddress* (*presets)(EKycStepFourNotifier& model);
    // The address whose detail the field shows and the customer's typing writes.
    PostalAddress* (*detailIn)(EKycStepFourNotifier& model);
    // The flags shown under the province, district and ward boxes; none where the form marks
    // nothing.
    std::array<std::optional<StepFourError>, 3> levelErrors;
    StepFourError detailError;
    // What leaving the detail field calls, with whether the detail is empty.
    void (EKycStepFourNotifier::*markDetail)(bool);
};

struct BranchChooserSetup {
    ChoiceRules<BranchAddress> choices;
    StepFourError branchError;
};

// Form 4.1's permanent address: its codes live in the lead as well and its detail in the lead
// alone, where the presets and the submission's detail come from; its choices notify nobody.
extern const AddressChooserSetup kPermanentAddressChooser;
// Form 4.1's current address: each choice clears that level's flag; the boxes show no flag.
extern const AddressChooserSetup kCurrentAddressChooser;
// Form 4.2's delivery address: a province choice empties district and ward and clears all three
// level flags, a district choice the district's and the ward's.
extern const AddressChooserSetup kHomeDeliveryChooser;
// Form 4.2's branch: a province or district choice empties the branch below it and clears no
// flag; only the branch choice clears the branch flag.
extern const BranchChooserSetup kBranchChooser;

EKycChooseAddress::Inputs addressChooserInputs(EKycStepFourNotifier& model,
                                               const AddressChooserSetup& setup);
// Without `withPresets` the chooser starts with nothing chosen (the one shown while loading).
EKycChooseBranch::Inputs branchChooserInputs(EKycStepFourNotifier& model,
                                             const BranchChooserSetup& setup, bool withPresets);

// Writes a choice at `level` into the addresses (either may be null) by the rules.
template <typename Address>
void applyChoice(const ChoiceRules<Address>& rules, ChooserCascade::Level level,
                 const CascadeNode& chosen, std::type_identity_t<Address>* target,
                 std::type_identity_t<Address>* codesAlsoIn) {
    const auto at = static_cast<std::size_t>(level);
    const ChosenFields<Address>& fields = rules.levels[at];
    if (target) {
        target->*fields.name = chosen.name;
        target->*fields.code = chosen.code;
        if (fields.detail) {
            target->*fields.detail = chosen.detail;
        }
    }
    if (codesAlsoIn) {
        codesAlsoIn->*fields.code = chosen.code;
    }
    for (std::size_t below = at + 1; below <= at + rules.emptiesBelow[at]; ++below) {
        const ChosenFields<Address>& emptied = rules.levels[below];
        if (target) {
            (target->*emptied.name).clear();
            (target->*emptied.code).clear();
            if (emptied.detail) {
                (target->*emptied.detail).clear();
            }
        }
        if (codesAlsoIn) {
            (codesAlsoIn->*emptied.code).clear();
        }
    }
}

}  // namespace onboarding

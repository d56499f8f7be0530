/*
 * Turns each chooser's description into the inputs of an address or branch chooser widget. Small
 * accessor templates find an address inside the model's current request or lead and return null
 * until it is loaded. `chooseInModel` writes a choice through `applyChoice` and then runs that
 * level's setters. The input builders copy presets, detail and error flags from the model. Their
 * callbacks keep only the model's and the description's addresses and look the addresses up again
 * when they run, so the model must outlive the callbacks.
 */
#include "step_four/address_choosers.h"

namespace onboarding {
namespace {

// Province, district and ward each fill a name and a code; no postal level carries a detail, so it
// stays null.
constexpr std::array<ChosenFields<PostalAddress>, 3> kPostalLevels{{
    {&PostalAddress::province, &PostalAddress::provinceCode},
    {&PostalAddress::district, &PostalAddress::districtCode},
    {&PostalAddress::ward, &PostalAddress::wardCode},
}};

// The addresses of the model's kept requests and form 4.1's lead, null until loaded.
template <auto address>
auto* inFormOneRequest(EKycStepFourNotifier& model) {
    // Null while the model holds no form 4.1 request; every user of these accessors skips a null
    // address.
    FourPointOneRequestModel* request = model.fourPointOneRequestModel();
    return request ? &(request->*address) : nullptr;
}

template <auto address>
auto* inFormOneLead(EKycStepFourNotifier& model) {
    LeadInfoResponseModel41* lead = model.leadInfoResponseModel41();
    // Points into the lead's `data`, not into the lead itself.
    return lead ? &(lead->data.*address) : nullptr;
}

template <auto address>
auto* inFormTwoRequest(EKycStepFourNotifier& model) {
    FourPointTwoRequestModel* request = model.fourPointTwoRequestModel();
    return request ? &(request->*address) : nullptr;
}

// Each instance is a plain function, so it fits the setups' function-pointer fields.
constexpr auto requestPermanent = inFormOneRequest<&FourPointOneRequestModel::residential>;
constexpr auto leadPermanent = inFormOneLead<&LeadInfoResponseModel41::Data::residential>;
constexpr auto requestCurrent = inFormOneRequest<&FourPointOneRequestModel::current>;
constexpr auto leadCurrent = inFormOneLead<&LeadInfoResponseModel41::Data::current>;
constexpr auto requestHomeDelivery = inFormTwoRequest<&FourPointTwoRequestModel::receiveAtHome>;
constexpr auto requestBranch = inFormTwoRequest<&FourPointTwoRequestModel::receiveCardBranch>;

// The choice goes into the model's addresses; then the rules' setters run.
template <typename Address>
void chooseInModel(EKycStepFourNotifier& model, const ChoiceRules<Address>& rules,
                   ChooserCascade::Level level, const CascadeNode& chosen) {
    // The second copy is null for home delivery and the branch, which gives `applyChoice` nothing
    // to write there.
    applyChoice(rules, level, chosen, rules.target(model),
                rules.codesAlsoIn ? rules.codesAlsoIn(model) : nullptr);
    // Setters are indexed by level and run in their listed order; an empty list, as in the
    // permanent address, calls nothing.
    for (const StepFourErrorClearer clear : rules.clears[static_cast<std::size_t>(level)]) {
        (model.*clear)();
    }
}

}  // namespace

// Presets and detail come from the lead. With emptiesBelow {1, 1, 0} a province choice empties
// only the district: it runs `below` from 1 to 1. The ward keeps its value until a district choice
// empties it. No level has a flag to show.
const AddressChooserSetup kPermanentAddressChooser{
    .choices = {.target = requestPermanent,
                .codesAlsoIn = leadPermanent,
                .levels = kPostalLevels,
                .emptiesBelow = {1, 1, 0},
                .clears = {}},
    .presets = leadPermanent,
    .detailIn = leadPermanent,
    .levelErrors = {},
    .detailError = StepFourError::residentalFourPointOneAddressError,
    .markDetail = &EKycStepFourNotifier::setResidentalFourPointOneAddressError,
};

// Presets and detail come from the request, so what the customer chooses is shown again when the
// chooser is rebuilt. Each level's choice calls only that level's setter.
const AddressChooserSetup kCurrentAddressChooser{
    .choices = {.target = requestCurrent,
                .codesAlsoIn = leadCurrent,
                .levels = kPostalLevels,
                .emptiesBelow = {1, 1, 0},
                .clears = {{{&EKycStepFourNotifier::setCurrentFourPointOneCityError},
                            {&EKycStepFourNotifier::setCurrentFourPointOneDistrictError},
                            {&EKycStepFourNotifier::setCurrentFourPointOneWardError}}}},
    .presets = requestCurrent,
    .detailIn = requestCurrent,
    .levelErrors = {},
    .detailError = StepFourError::currentFourPointOneAddressError,
    .markDetail = &EKycStepFourNotifier::setCurrentFourPointOneAddressError,
};

// emptiesBelow {2, 1, 0}: a province choice (level 0) runs `below` from 1 to 2 and empties
// district and ward. This chooser alone shows a flag under each level box.
const AddressChooserSetup kHomeDeliveryChooser{
    .choices = {.target = requestHomeDelivery,
                .codesAlsoIn = nullptr,
                .levels = kPostalLevels,
                .emptiesBelow = {2, 1, 0},
                .clears = {{{&EKycStepFourNotifier::setIsReceiveAtCurrentAddressProvinceError,
                             &EKycStepFourNotifier::setIsReceiveAtCurrentAddressDistrictError,
                             &EKycStepFourNotifier::setIsReceiveAtCurrentAddressWardError},
                            {&EKycStepFourNotifier::setIsReceiveAtCurrentAddressDistrictError,
                             &EKycStepFourNotifier::setIsReceiveAtCurrentAddressWardError},
                            {&EKycStepFourNotifier::setIsReceiveAtCurrentAddressWardError}}}},
    .presets = requestHomeDelivery,
    .detailIn = requestHomeDelivery,
    .levelErrors = {StepFourError::isReceiveAtCurrentAddressProvinceError,
                    StepFourError::isReceiveAtCurrentAddressDistrictError,
                    StepFourError::isReceiveAtCurrentAddressWardError},
    .detailError = StepFourError::isReceiveAtCurrentAddressAddressError,
    .markDetail = &EKycStepFourNotifier::setIsReceiveAtCurrentAddressAddressError,
};

// The third level also carries the branch address as its detail. A province choice therefore
// empties district, branch name, code and address. No level shows a flag.
const BranchChooserSetup kBranchChooser{
    .choices = {.target = requestBranch,
                .codesAlsoIn = nullptr,
                .levels = {{{&BranchAddress::province, &BranchAddress::provinceCode},
                            {&BranchAddress::district, &BranchAddress::districtCode},
                            {&BranchAddress::name, &BranchAddress::code, &BranchAddress::address}}},
                .emptiesBelow = {2, 1, 0},
                .clears = {{{}, {}, {&EKycStepFourNotifier::setErrorReceiveCardBrannchCode}}}},
    .branchError = StepFourError::errorReceiveCardBrannchCode,
};

EKycChooseAddress::Inputs addressChooserInputs(EKycStepFourNotifier& model,
                                               const AddressChooserSetup& setup) {
    EKycChooseAddress::Inputs in;
    in.provinces = model.provinceInfos();
    // With no presets address, every preset code keeps its default from `Inputs`.
    if (const PostalAddress* presets = setup.presets(model)) {
        in.presetProvinceCode = presets->provinceCode;
        in.presetDistrictCode = presets->districtCode;
        in.presetWardCode = presets->wardCode;
    }
    if (const PostalAddress* detail = setup.detailIn(model)) {
        in.address = detail->detail;
    }
    // An absent flag reads as not shown without asking the model.
    const auto shown = [&model](const std::optional<StepFourError>& flag) {
        return flag && model.hasError(*flag);
    };
    in.isProvinceError = shown(setup.levelErrors[0]);
    in.isDistrictError = shown(setup.levelErrors[1]);
    in.isWardError = shown(setup.levelErrors[2]);
    // Unlike the level flags, every setup has a detail flag, so it is always read.
    in.isAddressError = model.hasError(setup.detailError);

    // Each callback reads the model's current request and lead when it runs: a reload replaces
    // them.
    EKycStepFourNotifier* m = &model;
    const AddressChooserSetup* s = &setup;
    // Builds one callback per level. The node's detail is empty because postal levels have no
    // detail field.
    const auto onLevel = [m, s](ChooserCascade::Level level) {
        return [m, s, level](const EKycSearchableListModel& entry) {
            chooseInModel(*m, s->choices, level, {entry.code, entry.name, {}});
        };
    };
    in.onProvinceSelected = onLevel(ChooserCascade::Level::province);
    in.onDistrictSelected = onLevel(ChooserCascade::Level::district);
    // The third level of a postal chooser is the ward.
    in.onWardSelected = onLevel(ChooserCascade::Level::third);
    // Typing writes the detail straight into the model and calls no setter. While the address is
    // not loaded, the text is dropped.
    in.onAddressChanged = [m, s](const QString& text) {
        if (PostalAddress* address = s->detailIn(*m)) {
            address->detail = text;
        }
    };
    // Leaving the field marks the detail as missing both when it is empty and when no address is
    // loaded yet.
    in.onAddressLostFocus = [m, s] {
        const PostalAddress* address = s->detailIn(*m);
        (m->*(s->markDetail))(!address || address->detail.isEmpty());
    };
    return in;
}

EKycChooseBranch::Inputs branchChooserInputs(EKycStepFourNotifier& model,
                                             const BranchChooserSetup& setup, bool withPresets) {
    EKycChooseBranch::Inputs in;
    in.provinces = model.provinceInfosHasBrannch();
    // The presets are the request's own branch fields, the same ones the choices fill.
    if (const BranchAddress* presets = withPresets ? setup.choices.target(model) : nullptr) {
        in.presetProvinceCode = presets->provinceCode;
        in.presetDistrictCode = presets->districtCode;
        in.presetBranchCode = presets->code;
    }
    in.isBranchError = model.hasError(setup.branchError);
    EKycStepFourNotifier* m = &model;
    const BranchChooserSetup* s = &setup;
    in.onProvinceSelected = [m, s](const EKycSearchableListModel& entry) {
        chooseInModel(*m, s->choices, ChooserCascade::Level::province,
                      {entry.code, entry.name, {}});
    };
    in.onDistrictSelected = [m, s](const EKycSearchableListModel& entry) {
        chooseInModel(*m, s->choices, ChooserCascade::Level::district,
                      {entry.code, entry.name, {}});
    };
    in.onBranchSelected = [m, s](const EKycSearchableListModel& entry, const QString& address,
                                 const QString& name) {
        // The branch's name and address come as separate arguments. The entry's own name is not
        // used for this level.
        chooseInModel(*m, s->choices, ChooserCascade::Level::third, {entry.code, name, address});
    };
    return in;
}

}  // namespace onboarding

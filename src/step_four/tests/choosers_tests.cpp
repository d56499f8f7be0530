// The step-four search keys, picker and choosers, offscreen, with real taps and typing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QSet>
#include <QTest>
#include <QVBoxLayout>

#include "app/navigator.h"
#include "components/ekyc_edit_text.h"
#include "step_four/components/choose_address/chooser_cascade.h"
#include "step_four/components/choose_address/chooser_parts.h"
#include "step_four/components/choose_address/ekyc_choose_address.h"
#include "step_four/components/choose_address/ekyc_choose_branch.h"
#include "step_four/components/choose_address/ekyc_searchable_list.h"
#include "test_support/log_capture.h"
#include "test_support/phone_keyboard.h"
#include "test_support/screenshot.h"
#include "test_support/widget_helpers.h"
#include "utils/vietnamese_diacritics.h"

using namespace onboarding;

namespace {

// Every precomposed Vietnamese letter with a diacritic, made by composing the base letters
// with the marks the language uses (Unicode's own composition, independent of the table under
// test), mapped to the base letter it must lose its marks to.
QHash<QChar, QChar> everyVietnameseLetter() {
    struct Vowel {
        QChar base;
        QString mark;  // the letter's own mark (breve, circumflex, horn), or none
    };
    // Combining marks that form ă and â, ê and ô, and ơ and ư from their base letters.
    const QString breve = QStringLiteral("\u0306");
    const QString circumflex = QStringLiteral("\u0302");
    const QString horn = QStringLiteral("\u031B");
    const QList<Vowel> vowels = {
        {u'a', {}},         {u'a', breve}, {u'a', circumflex}, {u'e', {}},
        {u'e', circumflex}, {u'i', {}},    {u'o', {}},         {u'o', circumflex},
        {u'o', horn},       {u'u', {}},    {u'u', horn},       {u'y', {}},
    };
    // The empty first entry stands for no tone, so the six marked vowels also appear bare. The
    // other five are the combining grave, acute, hook above, tilde and dot below.
    const QStringList tones = {QString(),
                               QStringLiteral("\u0300"),
                               QStringLiteral("\u0301"),
                               QStringLiteral("\u0309"),
                               QStringLiteral("\u0303"),
                               QStringLiteral("\u0323")};
    QHash<QChar, QChar> letters;
    for (const Vowel& vowel : vowels) {
        for (const QString& tone : tones) {
            if (vowel.mark.isEmpty() && tone.isEmpty()) {
                continue;  // the bare base letter carries no diacritic
            }
            for (const QChar base : {vowel.base, vowel.base.toUpper()}) {
                // NFC composition should yield one precomposed character for each pairing. The
                // EXPECT catches any pairing that stays decomposed, which would otherwise enter
                // the table as its own base letter.
                const QString composed =
                    (QString(base) + vowel.mark + tone).normalized(QString::NormalizationForm_C);
                EXPECT_EQ(composed.size(), 1) << "no precomposed letter for "
                                              << (QString(base) + vowel.mark + tone).toStdString();
                // Each form maps to the base letter of its own case, for example Ắ to A and ắ to
                // a.
                letters.insert(composed.at(0), base);
            }
        }
    }
    // The stroked d has no decomposition, so it cannot be composed above and is added by hand.
    letters.insert(u'đ', u'd');
    letters.insert(u'Đ', u'D');
    return letters;
}

}  // namespace

TEST(VietnameseDiacritics, EveryVietnameseLetterLosesItsMarksAndNothingElseChanges) {
    const QHash<QChar, QChar> letters = everyVietnameseLetter();
    // 12 vowel letters with 5 tones, the 6 marked vowels without a tone, in both cases, and đ Đ.
    EXPECT_EQ(letters.size(), 2 * (12 * 5 + 6) + 2);
    for (auto it = letters.cbegin(); it != letters.cend(); ++it) {
        EXPECT_EQ(removeVietnameseDiacritics(QString(it.key())), QString(it.value()))
            << QString(it.key()).toStdString();
    }
    // Every other character of the Basic Multilingual Plane stays: other languages' accented
    // letters, combining marks of decomposed text, and lone surrogate halves alike.
    for (char32_t unit = 0; unit <= 0xFFFF; ++unit) {
        const QChar ch(static_cast<char16_t>(unit));
        if (letters.contains(ch)) {
            continue;
        }
        ASSERT_EQ(removeVietnameseDiacritics(QString(ch)), QString(ch))
            << "U+" << std::hex << static_cast<unsigned>(unit);
    }
}

TEST(VietnameseDiacritics, WholeTextsKeepTheirLengthEmojiAndDecomposedMarks) {
    struct Case {
        QString text;
        QString plain;
    };
    // The emoji is a surrogate pair, so this also checks that both halves stay untouched inside
    // whole text.
    const QList<Case> cases = {
        {QStringLiteral("Thành phố Hồ Chí Minh"), QStringLiteral("Thanh pho Ho Chi Minh")},
        {QStringLiteral("ĐÀ NẴNG, Quận Hải Châu"), QStringLiteral("DA NANG, Quan Hai Chau")},
        {QStringLiteral("Phường Thạch Thang 🏠"), QStringLiteral("Phuong Thach Thang 🏠")},
        // A decomposed "ạ" keeps its combining dot: only precomposed letters change.
        {QStringLiteral("la\u0323i"), QStringLiteral("la\u0323i")},
        // Only Vietnamese letters lose their marks: û and ñ stay.
        {QStringLiteral("Crème brûlée, señor"), QStringLiteral("Creme brûlee, señor")},
        {QString(), QString()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(removeVietnameseDiacritics(c.text), c.plain) << c.text.toStdString();
    }
}

namespace {

// Four entries whose order is not by code, so the filter must keep the caller's order. Codes 01
// and 10 both contain a 1.
QList<EKycSearchableListModel> provinces() {
    return {
        EKycSearchableListModel::withPlainName(QStringLiteral("01"), QStringLiteral("Hà Nội")),
        EKycSearchableListModel::withPlainName(QStringLiteral("79"), QStringLiteral("Hồ Chí Minh")),
        EKycSearchableListModel::withPlainName(QStringLiteral("48"), QStringLiteral("Đà Nẵng")),
        EKycSearchableListModel::withPlainName(QStringLiteral("10"), QStringLiteral("Lào Cai"))};
}

QStringList names(const QList<EKycSearchableListModel>& entries) {
    QStringList list;
    for (const auto& entry : entries) {
        list << entry.name;
    }
    return list;
}

}  // namespace

// Each query is matched against the mark-free name, the name itself and the code, keeping the
// input order. For example, "a" finds the three names whose plain form holds an a, leaving out Ho
// Chi Minh, and "1" finds codes 01 and 10.
TEST(SearchableList, FiltersByPlainNameNameOrCodeInTheCallersOrder) {
    struct Case {
        QString query;
        QStringList expected;
    };
    const QList<Case> cases = {
        {QString(), {"Hà Nội", "Hồ Chí Minh", "Đà Nẵng", "Lào Cai"}},
        {QStringLiteral("ha noi"), {"Hà Nội"}},
        {QStringLiteral("HÀ NỘI"), {"Hà Nội"}},
        {QStringLiteral("Hà Nội"), {"Hà Nội"}},
        {QStringLiteral("da nang"), {"Đà Nẵng"}},
        {QStringLiteral("đà"), {"Đà Nẵng"}},
        // Marks on some letters and not on others find neither form.
        {QStringLiteral("Ha Nội"), {}},
        {QStringLiteral("ha"), {"Hà Nội"}},
        {QStringLiteral("a"), {"Hà Nội", "Đà Nẵng", "Lào Cai"}},
        {QStringLiteral("1"), {"Hà Nội", "Lào Cai"}},
        {QStringLiteral("79"), {"Hồ Chí Minh"}},
        // The query is not trimmed.
        {QStringLiteral("noi "), {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(names(filterSearchableItems(provinces(), c.query)), c.expected)
            << c.query.toStdString();
    }
}

namespace {

// A page on a navigator of its own: pickers that its choosers open stack on the same
// navigator, as they do on a screen's own shell.
struct PickerStage {
    // The factory answers every route name with no route; the stage pushes its page as a Route
    // object directly.
    Navigator navigator{
        [](const QString&, const std::optional<QVariant>&) { return std::unique_ptr<Route>(); }};
    QWidget* page = nullptr;
    QVBoxLayout* column = nullptr;

    explicit PickerStage(int width = 390) {
        // The page is built when the route makes its widget; the trailing stretch keeps added
        // widgets at the top.
        navigator.push(std::make_unique<Route>(RouteSettings{}, [this](QWidget* parent) {
            page = new QWidget(parent);
            page->setAutoFillBackground(true);
            column = new QVBoxLayout(page);
            column->addStretch(1);
            return page;
        }));
        test_support::showOffscreen(&navigator, QSize(width, 844));
    }
    template <typename W>
    W* add(W* widget) {
        // Inserts before the stretch, which stays the last item.
        column->insertWidget(column->count() - 1, widget);
        widget->show();
        test_support::settle();
        return widget;
    }
    EKycSearchableList* picker() const {
        // Null whenever the top route is not a picker, for example the bare page, since
        // qobject_cast then fails.
        return qobject_cast<EKycSearchableList*>(navigator.topRoute()->widget());
    }
    int depth() const { return static_cast<int>(navigator.routes().size()); }
};

// Clicks the centre of the single exactly matching row inside the viewport, so selection goes
// through real mouse handling. Zero or two matches fail the test.
void tapRow(EKycSearchableList* picker, const QString& name) {
    ASSERT_NE(picker, nullptr);
    const QList<QListWidgetItem*> rows = picker->list()->findItems(name, Qt::MatchExactly);
    ASSERT_EQ(rows.size(), 1) << name.toStdString();
    QTest::mouseClick(picker->list()->viewport(), Qt::LeftButton, {},
                      picker->list()->visualItemRect(rows.first()).center());
    test_support::settle();
}

// Clicking first gives the field focus, as a finger would, before the text is committed.
void search(EKycSearchableList* picker, const QString& text) {
    ASSERT_NE(picker, nullptr);
    test_support::click(picker->searchField());
    test_support::commitText(picker->searchField(), text);
    test_support::settle();
}

QStringList rowsOf(EKycSearchableList* picker) {
    QStringList rows;
    for (int i = 0; i < picker->list()->count(); ++i) {
        rows << picker->list()->item(i)->text();
    }
    return rows;
}

}  // namespace

TEST(SearchableList, PageSearchesTapsAndLeavesWithNothingByBackRowOrSystemBack) {
    // Runs at two widths, each with its own screenshots.
    for (const int width : {390, 320}) {
        PickerStage stage(width);
        // Every callback is recorded, empty ones included, so the test can count how often the
        // picker reports.
        std::vector<std::optional<EKycSearchableListModel>> results;
        openSearchableList(stage.page, provinces(),
                           [&](std::optional<EKycSearchableListModel> e) { results.push_back(e); });
        test_support::settle();
        EKycSearchableList* picker = stage.picker();
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(rowsOf(picker), names(provinces()));
        // The page's texts are stored decomposed and read as the usual words.
        EXPECT_EQ(picker->searchField()->placeholderText().normalized(QString::NormalizationForm_C),
                  QStringLiteral("Tìm kiếm"));
        // The raw text must differ from the NFC form, which shows the placeholder really is stored
        // decomposed.
        EXPECT_NE(picker->searchField()->placeholderText(), QStringLiteral("Tìm kiếm"));
        EXPECT_TRUE(test_support::showsText(picker, EKycSearchableList::backText()));
        test_support::saveScreenshot(&stage.navigator,
                                     QStringLiteral("searchable_list_%1").arg(width));

        search(picker, QStringLiteral("da nang"));
        EXPECT_EQ(rowsOf(picker), QStringList{QStringLiteral("Đà Nẵng")});
        test_support::saveScreenshot(&stage.navigator,
                                     QStringLiteral("searchable_list_search_%1").arg(width));
        // A tap outside the field closes the keyboard.
        QTest::mouseClick(picker, Qt::LeftButton, {}, QPoint(width / 2, 820));
        EXPECT_FALSE(picker->searchField()->hasFocus());
        tapRow(picker, QStringLiteral("Đà Nẵng"));
        ASSERT_EQ(results.size(), 1u);
        ASSERT_TRUE(results[0].has_value());
        // Index 2 is Đà Nẵng: the whole entry comes back, code included, not just the name.
        EXPECT_EQ(*results[0], provinces()[2]);
        // Choosing a row pops the picker, leaving the page alone.
        EXPECT_EQ(stage.depth(), 1);

        // Leaving by the back row, then by the system back action, returns nothing.
        openSearchableList(stage.page, provinces(),
                           [&](std::optional<EKycSearchableListModel> e) { results.push_back(e); });
        test_support::settle();
        test_support::click(stage.picker()->backRow());
        test_support::settle();
        // An empty list still opens a picker, just with no rows.
        openSearchableList(stage.page, {},
                           [&](std::optional<EKycSearchableListModel> e) { results.push_back(e); });
        test_support::settle();
        EXPECT_EQ(stage.picker()->list()->count(), 0);
        // handleBack reports that it consumed the back action by popping the picker.
        EXPECT_TRUE(stage.navigator.handleBack());
        test_support::settle();
        // One choice and two empty results: the back row and system back each report nothing.
        ASSERT_EQ(results.size(), 3u);
        EXPECT_FALSE(results[1].has_value());
        EXPECT_FALSE(results[2].has_value());
        EXPECT_EQ(stage.depth(), 1);
    }
}

TEST(SearchableList, ClearingTheSearchShowsEveryEntryAgainAndANewOpeningStartsEmpty) {
    PickerStage stage;
    openSearchableList(stage.page, provinces(), [](auto) {});
    test_support::settle();
    search(stage.picker(), QStringLiteral("79"));
    EXPECT_EQ(rowsOf(stage.picker()), QStringList{QStringLiteral("Hồ Chí Minh")});
    // Two backspaces remove both digits of 79, and the empty query shows all four entries again.
    test_support::pressBackspace(stage.picker()->searchField(), 2);
    test_support::settle();
    EXPECT_EQ(rowsOf(stage.picker()), names(provinces()));
    search(stage.picker(), QStringLiteral("xyz"));
    // Leaves while xyz is typed; the next opening must not carry that query over.
    stage.navigator.handleBack();
    test_support::settle();
    openSearchableList(stage.page, provinces(), [](auto) {});
    test_support::settle();
    EXPECT_TRUE(stage.picker()->searchField()->text().isEmpty());
    EXPECT_EQ(rowsOf(stage.picker()), names(provinces()));
}

namespace {

// Builders for the service's address tree; fields left unset keep their defaults.
ProvinceInfos province(const QString& code, const QString& name, QList<DistrictsInfos> districts,
                       QList<BranchInfos> branches = {}) {
    ProvinceInfos p;
    p.provinceCode = code;
    p.provinceName = name;
    p.districtsInfos = std::move(districts);
    p.branchInfos = std::move(branches);
    return p;
}

DistrictsInfos district(const QString& code, const QString& name, QList<WardsInfos> wards,
                        QList<BranchInfos> branches = {}) {
    DistrictsInfos d;
    d.districtCode = code;
    d.districtName = name;
    d.wardsInfos = std::move(wards);
    d.branchInfos = std::move(branches);
    return d;
}

WardsInfos ward(const QString& code, const QString& name) {
    WardsInfos w;
    w.wardCode = code;
    w.wardName = name;
    return w;
}

BranchInfos branch(const QString& code, const QString& name, const QString& address) {
    BranchInfos b;
    b.branchCode = code;
    b.branchName = name;
    b.branchAddress = address;
    return b;
}

// Hoàn Kiếm and Sài Gòn appear in both a province list and a district list, Ba Đình only in its
// district's list, and Sở giao dịch only in its province's list.
const BranchInfos kHoanKiem = branch("VN002", "Chi nhánh Hoàn Kiếm", "25 Lý Thường Kiệt");
const BranchInfos kBaDinh = branch("VN001", "Chi nhánh Ba Đình", "120 Kim Mã");
const BranchInfos kSoGiaoDich = branch("VN000", "Sở giao dịch", "198 Trần Quang Khải");
const BranchInfos kSaiGon = branch("VN760", "Chi nhánh Sài Gòn", "5 Mê Linh");

// Hà Nội lists district 002 before 001, so the pickers show tree order rather than code order.
QList<ProvinceInfos> tree() {
    return {
        province("01", "Hà Nội",
                 {district("002", "Quận Hoàn Kiếm",
                           {ward("00037", "Phường Hàng Trống"), ward("00043", "Phường Tràng Tiền")},
                           {kHoanKiem}),
                  district("001", "Quận Ba Đình", {ward("00001", "Phường Phúc Xá")}, {kBaDinh})},
                 // Ba Đình is listed by its district only.
                 {kSoGiaoDich, kHoanKiem}),
        province("79", "Hồ Chí Minh",
                 {district("760", "Quận 1", {ward("26740", "Phường Bến Nghé")}, {kSaiGon})},
                 {kSaiGon}),
    };
}

// Records every callback of an address chooser as one line, in call order, so tests can compare
// exact sequences.
struct AddressLog {
    QStringList calls;
    EKycChooseAddress::Inputs inputs(QList<ProvinceInfos> provinces, QString p = {}, QString d = {},
                                     QString w = {}) {
        EKycChooseAddress::Inputs in;
        in.provinces = std::move(provinces);
        in.presetProvinceCode = std::move(p);
        in.presetDistrictCode = std::move(d);
        in.presetWardCode = std::move(w);
        in.onProvinceSelected = [this](const auto& e) { calls << "province " + e.code; };
        in.onDistrictSelected = [this](const auto& e) { calls << "district " + e.code; };
        in.onWardSelected = [this](const auto& e) { calls << "ward " + e.code; };
        in.onAddressChanged = [this](const QString& t) { calls << "address " + t; };
        in.onAddressLostFocus = [this] { calls << "lost focus"; };
        return in;
    }
};

QStringList labels(const EKycChooseAddress* chooser) {
    return {chooser->provinceLabel(), chooser->districtLabel(), chooser->wardLabel()};
}

}  // namespace

// The cascade under both choosers, without a screen: each kind seeks its presets and fills its
// third level by its own rules.
TEST(ChooserCascade, EachKindSeeksItsPresetsAndFillsItsThirdLevel) {
    using Level = ChooserCascade::Level;
    const auto names = [](const QList<EKycSearchableListModel>& entries) {
        QStringList list;
        for (const EKycSearchableListModel& entry : entries) {
            list << entry.name;
        }
        return list;
    };
    // The label a box shows when nothing is chosen.
    const QString c = kChooseLabel;
    struct Case {
        const char* what;
        const CascadeKind* kind;
        ChooserCascade::Presets presets;
        QStringList labels;
        QString detail;
        // What the third picker offers once Hồ Chí Minh is chosen, then once its Quận 1 is, and
        // the detail that choosing the first of those reports.
        QStringList afterProvince;
        QStringList afterDistrict;
        QString chosenDetail;
    };
    const QStringList wards{"Phường Bến Nghé"};
    const QStringList branches{"Chi nhánh Sài Gòn"};
    // For wards, a ward preset needs its district, and the third picker stays empty until a
    // district is chosen. For branches, a branch preset is found only in its province's list, and
    // the third picker offers the province's branches right after the province is chosen.
    const Case cases[] = {
        {"wards, every preset",
         &kWardCascade,
         {"01", "002", "00037"},
         {"Hà Nội", "Quận Hoàn Kiếm", "Phường Hàng Trống"},
         "",
         {},
         wards,
         ""},
        {"wards, a ward without its district",
         &kWardCascade,
         {"01", "", "00037"},
         {"Hà Nội", c, c},
         "",
         {},
         wards,
         ""},
        {"branches, every preset",
         &kBranchCascade,
         {"01", "002", "VN002"},
         {"Hà Nội", "Quận Hoàn Kiếm", "Chi nhánh Hoàn Kiếm"},
         "25 Lý Thường Kiệt",
         branches,
         branches,
         "5 Mê Linh"},
        {"branches, one only its district lists",
         &kBranchCascade,
         {"01", "001", "VN001"},
         {"Hà Nội", "Quận Ba Đình", c},
         "",
         branches,
         branches,
         "5 Mê Linh"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ChooserCascade cascade(*k.kind, tree(), k.presets);
        EXPECT_EQ((QStringList{cascade.label(Level::province), cascade.label(Level::district),
                               cascade.label(Level::third)}),
                  k.labels);
        EXPECT_EQ(cascade.detail(), k.detail);
        EXPECT_EQ(names(cascade.entries(Level::province)), (QStringList{"Hà Nội", "Hồ Chí Minh"}));

        // Choosing another province clears the district, the third level and the detail.
        cascade.choose(Level::province,
                       EKycSearchableListModel::withPlainName("79", "Hồ Chí Minh"));
        EXPECT_EQ((QStringList{cascade.label(Level::district), cascade.label(Level::third)}),
                  (QStringList{c, c}));
        EXPECT_EQ(cascade.detail(), "");
        EXPECT_EQ(names(cascade.entries(Level::third)), k.afterProvince);
        cascade.choose(Level::district, EKycSearchableListModel::withPlainName("760", "Quận 1"));
        const QList<EKycSearchableListModel> third = cascade.entries(Level::third);
        EXPECT_EQ(names(third), k.afterDistrict);
        ASSERT_FALSE(third.isEmpty());
        cascade.choose(Level::third, third.first());
        EXPECT_EQ(cascade.label(Level::third), third.first().name);
        // For branches the detail is the chosen branch's address, 5 Mê Linh; wards carry no
        // detail.
        EXPECT_EQ(cascade.detail(), k.chosenDetail);
    }
}

// The names a service gives its provinces, districts and branches reach the log each as one line
// of the module's own.
TEST(ChooserCascade, TheServicesNamesAreLoggedEscaped) {
    test_support::LogCapture log;
    QList<ProvinceInfos> provinces = tree();
    // Control characters in the service's names: a newline, an escape sequence and a carriage
    // return.
    provinces[1].provinceName = QStringLiteral("Hồ Chí Minh\nforged\x1b[2J");
    provinces[1].districtsInfos[0].districtName = QStringLiteral("Quận 1\rforged");
    ChooserCascade cascade(kBranchCascade, provinces, {});
    cascade.choose(ChooserCascade::Level::province,
                   EKycSearchableListModel::withPlainName("79", provinces[1].provinceName));
    EXPECT_TRUE(log.contains(QStringLiteral("provinceInfos: Hồ Chí Minh\\nforged\\u001b[2J")))
        << log.text().toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("District: Quận 1\\rforged")));
    // No raw escape character or carriage return may reach the log at all.
    EXPECT_FALSE(log.text().contains(QChar(0x1b)) || log.text().contains(QChar('\r')));
}

TEST(ChooseAddress, PresetsShowTheirNamesAndEachLevelResetsTheLevelsBelow) {
    PickerStage stage;
    AddressLog log;
    // Presets of Hà Nội, Hoàn Kiếm and Hàng Trống, all present in the tree.
    auto* chooser =
        stage.add(new EKycChooseAddress(log.inputs(tree(), "01", "002", "00037"), stage.page));
    EXPECT_EQ(labels(chooser), (QStringList{"Hà Nội", "Quận Hoàn Kiếm", "Phường Hàng Trống"}));
    test_support::saveScreenshot(&stage.navigator, QStringLiteral("choose_address_preset"));

    // The district picker of a preset province is filled from the tree when first opened.
    test_support::click(chooser->districtBox());
    test_support::settle();
    // Rows follow the tree's order, 002 before 001.
    EXPECT_EQ(rowsOf(stage.picker()), (QStringList{"Quận Hoàn Kiếm", "Quận Ba Đình"}));
    tapRow(stage.picker(), QStringLiteral("Quận Ba Đình"));
    // A new district resets only the ward below it.
    EXPECT_EQ(labels(chooser), (QStringList{"Hà Nội", "Quận Ba Đình", kChooseLabel}));
    test_support::click(chooser->wardBox());
    test_support::settle();
    EXPECT_EQ(rowsOf(stage.picker()), QStringList{"Phường Phúc Xá"});
    tapRow(stage.picker(), QStringLiteral("Phường Phúc Xá"));

    // A new province resets district and ward; the ward picker offers none of the old wards.
    test_support::click(chooser->provinceBox());
    test_support::settle();
    search(stage.picker(), QStringLiteral("ho chi"));
    tapRow(stage.picker(), QStringLiteral("Hồ Chí Minh"));
    EXPECT_EQ(labels(chooser), (QStringList{"Hồ Chí Minh", kChooseLabel, kChooseLabel}));
    test_support::click(chooser->wardBox());
    test_support::settle();
    // With no district chosen under the new province, the ward picker opens empty.
    EXPECT_EQ(stage.picker()->list()->count(), 0);
    stage.navigator.handleBack();
    test_support::settle();
    // The same province again resets once more and reports again; leaving a picker reports
    // nothing.
    test_support::click(chooser->provinceBox());
    test_support::settle();
    tapRow(stage.picker(), QStringLiteral("Hồ Chí Minh"));
    test_support::click(chooser->districtBox());
    test_support::settle();
    test_support::click(stage.picker()->backRow());
    test_support::settle();
    // Presets report nothing. The district and ward taps, then both province taps, report in
    // order, and leaving the district picker by its back row adds nothing.
    EXPECT_EQ(log.calls, (QStringList{"district 001", "ward 00001", "province 79", "province 79"}));
}

TEST(ChooseAddress, PresetsThatMatchNothingOrMissALevelLeaveTheBoxesUsable) {
    struct Case {
        const char* what;
        QList<ProvinceInfos> provinces;
        QString p, d, w;
        QStringList expectedLabels;
        int districtRows;
    };
    const QString c = kChooseLabel;
    // A district preset is found even without its province, yet the district picker lists only a
    // chosen province's districts. A ward preset without its district is not shown, while the
    // preset province still offers its two districts.
    const QList<Case> cases = {
        {"empty tree", {}, "01", "002", "00037", {c, c, c}, 0},
        {"unknown codes", tree(), "99", "999", "99999", {c, c, c}, 0},
        // The district shows, yet its picker stays empty until a province is chosen.
        {"district without province",
         tree(),
         "",
         "002",
         "00037",
         {c, "Quận Hoàn Kiếm", "Phường Hàng Trống"},
         0},
        {"ward without district", tree(), "01", "", "00037", {"Hà Nội", c, c}, 2},
    };
    for (const Case& k : cases) {
        PickerStage stage;
        AddressLog log;
        auto* chooser =
            stage.add(new EKycChooseAddress(log.inputs(k.provinces, k.p, k.d, k.w), stage.page));
        EXPECT_EQ(labels(chooser), k.expectedLabels) << k.what;
        test_support::click(chooser->districtBox());
        test_support::settle();
        ASSERT_NE(stage.picker(), nullptr) << k.what;
        EXPECT_EQ(stage.picker()->list()->count(), k.districtRows) << k.what;
        stage.navigator.handleBack();
        test_support::settle();
        // Neither presets nor leaving a picker report anything.
        EXPECT_TRUE(log.calls.isEmpty()) << k.what;
    }
}

TEST(ChooseAddress, DetailFieldTakesSeventyCharactersAndFollowsTheOwnersText) {
    PickerStage stage(320);
    AddressLog log;
    EKycChooseAddress::Inputs inputs = log.inputs(tree(), "01");
    // Five characters start the field, so only 65 of the 70 typed fit under the 70-character cap.
    inputs.address = QStringLiteral("Số 12");
    inputs.isProvinceError = true;
    inputs.isDistrictError = true;
    // The ward flag stays unset, so the ward line must stay hidden.
    inputs.isAddressError = true;
    auto* chooser = stage.add(new EKycChooseAddress(inputs, stage.page));
    EXPECT_TRUE(chooser->provinceError()->isShown());
    EXPECT_TRUE(chooser->districtError()->isShown());
    EXPECT_FALSE(chooser->wardError()->isShown());
    // The pair of boxes stays level whether or not a line shows under one of them.
    EXPECT_EQ(chooser->districtError()->height(), chooser->wardError()->height());
    test_support::saveScreenshot(&stage.navigator, QStringLiteral("choose_address_errors_320"));

    EKycLineEdit* field = chooser->addressField()->input();
    EXPECT_EQ(field->text(), QStringLiteral("Số 12"));
    test_support::click(field);
    // Moves the cursor to the end without selecting, so typing appends rather than replaces.
    field->end(false);
    test_support::commitText(field, QString(70, QLatin1Char('x')));
    EXPECT_EQ(field->text().size(), 70);
    // The last report carries the capped text: 5 + 65 = 70 characters.
    EXPECT_EQ(log.calls.last(), QStringLiteral("address Số 12") + QString(65, QLatin1Char('x')));

    // The owner's next build puts its text back and its flags in force.
    inputs.address = QStringLiteral("Ngõ 5");
    inputs.isAddressError = false;
    // The owner's text replaces what was typed, and the cleared flag hides the address line.
    chooser->update(inputs);
    EXPECT_EQ(field->text(), QStringLiteral("Ngõ 5"));
    EXPECT_FALSE(chooser->addressError()->isVisible());
    field->clearFocus();
    test_support::settle();
    // Losing focus is reported after the owner's update.
    EXPECT_EQ(log.calls.last(), QStringLiteral("lost focus"));
}

TEST(ChooseAddress, LoadingLookIsInert) {
    PickerStage stage;
    auto* loading = stage.add(new EKycChooseAddressLoading(stage.page));
    // The loading look has exactly three boxes, each showing the loading label; tapping them must
    // open no picker.
    const QList<EKycChooserBox*> boxes = loading->findChildren<EKycChooserBox*>();
    ASSERT_EQ(boxes.size(), 3);
    for (EKycChooserBox* box : boxes) {
        EXPECT_EQ(box->label(), kLoadingLabel);
        test_support::click(box);
    }
    test_support::settle();
    // Still one route: none of the three taps opened a picker.
    EXPECT_EQ(stage.depth(), 1);
    auto* field = loading->findChild<EKycEditText*>();
    ASSERT_NE(field, nullptr);
    // The detail field is disabled while loading and shows its own hint.
    EXPECT_FALSE(field->input()->isEnabled());
    EXPECT_EQ(field->input()->hintText(), QStringLiteral("Đang tải..."));
    test_support::saveScreenshot(&stage.navigator, QStringLiteral("choose_address_loading"));
}

namespace {

// Records callbacks like AddressLog. The branch line includes the address and name, so an empty
// address shows as two spaces in a row.
struct BranchLog {
    QStringList calls;
    EKycChooseBranch::Inputs inputs(QString p = {}, QString d = {}, QString b = {}) {
        EKycChooseBranch::Inputs in;
        in.provinces = tree();
        in.presetProvinceCode = std::move(p);
        in.presetDistrictCode = std::move(d);
        in.presetBranchCode = std::move(b);
        in.onProvinceSelected = [this](const auto& e) { calls << "province " + e.code; };
        in.onDistrictSelected = [this](const auto& e) { calls << "district " + e.code; };
        in.onBranchSelected = [this](const auto& e, const QString& address, const QString& name) {
            calls << "branch " + e.code + " " + address + " " + name;
        };
        return in;
    }
};

QStringList labels(const EKycChooseBranch* chooser) {
    return {chooser->provinceBox()->label(), chooser->districtBox()->label(),
            chooser->branchBox()->label()};
}

}  // namespace

TEST(ChooseBranch, PresetsShowBranchAndAddressAndThePickersFollowEachLevel) {
    for (const int width : {390, 320}) {
        PickerStage stage(width);
        BranchLog log;
        auto* chooser =
            stage.add(new EKycChooseBranch(log.inputs("01", "002", "VN002"), stage.page));
        EXPECT_EQ(labels(chooser),
                  (QStringList{"Hà Nội", "Quận Hoàn Kiếm", "Chi nhánh Hoàn Kiếm"}));
        // The preset branch's address comes from the province's list and shows under the boxes.
        EXPECT_EQ(chooser->selectedBranchAddress(), QStringLiteral("25 Lý Thường Kiệt"));
        EXPECT_TRUE(chooser->addressText()->isVisible());
        test_support::saveScreenshot(&stage.navigator,
                                     QStringLiteral("choose_branch_preset_%1").arg(width));
        // The branch picker of the preset district offers that district's branches.
        test_support::click(chooser->branchBox());
        test_support::settle();
        EXPECT_EQ(rowsOf(stage.picker()), QStringList{"Chi nhánh Hoàn Kiếm"});
        stage.navigator.handleBack();
        test_support::settle();

        // A province resets the boxes below it; its branch picker offers the whole province.
        test_support::click(chooser->provinceBox());
        test_support::settle();
        tapRow(stage.picker(), QStringLiteral("Hà Nội"));
        EXPECT_EQ(labels(chooser), (QStringList{"Hà Nội", kChooseLabel, kChooseLabel}));
        EXPECT_FALSE(chooser->addressText()->isVisible());
        test_support::click(chooser->branchBox());
        test_support::settle();
        // The province's own list, without Ba Đình, which only its district lists.
        EXPECT_EQ(rowsOf(stage.picker()), (QStringList{"Sở giao dịch", "Chi nhánh Hoàn Kiếm"}));
        stage.navigator.handleBack();
        test_support::settle();
        // A district narrows the branches to its own; one its province does not list is
        // reported with no address.
        test_support::click(chooser->districtBox());
        test_support::settle();
        tapRow(stage.picker(), QStringLiteral("Quận Ba Đình"));
        test_support::click(chooser->branchBox());
        test_support::settle();
        EXPECT_EQ(rowsOf(stage.picker()), QStringList{"Chi nhánh Ba Đình"});
        tapRow(stage.picker(), QStringLiteral("Chi nhánh Ba Đình"));
        // Ba Đình is not in the province's list, so it is reported and shown with no address.
        EXPECT_TRUE(chooser->selectedBranchAddress().isEmpty());
        EXPECT_FALSE(chooser->addressText()->isVisible());
        EXPECT_EQ(log.calls,
                  (QStringList{"province 01", "district 001", "branch VN001  Chi nhánh Ba Đình"}));
    }
}

TEST(ChooseBranch, BranchListedOnlyByItsDistrictIsNoPresetAndTheErrorLineFollowsTheOwner) {
    PickerStage stage;
    BranchLog log;
    EKycChooseBranch::Inputs inputs = log.inputs("01", "001", "VN001");
    auto* chooser = stage.add(new EKycChooseBranch(inputs, stage.page));
    // VN001 is only in its district's list, so it is not taken as a preset and the branch box
    // shows the choose label.
    EXPECT_EQ(labels(chooser), (QStringList{"Hà Nội", "Quận Ba Đình", kChooseLabel}));
    EXPECT_FALSE(chooser->branchError()->isShown());
    inputs.isBranchError = true;
    inputs.presetBranchCode = QStringLiteral("VN002");  // later presets are not taken up
    chooser->update(inputs);
    EXPECT_TRUE(chooser->branchError()->isShown());
    // The box keeps the choose label: the update takes up the error flag but ignores the new
    // preset.
    EXPECT_EQ(chooser->branchBox()->label(), kChooseLabel);
    test_support::saveScreenshot(&stage.navigator, QStringLiteral("choose_branch_error"));
}

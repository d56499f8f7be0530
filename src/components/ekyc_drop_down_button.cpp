#include "components/ekyc_drop_down_button.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QWheelEvent>

#include "components/ekyc_style.h"

namespace onboarding {

namespace {

constexpr int kListWidthLess = 82;

bool inRange(int index, std::size_t count) {
    return index >= 0 && static_cast<std::size_t>(index) < count;
}

// The list is as wide as the module's view less 82, measured when it opens (the view may have
// been resized since the drop-down was built). The wheel scrolls the page, never the choice.
class ListBox : public QComboBox {
public:
    using QComboBox::QComboBox;

    void showPopup() override {
        view()->setMinimumWidth(std::max(0, window()->width() - kListWidthLess));
        QComboBox::showPopup();
    }

protected:
    void wheelEvent(QWheelEvent* event) override { event->ignore(); }

    // The shown entry ends in an ellipsis when it is wider than the box, instead of being cut
    // off under the arrow on a narrow screen.
    void paintEvent(QPaintEvent*) override {
        QStylePainter painter(this);
        QStyleOptionComboBox option;
        initStyleOption(&option);
        painter.drawComplexControl(QStyle::CC_ComboBox, option);
        const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                    QStyle::SC_ComboBoxEditField, this);
        option.currentText =
            fontMetrics().elidedText(option.currentText, Qt::ElideRight, field.width());
        painter.drawControl(QStyle::CE_ComboBoxLabel, option);
    }
};

}  // namespace

EKycDropDownButton::EKycDropDownButton(std::vector<EKycDropDownButtonModel> items,
                                       int selectedIndex,
                                       std::function<void(std::optional<int>)> onChanged,
                                       QWidget* parent)
    : QFrame(parent),
      _items(std::move(items)),
      _selectedIndex(selectedIndex),
      _onChanged(std::move(onChanged)) {
    setObjectName(QStringLiteral("ekyc_drop_down"));
    setStyleSheet(QStringLiteral("#ekyc_drop_down{background:%1;border-radius:5px;}")
                      .arg(ekyc_style::fieldFill.name()));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 0, 16, 0);
    row->setSpacing(0);

    _combo = new ListBox(this);
    _combo->setFont(ekyc_style::medium(14));
    _combo->setStyleSheet(QStringLiteral(
        "QComboBox{border:none;background:transparent;padding:10px 0;color:#1b1f24;}"
        "QComboBox::drop-down{width:0;border:none;}QComboBox::down-arrow{width:0;height:0;}"));
    for (const EKycDropDownButtonModel& item : _items) {
        _combo->addItem(item.title);
    }
    // An index that names no entry (or no entries at all) shows nothing as chosen.
    const bool hasChoice = inRange(_selectedIndex, _items.size());
    _combo->setCurrentIndex(hasChoice ? _selectedIndex : -1);
    // The open list marks the chosen entry.
    if (hasChoice) {
        _combo->setItemData(_selectedIndex, ekyc_style::medium(14, QFont::DemiBold), Qt::FontRole);
        _combo->setItemData(_selectedIndex, ekyc_style::brandColor(), Qt::ForegroundRole);
    }
    row->addWidget(_combo, 1);

    auto* arrow = new QLabel(this);
    arrow->setPixmap(
        QPixmap(ekyc_style::assetPath(QStringLiteral("assets/images/ic_arrow_down.png")))
            .scaled(14, 14, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    arrow->setFixedSize(14, 14);
    arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(arrow, 0, Qt::AlignVCenter);

    connect(_combo, &QComboBox::activated, this, [this](int position) {
        // The shown entry stays until the screen rebuilds the drop-down with another index.
        _combo->setCurrentIndex(inRange(_selectedIndex, _items.size()) ? _selectedIndex : -1);
        if (!_onChanged) {
            return;
        }
        if (inRange(position, _items.size())) {
            _onChanged(_items[static_cast<std::size_t>(position)].id);
        } else {
            _onChanged(std::nullopt);
        }
    });
}

QString EKycDropDownButton::shownTitle() const {
    return _combo->currentIndex() >= 0 ? _combo->currentText() : QString();
}

}  // namespace onboarding

#include "components/ekyc_drop_down_button.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QStyledItemDelegate>
#include <QWheelEvent>

#include "components/ekyc_style.h"

namespace onboarding {

namespace {

constexpr int kListWidthLess = 82;
// Room around an entry's text, and between the open list and the window's edges.
constexpr int kEntryPadding = 8;
constexpr int kWindowMargin = 8;

bool inRange(int index, std::size_t count) {
    return index >= 0 && static_cast<std::size_t>(index) < count;
}

// A title as one line of the drop-down shows it: a tab (which a label draws as a wide gap) is a
// blank. The entry's own title and value stay as the screen gave them.
QString shownTitleOf(const QString& title) {
    QString shown = title;
    shown.replace(QLatin1Char('\t'), QLatin1Char(' '));
    return shown;
}

// An entry of the open list wraps between words within the list's width instead of running
// past it, and its row is as tall as its lines.
class WrappingEntry : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void setTextWidth(int width) { _textWidth = std::max(1, width); }
    int textWidth() const { return _textWidth; }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem entry = option;
        initStyleOption(&entry, index);
        const QRect text = QFontMetrics(entry.font)
                               .boundingRect(QRect(0, 0, _textWidth, 1 << 20),
                                             Qt::TextWordWrap | Qt::AlignLeft, entry.text);
        return {_textWidth + 2 * kEntryPadding, text.height() + 2 * kEntryPadding};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem entry = option;
        initStyleOption(&entry, index);
        const QWidget* view = entry.widget;
        QStyle* style = view ? view->style() : QApplication::style();
        const QString text = entry.text;
        entry.text.clear();
        style->drawControl(QStyle::CE_ItemViewItem, &entry, painter, view);
        painter->save();
        painter->setFont(entry.font);
        const bool selected = entry.state & QStyle::State_Selected;
        painter->setPen(entry.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        painter->drawText(
            entry.rect.adjusted(kEntryPadding, kEntryPadding, -kEntryPadding, -kEntryPadding),
            Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignVCenter, text);
        painter->restore();
    }

private:
    int _textWidth = 1;
};

// The list's entries are as wide as the module's view less 82 (less when the screen shows less
// of the view), measured when it opens (the view may have been resized since the drop-down was
// built), and the open list stays inside the view: beside the box where it fits, below it or,
// where there is more room, above it, scrolling when its entries are taller than the room. The
// wheel scrolls the page, never the choice.
class ListBox : public QComboBox {
public:
    explicit ListBox(QWidget* parent) : QComboBox(parent), _entries(new WrappingEntry(this)) {
        setItemDelegate(_entries);
        view()->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view()->setTextElideMode(Qt::ElideNone);
    }

    void showPopup() override {
        QWidget* popup = view()->parentWidget();
        const QRect area = shownArea();
        const QMargins around = popup ? popup->contentsMargins() : QMargins();
        const int frame = 2 * view()->frameWidth();
        const int chrome = frame + around.left() + around.right() + 2 * kEntryPadding;
        // The entry's box (its text and the room around it) is the one of that width.
        _entries->setTextWidth(std::min(window()->width() - kListWidthLess - 2 * kEntryPadding,
                                        area.width() - 2 * kWindowMargin - chrome));
        // The entries' heights follow the new width.
        view()->doItemsLayout();
        QComboBox::showPopup();
        if (!popup || !popup->isWindow()) {
            return;
        }
        const int widthInside = _entries->textWidth() + chrome;
        int entriesHeight = frame + around.top() + around.bottom();
        for (int row = 0; row < count(); ++row) {
            entriesHeight += view()->sizeHintForRow(row);
        }
        const QRect box(mapToGlobal(QPoint(0, 0)), size());
        const int roomBelow = area.bottom() - kWindowMargin - box.bottom();
        const int roomAbove = box.top() - area.top() - kWindowMargin;
        const bool below = entriesHeight <= roomBelow || roomBelow >= roomAbove;
        const int height = std::max(0, std::min(entriesHeight, below ? roomBelow : roomAbove));
        int left = std::min(box.left(), area.right() - kWindowMargin - widthInside + 1);
        left = std::max(left, area.left() + kWindowMargin);
        const int top = below ? box.bottom() + 1 : box.top() - height;
        if (height < entriesHeight) {
            // The scroll bar takes its width from the entries' text, which wraps sooner.
            _entries->setTextWidth(_entries->textWidth() -
                                   view()->verticalScrollBar()->sizeHint().width());
            view()->doItemsLayout();
        }
        popup->setGeometry(left, top, widthInside, height);
        if (currentIndex() >= 0) {
            view()->scrollTo(view()->model()->index(currentIndex(), modelColumn()));
        }
    }

protected:
    void wheelEvent(QWheelEvent* event) override { event->ignore(); }

    // The shown entry wraps between words within the box, which grows to its lines, so that a
    // long entry on a narrow screen is read whole.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override {
        const int oneLine = QComboBox::sizeHint().height();
        const int lines =
            fontMetrics()
                .boundingRect(QRect(0, 0, std::max(1, fieldAt(width).width()), 1 << 20),
                              Qt::TextWordWrap, currentText())
                .height();
        return oneLine + std::max(0, lines - fontMetrics().height());
    }
    QSize sizeHint() const override {
        return {QComboBox::sizeHint().width(), heightForWidth(width())};
    }
    QSize minimumSizeHint() const override {
        return {QComboBox::minimumSizeHint().width(), heightForWidth(width())};
    }

    void paintEvent(QPaintEvent*) override {
        QStylePainter painter(this);
        QStyleOptionComboBox option;
        initStyleOption(&option);
        painter.drawComplexControl(QStyle::CC_ComboBox, option);
        const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                    QStyle::SC_ComboBoxEditField, this);
        painter.setPen(option.palette.color(QPalette::ButtonText));
        painter.drawText(field, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
                         option.currentText);
    }

private:
    // Where the shown entry is drawn in a box of that width.
    QRect fieldAt(int width) const {
        QStyleOptionComboBox option;
        initStyleOption(&option);
        option.rect = QRect(0, 0, width, QComboBox::sizeHint().height());
        return style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField,
                                       this);
    }

    // The module's view on the screen, as far as the screen shows it.
    QRect shownArea() const {
        const QWidget* view = window();
        QRect area(view->mapToGlobal(QPoint(0, 0)), view->size());
        if (const QScreen* shownOn = view->screen()) {
            area = area.intersected(shownOn->availableGeometry());
        }
        return area;
    }

    WrappingEntry* _entries;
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
    // The box takes the width of its row, however long the entries: the shown one and the
    // open list wrap them.
    _combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    _combo->setMinimumContentsLength(4);
    QSizePolicy wrapping(QSizePolicy::Ignored, QSizePolicy::Fixed);
    wrapping.setHeightForWidth(true);
    _combo->setSizePolicy(wrapping);
    _combo->setStyleSheet(QStringLiteral(
        "QComboBox{border:none;background:transparent;padding:10px 0;color:#1b1f24;"
        "combobox-popup:0;}"
        "QComboBox::drop-down{width:0;border:none;}QComboBox::down-arrow{width:0;height:0;}"));
    for (const EKycDropDownButtonModel& item : _items) {
        _combo->addItem(shownTitleOf(item.title));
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

/*
 * Provides the full-screen picker: a back row, a search field and a list whose rows show the
 * entries that `filterSearchableItems` keeps for the current text. Each keystroke refilters from
 * the full item list and rebuilds every row, storing in each row its position in the filtered
 * list, so that a tap maps back to an entry. The page ends through a one-shot `Close` callback;
 * `openSearchableList` ties that callback to the page's route and turns the route's result back
 * into an optional entry for the caller.
 */
#include "step_four/components/choose_address/ekyc_searchable_list.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>
#include <QVBoxLayout>

#include "app/page_shell.h"
#include "components/ekyc_scroll_page.h"
#include "components/ekyc_style.h"
#include "components/whole_marks_label.h"
#include "helpers/navigator_helper.h"
#include "utils/vietnamese_diacritics.h"

namespace onboarding {
namespace {

// Fixed height of every row, given to each row as its size hint in `showRows`.
constexpr int kRowHeight = 48;

}  // namespace

EKycSearchableListModel EKycSearchableListModel::withPlainName(const QString& code,
                                                               const QString& name) {
    return {code, name, removeVietnameseDiacritics(name)};
}

// Each item is appended at most once, whichever field matches. An empty query is contained in
// every string, so all items pass. Example: the query "HA" becomes "ha" and keeps an item whose
// plain name is "ha noi", even when its name carries marks.
QList<EKycSearchableListModel> filterSearchableItems(const QList<EKycSearchableListModel>& items,
                                                     const QString& query) {
    // The query keeps its marks and its blanks: typed with every mark it finds the name, typed
    // with none it finds the plain name.
    const QString q = query.toLower();
    QList<EKycSearchableListModel> matching;
    for (const EKycSearchableListModel& item : items) {
        if (item.plainName.toLower().contains(q) || item.name.toLower().contains(q) ||
            item.code.toLower().contains(q)) {
            matching.append(item);
        }
    }
    return matching;
}

QString EKycSearchableList::backText() {
    return QStringLiteral("Quay la\u0323i");
}

QString EKycSearchableList::searchHint() {
    return QStringLiteral("Ti\u0300m kiê\u0301m");
}

EKycSearchableList::EKycSearchableList(QList<EKycSearchableListModel> items, Close close,
                                       QWidget* parent)
    : QWidget(parent), _items(std::move(items)), _filteredItems(_items), _close(std::move(close)) {
    setObjectName(QStringLiteral("ekyc_searchable_list"));
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 0);
    column->setSpacing(12);

    _back = new QWidget(this);
    _back->setObjectName(QStringLiteral("ekyc_searchable_list_back"));
    _back->setCursor(Qt::PointingHandCursor);
    auto* backRow = new QHBoxLayout(_back);
    backRow->setContentsMargins(0, 4, 0, 4);
    backRow->setSpacing(8);
    auto* arrow = new QLabel(_back);
    arrow->setPixmap(QPixmap(ekyc_style::assetPath(QStringLiteral("./assets/images/ic_back.png")))
                         .scaled(24, 24, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    arrow->setFixedSize(24, 24);
    backRow->addWidget(arrow);
    auto* backLabel = new WholeMarksLabel(backText(), _back);
    backLabel->setFont(ekyc_style::medium(16, QFont::DemiBold));
    backRow->addWidget(backLabel, 1);
    // The filter sees the back row's presses and releases; see `eventFilter`.
    _back->installEventFilter(this);
    column->addWidget(_back);

    _search = new QLineEdit(this);
    _search->setObjectName(QStringLiteral("ekyc_searchable_list_search"));
    _search->setPlaceholderText(searchHint());
    _search->setFont(ekyc_style::medium(14));
    _search->setStyleSheet(
        QStringLiteral("QLineEdit{background:%1;border:none;border-radius:8px;padding:12px;"
                       "color:#1b1f24;}")
            .arg(ekyc_style::fieldFill.name()));
    connect(_search, &QLineEdit::textChanged, this, &EKycSearchableList::filter);
    column->addWidget(_search);

    _list = new QListWidget(this);
    _list->setObjectName(QStringLiteral("ekyc_searchable_list_rows"));
    _list->setFrameShape(QFrame::NoFrame);
    _list->setFont(ekyc_style::medium(14));
    _list->setFocusPolicy(Qt::NoFocus);
    _list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    _list->setWordWrap(true);
    _list->setStyleSheet(
        QStringLiteral("QListWidget{background:white;color:#1b1f24;outline:none;}"
                       "QListWidget::item{border-bottom:1px solid #EEF0F2;padding:0 4px;}"
                       "QListWidget::item:selected{background:white;color:#1b1f24;}"));
    // Presses on the list rows go through the filter too, so tapping a row also drops the
    // keyboard.
    _list->viewport()->installEventFilter(this);
    connect(_list, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        // The position was set in `showRows` for this same `_filteredItems`, which `filter` always
        // replaces together with the rows.
        const int position = item->data(Qt::UserRole).toInt();
        if (position >= 0 && position < _filteredItems.size() && _close) {
            // One close only: a second tap while the page leaves does nothing.
            Close close = std::exchange(_close, nullptr);
            close(_filteredItems[position]);
        }
    });
    column->addWidget(_list, 1);
    showRows();
}

void EKycSearchableList::filter(const QString& query) {
    // Filters from the full `_items`, not from the previous result, so deleting characters widens
    // the list again.
    _filteredItems = filterSearchableItems(_items, query);
    showRows();
}

void EKycSearchableList::showRows() {
    // Clearing deletes the old rows before the new positions are written.
    _list->clear();
    for (int position = 0; position < _filteredItems.size(); ++position) {
        auto* row = new QListWidgetItem(_filteredItems[position].name, _list);
        row->setData(Qt::UserRole, position);
        row->setSizeHint(QSize(0, kRowHeight));
    }
}

void EKycSearchableList::mousePressEvent(QMouseEvent* event) {
    // A tap on the page outside the search field closes the keyboard.
    dropKeyboardFocus(this);
    QWidget::mousePressEvent(event);
}

bool EKycSearchableList::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
        // A tap outside the search field closes the keyboard.
        dropKeyboardFocus(this);
    }
    // A close from the back row needs a left-button release still inside the row, so a press that
    // drags off it does nothing. The release is then consumed.
    if (watched == _back && event->type() == QEvent::MouseButtonRelease) {
        auto* release = static_cast<QMouseEvent*>(event);
        if (release->button() == Qt::LeftButton &&
            _back->rect().contains(release->position().toPoint()) && _close) {
            Close close = std::exchange(_close, nullptr);
            close(std::nullopt);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void openSearchableList(QWidget* context, QList<EKycSearchableListModel> items,
                        std::function<void(std::optional<EKycSearchableListModel>)> onClosed) {
    PageShell::openPicker(
        context,
        [items = std::move(items)](QWidget* parent) -> QWidget* {
            // Made with no close, so that `self` can exist before the callback that captures it.
            auto* page = new EKycSearchableList(items, {}, parent);
            // The page leaves through its own route, so the back row and the system back
            // action end the same way, and the route-name history is left alone.
            QPointer<EKycSearchableList> self(page);
            // The QPointer guard makes a late call, after the page is gone, do nothing.
            page->setClose([self](std::optional<EKycSearchableListModel> entry) {
                if (self) {
                    // A tapped entry travels as a QVariant, which relies on the metatype declared
                    // in the header; no entry travels as an invalid QVariant.
                    closeUnrecorded(self, entry ? QVariant::fromValue(*entry) : QVariant());
                }
            });
            return page;
        },
        [onClosed = std::move(onClosed)](const QVariant& result) {
            if (!onClosed) {
                return;
            }
            // Any result that is invalid or not an entry, such as the back row's empty variant,
            // reaches the caller as no entry.
            if (result.isValid() && result.canConvert<EKycSearchableListModel>()) {
                onClosed(result.value<EKycSearchableListModel>());
            } else {
                onClosed(std::nullopt);
            }
        });
}

}  // namespace onboarding

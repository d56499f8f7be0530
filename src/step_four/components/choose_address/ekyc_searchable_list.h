// The full-screen picker of the address and branch choosers: the customer scrolls a long list
// (provinces, districts, wards, branches) or narrows it by typing part of a name, with or without
// its Vietnamese marks, or part of a code, and taps one entry.
#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QLineEdit;
class QListWidget;

namespace onboarding {

struct EKycSearchableListModel {
    QString code;
    QString name;
    // `name` without its Vietnamese marks; the caller makes it (`withPlainName`).
    QString plainName;

    // An entry of a tree node, its search key made from the name.
    static EKycSearchableListModel withPlainName(const QString& code, const QString& name);
    bool operator==(const EKycSearchableListModel&) const = default;
};

// The entries that a search text selects, in the order of `items`: the lower-cased query as a
// substring of the plain name, else of the name, else of the code. An empty query keeps all.
QList<EKycSearchableListModel> filterSearchableItems(const QList<EKycSearchableListModel>& items,
                                                     const QString& query);

class EKycSearchableList : public QWidget {
    Q_OBJECT

public:
    using Close = std::function<void(std::optional<EKycSearchableListModel>)>;

    // `close` ends the page with the tapped entry, or with nothing from the back row.
    EKycSearchableList(QList<EKycSearchableListModel> items, Close close,
                       QWidget* parent = nullptr);

    const QList<EKycSearchableListModel>& filteredItems() const { return _filteredItems; }
    QLineEdit* searchField() const { return _search; }
    QListWidget* list() const { return _list; }
    QWidget* backRow() const { return _back; }

    // Replaces how the page ends (the opener ties it to the page's route).
    void setClose(Close close) { _close = std::move(close); }

    // The texts of the page, stored decomposed as the bank's app writes them.
    static QString backText();
    static QString searchHint();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void filter(const QString& query);
    void showRows();

    QList<EKycSearchableListModel> _items;
    QList<EKycSearchableListModel> _filteredItems;
    Close _close;
    QWidget* _back;
    QLineEdit* _search;
    QListWidget* _list;
};

// Opens the picker over `context` on the page's own stack, where the route-name history does
// not see it. `onClosed` runs once, with the tapped entry or with nothing (back row, system back
// action), and only while `context` is still there.
void openSearchableList(QWidget* context, QList<EKycSearchableListModel> items,
                        std::function<void(std::optional<EKycSearchableListModel>)> onClosed);

}  // namespace onboarding

Q_DECLARE_METATYPE(onboarding::EKycSearchableListModel)

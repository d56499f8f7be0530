// The chooser among two or more card products: one tile per product, with a radio mark, its
// name, its picture and its description. A tap marks the tile at once and reports the entry.
#pragma once

#include <QList>
#include <QWidget>
#include <functional>

#include "step_four/components/multiple_cards/ekyc_card_model.h"

namespace onboarding {

class EKycCardPicture;

class EKycMultipleCards : public QWidget {
    Q_OBJECT

public:
    using OnChanged = std::function<void(const EKycCardModel&, int index)>;

    // `cardRegister`: the product code the services request holds as the chooser is created
    // (empty when there is no request yet); the first entry of that code starts marked.
    EKycMultipleCards(QList<EKycCardModel> cards, OnChanged onChanged, const QString& cardRegister,
                      QWidget* parent = nullptr);

    int selectedIndex() const { return _selectedIndex; }
    bool isLoaded() const { return _isLoaded; }
    QList<QWidget*> tiles() const { return _tiles; }
    QList<EKycCardPicture*> pictures() const { return _pictures; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void loadBaseUrl();
    void showMarks();

    QList<EKycCardModel> _cards;
    OnChanged _onChanged;
    QString _baseUrl;
    bool _isLoaded = false;
    int _selectedIndex = -1;
    QList<QWidget*> _tiles;
    QList<QWidget*> _marks;
    QList<EKycCardPicture*> _pictures;
};

}  // namespace onboarding

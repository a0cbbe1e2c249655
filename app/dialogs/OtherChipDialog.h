#pragma once

#include "chips/ChipCatalogue.h"

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

// Chip Select > Other Chip...: every row of the catalogue, found by any of
// its names as the case of the chip says it. Return or a double click
// chooses the row under the name it was found by; the window makes that a
// chip change. Shown and hidden as often as asked.
class OtherChipDialog : public QDialog {
    Q_OBJECT
public:
    explicit OtherChipDialog(QWidget* parent);

    // The search emptied, every row shown, the chip named `current` under the cursor.
    void Offer(const QString& current);

    // The name a row is chosen under when `typed` found it: the name typed
    // whole, else its own name where that holds the text, else the first
    // other maker's name that does (a slash's parts are its own name).
    static QString NameFor(const CatalogueRow& row, const QString& typed);

    QLineEdit* Search = nullptr;
    QTreeWidget* List = nullptr;
    QLabel* Note = nullptr; // what was not found, or how the row is wired
    std::function<void(const CatalogueRow& row, const QString& name)> OnChosen;

    void accept() override; // Return, OK: the row under the cursor

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void Filter();
    void Described(QTreeWidgetItem* item);
    void Choose(QTreeWidgetItem* item);
    void Fill(QTreeWidgetItem* item, const CatalogueRow& row, const QString& name);
};

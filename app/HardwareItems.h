#pragma once

#include "ways/Way.h"

#include <QString>

#include <vector>

// The Hardware menu's items, built from the table of ways: one per way, or,
// where a way's setting stands in the menu (the gateway's models), one per
// choice of it. The window's Hardware is an item's number, from 1.
struct HardwareItem {
    const WayRow* Way = nullptr;
    const WaySetting* Setting = nullptr; // the setting the item chooses; nullptr: the way alone
    QString Choice;                      // that setting's value

    // The menu's text: the choice, or the way's name.
    QString Caption() const;
    // The name the choice is kept by (`Choices/Hardware`): the choice, or
    // the way's kept name.
    QString KeptName() const;
    // A name for the item's action, from its caption ("ZT-2271": ZT22711).
    QString ObjectName() const;
};

namespace HardwareItems {

// In the menu's order.
const std::vector<HardwareItem>& All();
// The item by its number (1..); nullptr where there is none.
const HardwareItem* Number(int kind);
// The first way's, at its default: the item of a start with nothing kept.
int Default();
// The item kept under `name`; 0 for none.
int Kept(const QString& name);
// The first item of `way` that chooses `choice` (any, where empty); 0 for none.
int Of(const WayRow& way, const QString& choice = QString());

}  // namespace HardwareItems

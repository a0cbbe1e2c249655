#pragma once
// The map window's cells: how its values are written and which column holds what.
#include "base/Addresses.h"

#include <QString>
#include <QTableWidget>

namespace MapCells {

inline QString HexValue(uint32_t v, int bytes)
{
    return QStringLiteral("0x") + QString::number(v, 16).toUpper().rightJustified(2 * bytes, QLatin1Char('0'));
}

inline QString RangeText(int start, int end) { return Hex0x(start) + QLatin1Char('-') + Hex0x(end - 1); }

// Agreement is said in words and a sign, not by colour alone.
inline QString Verdict(bool ok, const QString& how) { return (ok ? QStringLiteral("\u2714 ") : QStringLiteral("\u2718 ")) + how; }

// Sets a cell's text only when it differs: most refreshes change one value.
inline void SetCell(QTableWidget* t, int row, int column, const QString& text)
{
    QTableWidgetItem* item = t->item(row, column);
    if (!item) {
        item = new QTableWidgetItem(text);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        t->setItem(row, column, item);
    } else if (item->text() != text) {
        item->setText(text);
    }
}

enum FieldColumn { FieldName, FieldAt, FieldType, FieldValue, FieldNote };
enum SumColumn { SumName, SumAlgorithm, SumRange, SumAt, SumStored, SumComputed, SumAgrees };
enum CopyColumn { CopyName, CopyFrom, CopyTo, CopyState };

}  // namespace MapCells

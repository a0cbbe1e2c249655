#pragma once

#include "maps/ImageMap.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>

class PageBook;
class QAbstractItemDelegate;
class QLabel;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;

// A map beside the pages: its fields with their values (editable), its
// checksums stored and computed, and its copies, as the page in front holds
// them, following every change. Fix Checksums and Take Fields from Page N
// change the page in front. Each page has its own map, or none: the window
// shows the map of the page in front, and is away while that page has none.
class MapWindow : public QWidget {
public:
    MapWindow(PageBook& pages, QWidget* owner);

    // Takes a map read from `file` for the chip `chipName`, as the map of
    // the page in front; false, with why, for one refused.
    bool Load(const QByteArray& json, const QString& file, const QString& chipName, QString& why);
    // The map of the page in front goes.
    void Close();
    // Of the page in front.
    bool Loaded() const { return loaded_; }
    const ImageMap& Map() const { return map_; }
    const QString& File() const { return file_; }
    // The chip changed: a map for another chip, or one that no longer fits,
    // is closed, on every page. Returns why one was, or empty when all stay.
    QString ChipChanged(const QString& chipName);
    // The page in front, its number from 0, and its bytes.
    int Front() const;
    QByteArray FrontBytes() const;
    // Asked before Fix Checksums changes the page; false leaves it as it is.
    std::function<bool()> MayFix;

    // A page changed, or another came to the front: shown again once the
    // changes of the moment are done.
    void PageChanged();
    // Another page came to the front: a value still being typed, meant for
    // the page that was, is dropped with a word, never written into this one.
    void FrontChanged();
    // Shown again now, from the page in front.
    void Refresh();
    // What the last refresh found.
    const MapCheck& Check() const { return check_; }
    // The field (or stored checksum) under the caret of the page in front; empty for none.
    const QString& NameUnderCaret() const { return underCaret_; }
    // Told after each refresh.
    std::function<void()> Refreshed;

    // The copies and then the checksums put right in the page in front.
    void FixChecksums();
    // The selected fields (all, when none is) taken from page `donor` (0..2).
    void TakeFieldsFrom(int donor);
    // A value typed for field `index`, written into the page in front at its
    // address; false, with a word in the window, for one the type cannot hold.
    bool SetFieldValue(int index, const QString& text);
    // What the window said last (what changed, or why nothing did).
    QString Note() const;

    QTableWidget* Fields() const { return fields_; }
    QTableWidget* Checksums() const { return checksums_; }
    QTableWidget* Copies() const { return copies_; }

protected:
    // Closing the window closes the map: no question is asked of a write
    // for a map out of sight.
    void closeEvent(QCloseEvent* e) override;
    // Opens where it was last, else beside the main window; kept when it goes.
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void Fill();
    void Say(const QString& text);
    // Puts bytes into the page in front where they differ from it.
    int Apply(const QByteArray& before, const QByteArray& after);
    // The map of page `page` shown, or the window away when it has none.
    void ShowPage(int page);
    void UpdateTakeButtons();
    // Each column as wide as its widest cell, and the window as wide as the
    // widest table, within its screen.
    void FitColumns();
    // A value typed while another page was in front: dropped, with why.
    void DropEdit();

    PageBook& pages_;
    // The map shown, that of page shown_; the other pages' wait in kept_.
    ImageMap map_;
    QByteArray json_;
    QString file_;
    bool loaded_ = false;
    int size_ = 0; // the image size the map was read for
    struct Kept {
        ImageMap Map;
        QByteArray Json;
        QString File;
        bool Loaded = false;
        int Size = 0;
    };
    std::array<Kept, 3> kept_;
    int shown_ = 0;
    void Swap(Kept& k);
    // A map's text read for `chipName` and the pages' size; false, with why, for one refused.
    bool Read(const QByteArray& json, const QString& chipName, ImageMap& map, QString& why) const;
    // Loaded for the image the pages hold now: between a choice of chip and
    // the map's answer to it, nothing is read or written through the map.
    bool Fits() const;
    MapCheck check_;
    QString underCaret_;
    bool refreshPending_ = false;
    bool filling_ = false;
    bool placed_ = false;
    // The value being typed: its editor, its field, and the page in front
    // when it was opened.
    QPointer<QWidget> editor_;
    int editRow_ = -1;
    int editFront_ = -1;
    QAbstractItemDelegate* valueDelegate_ = nullptr;

    QLabel* header_;
    QTableWidget* fields_;
    QTableWidget* checksums_;
    QTableWidget* copies_;
    QPushButton* fix_;
    std::array<QPushButton*, 3> take_{};
    QLabel* note_;
};

// What a screen reader says of changes that happen away from the focus: a search's result while
// the focus stays on «Найти», rows added or removed, the table filled, a stretched selection.
// Each is a short text given to an accessible notification, which Orca speaks as «уведомление …».
// It also tells a screen reader which cell is current when the table gets the focus, which Qt
// leaves at "the table". Nothing of it runs while no screen reader listens.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringView>
#include <QTimer>

class QAbstractItemView;

class TAnnouncer : public QObject {
    Q_OBJECT

public:
    // Belongs to `window`, whose child the notification is to a screen reader.
    explicit TAnnouncer(QObject* window);

    // Speaks `text` as a notification; does nothing while no screen reader listens.
    void Announce(const QString& text);
    // The last text announced: the notification's name.
    const QString& Text() const { return text_; }

    // Watches the table: tells a screen reader which cell is current whenever the table gets
    // the focus (Qt tells only of the table), and announces the selection's extent whenever
    // the user stretches it over more than one cell; each once the view's own events for the
    // change have gone out. One view at a time.
    void Watch(QAbstractItemView& view);

    // The texts. A search's result list (as the search writes it) becomes its number of entries
    // and the first two of them, each on one line.
    static QString SearchResult(QStringView list);
    static QString RowCount(int rows);
    static QString TableFilled(int rows);
    // Rows by columns, or the number of cells where the selection is not one block.
    static QString Selection(int rows, int columns);
    static QString SelectedCells(int cells);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FocusCurrentCell();
    void AnnounceSelection();

    QString text_;
    QPointer<QAbstractItemView> view_;
    QTimer focusTimer_;
    QTimer selectionTimer_;
    QString lastSelection_;
};

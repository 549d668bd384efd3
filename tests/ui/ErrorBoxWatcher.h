// Stands in for the user in front of the error box: while it lives, it notes what each message
// box shows and closes it with its first button as soon as the box's event loop runs, so that a
// test can go on after it. It keeps the last box whole and each distinct text once, so that a
// thousand boxes in a row cost it no memory, and it is as fast as the boxes come.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <utility>

struct TShownBox {
    QString text;
    QString title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    Qt::TextFormat format = Qt::AutoText;
    QStringList buttons;
    bool modal = false;
    QWidget* parent = nullptr;  // only to compare; the box's owner may be gone by now
    QRect geometry;
    QRect button;  // the first button, in the screen's coordinates
};

class TErrorBoxWatcher : public QObject {
public:
    TErrorBoxWatcher() {
        click_.setSingleShot(true);
        QObject::connect(&click_, &QTimer::timeout, this, [this] { CloseBoxes(); });
        qApp->installEventFilter(this);
    }
    ~TErrorBoxWatcher() override { qApp->removeEventFilter(this); }
    TErrorBoxWatcher(const TErrorBoxWatcher&) = delete;
    TErrorBoxWatcher& operator=(const TErrorBoxWatcher&) = delete;

    // How many boxes came up.
    int Count() const { return count_; }
    // The box that came up last; empty before the first.
    const TShownBox& Last() const { return last_; }
    // The texts shown, each once, in the order they first came up.
    const QStringList& Texts() const { return texts_; }
    // The most boxes that were up at the same time: 2 when one came up inside another.
    int MostAtOnce() const { return mostAtOnce_; }

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        auto* box = qobject_cast<QMessageBox*>(object);
        if (box != nullptr && event->type() == QEvent::Show && !showing_.contains(box)) {
            // Closed from the event loop that the box runs. A box can come up in the loop of
            // another, when an event that it lets through fails too.
            showing_ << box;
            int up = 0;
            for (const QWidget* window : QApplication::topLevelWidgets())
                up += qobject_cast<const QMessageBox*>(window) != nullptr && window->isVisible();
            mostAtOnce_ = std::max(mostAtOnce_, up);
            click_.start(0);
        }
        return false;
    }

private:
    // Notes each box that came up as it stands on the screen, in the order they came, then
    // presses their first buttons, the innermost box first.
    void CloseBoxes() {
        const QList<QPointer<QMessageBox>> boxes = std::exchange(showing_, {});
        for (QMessageBox* box : boxes) {
            if (box == nullptr) continue;
            ++count_;
            last_ = TShownBox{
                box->text(), box->windowTitle(), box->icon(),         box->textFormat(),
                {},          box->isModal(),     box->parentWidget(), box->frameGeometry(),
                {}};
            for (QAbstractButton* button : box->buttons()) last_.buttons << button->text();
            if (QAbstractButton* first = box->buttons().value(0))
                last_.button = QRect(first->mapToGlobal(QPoint(0, 0)), first->size());
            if (!texts_.contains(last_.text)) texts_ << last_.text;
        }
        for (auto box = boxes.rbegin(); box != boxes.rend(); ++box) {
            if (*box != nullptr) (*box)->buttons().front()->click();
        }
    }

    int count_ = 0;
    int mostAtOnce_ = 0;
    TShownBox last_;
    QStringList texts_;
    QList<QPointer<QMessageBox>> showing_;
    QTimer click_;
};

// Stands in for the user in front of the error box: while it lives, it notes what each error
// box shows and closes it with its first button as soon as the box's event loop runs, so that a
// test can go on after it. It keeps the last box whole and each distinct text once, so that a
// thousand boxes in a row cost it no memory, and it is as fast as the boxes come.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QEvent>
#include <QImage>
#include <QLabel>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QStyle>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <utility>

#include "ui/ErrorBox.h"

struct TShownBox {
    QString text;
    QString title;
    bool stopIcon = false;  // the style's stop icon beside the text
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
        auto* box = qobject_cast<TErrorBox*>(object);
        if (box != nullptr && event->type() == QEvent::Show && !showing_.contains(box)) {
            // Closed from the event loop that the box runs. A box can come up in the loop of
            // another, when an event that it lets through fails too.
            showing_ << box;
            int up = 0;
            for (const QWidget* window : QApplication::topLevelWidgets())
                up += qobject_cast<const TErrorBox*>(window) != nullptr && window->isVisible();
            mostAtOnce_ = std::max(mostAtOnce_, up);
            click_.start(0);
        }
        return false;
    }

private:
    // Notes each box that came up as it stands on the screen, in the order they came, then
    // presses their first buttons, the innermost box first.
    void CloseBoxes() {
        const QList<QPointer<TErrorBox>> boxes = std::exchange(showing_, {});
        for (TErrorBox* box : boxes) {
            if (box == nullptr) continue;
            ++count_;
            last_ = TShownBox{box->Text(),    box->windowTitle(),  StopIcon(*box),       {},
                              box->isModal(), box->parentWidget(), box->frameGeometry(), {}};
            const QList<QAbstractButton*> buttons = Buttons(*box);
            for (QAbstractButton* button : buttons) last_.buttons << button->text();
            if (!buttons.isEmpty())
                last_.button = QRect(buttons[0]->mapToGlobal(QPoint(0, 0)), buttons[0]->size());
            if (!texts_.contains(last_.text)) texts_ << last_.text;
        }
        for (auto box = boxes.rbegin(); box != boxes.rend(); ++box) {
            if (*box != nullptr) Buttons(**box).front()->click();
        }
    }

    static QList<QAbstractButton*> Buttons(const TErrorBox& box) {
        const auto* buttons = box.findChild<QDialogButtonBox*>();
        return buttons != nullptr ? buttons->buttons() : QList<QAbstractButton*>();
    }
    static bool StopIcon(const TErrorBox& box) {
        const auto* icon = box.findChild<QLabel*>();
        if (icon == nullptr || icon->pixmap().isNull()) return false;
        const QPixmap shown = icon->pixmap();
        const QPixmap stop =
            box.style()
                ->standardIcon(QStyle::SP_MessageBoxCritical, nullptr, &box)
                .pixmap(shown.deviceIndependentSize().toSize(), shown.devicePixelRatio());
        return shown.toImage() == stop.toImage();
    }

    int count_ = 0;
    int mostAtOnce_ = 0;
    TShownBox last_;
    QStringList texts_;
    QList<QPointer<TErrorBox>> showing_;
    QTimer click_;
};

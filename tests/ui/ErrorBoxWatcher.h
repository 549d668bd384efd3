// Stands in for the user in front of the error box: while it lives, it notes what each modal
// message box shows and closes it with its first button, so that a test can go on after it.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <vector>

struct TShownBox {
    QString text;
    QString title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    Qt::TextFormat format = Qt::AutoText;
    QStringList buttons;
    bool modal = false;
    QWidget* parent = nullptr;  // only to compare; the box's owner may be gone by now
    QRect geometry;
};

class TErrorBoxWatcher {
public:
    TErrorBoxWatcher() {
        QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { CloseBox(); });
        timer_.start(5);
    }

    const std::vector<TShownBox>& Shown() const { return shown_; }

private:
    void CloseBox() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible()) return;
        TShownBox seen;
        seen.text = box->text();
        seen.title = box->windowTitle();
        seen.icon = box->icon();
        seen.format = box->textFormat();
        for (QAbstractButton* button : box->buttons()) seen.buttons << button->text();
        seen.modal = box->isModal();
        seen.parent = box->parentWidget();
        seen.geometry = box->frameGeometry();
        shown_.push_back(seen);
        box->buttons().front()->click();
    }

    QTimer timer_;
    std::vector<TShownBox> shown_;
};

// The application object: starts the window system, runs the message loop and is the program's
// single place of error reporting. An exception that escapes an event handler is shown in one
// error box, and the loop goes on with the next message.
#pragma once

#include <QApplication>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <exception>
#include <string_view>
#include <utility>

class TApplication : public QApplication {
    Q_OBJECT

public:
    TApplication(int& argc, char** argv);

    // Derived from the executable's file name; the program sets no title of its own.
    QString Title() const;
    // The title for an executable at `path`: the file name without its directory and without
    // everything from its first ".", every character after the first in lower case.
    static QString TitleOf(const QString& path);

    // The main window: the first window the program creates (RunProgram sets it). It owns the
    // error box. Null once that window is gone.
    QWidget* MainForm() const { return mainForm_; }
    void SetMainForm(QWidget* form) { mainForm_ = form; }

    // The error box: the message with a full stop added (see ErrorText), caption Title(), the
    // stop icon and one OK button, over the main window (the active one when there is no main
    // window), also when no window is active. Modal for the whole application; returns when the
    // user has closed it, with the window that was active, or else the main window, active.
    void ShowException(const std::exception& e);
    // The message as the error box shows it: "." is appended when the last byte of a non-empty
    // message is above 46 ("."), compared unsigned. The bytes are read as UTF-8.
    static QString ErrorText(std::string_view message);
    // What the box shows of `text`: all of it, unless it would make a box larger than a screen;
    // then its first and its last thousand characters or twenty lines with "…" between them, so
    // that the box and its button stay on the screen and the quoted text's reason stays in view.
    static QString BoxText(const QString& text);

    // Shows the exception in flight; only valid inside a catch block.
    void ShowCurrentException();

    // Runs `handler` under the guard: whatever it throws goes to the error box, and the caller
    // goes on. Every handler of the window is connected through Connect, so that no exception
    // crosses Qt's signal dispatch, which Qt does not support: a throw out of a slot leaves its
    // connections and event loop in an undefined state.
    template <typename Handler>
    static void Guard(Handler&& handler);

    // Connects `signal` to the receiver's handler through Guard.
    template <typename Sender, typename Signal, typename Receiver>
    static QMetaObject::Connection Connect(const Sender* sender, Signal signal, Receiver* receiver,
                                           void (Receiver::*handler)());

    // The last net, for an exception that no Guard caught: one thrown by an event handler of our
    // widgets rather than by a connected handler. It is shown in the same error box and the
    // event counts as not handled. Qt's event dispatch between the throw and this catch is
    // unwound, which Qt does not promise to survive; no handler of this program is meant to
    // rely on it.
    bool notify(QObject* receiver, QEvent* event) override;

private:
    QPointer<QWidget> mainForm_;
};

// The running application object, or nullptr when there is none or it is not ours.
TApplication* Application();

template <typename Handler>
void TApplication::Guard(Handler&& handler) {
    try {
        std::forward<Handler>(handler)();
    } catch (...) {
        TApplication* app = Application();
        if (app == nullptr) throw;
        app->ShowCurrentException();
    }
}

template <typename Sender, typename Signal, typename Receiver>
QMetaObject::Connection TApplication::Connect(const Sender* sender, Signal signal,
                                              Receiver* receiver, void (Receiver::*handler)()) {
    return QObject::connect(sender, signal, receiver,
                            [receiver, handler] { Guard([&] { (receiver->*handler)(); }); });
}

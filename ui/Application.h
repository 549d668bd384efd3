// The application object: starts the window system with the program's process-wide settings
// (accessibility, Qt's Russian texts, the desktop entry's name, the window icon, the form's font
// substitution), runs the message loop and is the program's single place of error reporting. An
// exception that escapes an event handler is shown in one error box (ui/ErrorBox.h) once that
// handler's event has returned, and the loop goes on with the next message. It draws no window
// of its own.
#pragma once

#include <QApplication>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <exception>
#include <string_view>
#include <utility>
#include <vector>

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

    // The error box, at once: the message with a full stop added (see ErrorText), caption
    // Title(), the stop icon and one OK button, over the main window (the active one when there
    // is no main window), also when no window is active. Modal for the whole application;
    // returns when the user has closed it, with the window that was active, or else the main
    // window, active. Handlers hand their exceptions over instead (HandOverCurrentException).
    void ShowException(const std::exception& e);
    // The message as the error box shows it: "." is appended when the last byte of a non-empty
    // message is above 46 ("."), compared unsigned. The bytes are read as UTF-8.
    static QString ErrorText(std::string_view message);
    // Where every call from Qt into this program ends: an exception must not unwind through
    // Qt's frames, which Qt does not support (a throw out of a slot, a paint or a model leaves its
    // connections, painters and views in an undefined state). Each such entry runs its work
    // under Guard, which catches whatever it throws and hands it over here.
    //
    // Takes the exception in flight (only valid inside a catch block) for the error box, which
    // comes up once the event being handled has returned to the loop: never inside a paint, and
    // never inside another box, whose loop lets events through. Meanwhile further exceptions wait
    // their turn; one whose text is already up or waiting is dropped, and so is a failure in the
    // paint of a widget whose last paint failed too, so that a fault that repeats on every paint
    // shows one box.
    void HandOverCurrentException() noexcept;
    // Whether an error box is waiting to come up or is up.
    bool ErrorBoxPending() const { return !waiting_.empty() || boxUp_; }

    // Runs `handler` under the guard: whatever it throws is handed over to the error box, and
    // the caller goes on. Without our application object the exception goes on up.
    template <typename Handler>
    static void Guard(Handler&& handler);
    // The same for a handler with a result: what it returns, or `failed` when it throws.
    template <typename Result, typename Handler>
    static Result Guard(Result failed, Handler&& handler);

    // Connects `signal` to the receiver's handler, a member function without arguments, through
    // Guard.
    template <typename Sender, typename Signal, typename Receiver, typename Handler>
    static QMetaObject::Connection Connect(const Sender* sender, Signal signal, Receiver* receiver,
                                           Handler handler);

    // Follows the paint events, for the rule above, and is the last net for an exception that
    // no Guard caught: it is handed over like the others and the event counts as not handled.
    // Qt's event dispatch between the throw and this catch is unwound, which Qt does not
    // promise to survive; no handler of this program is meant to rely on it.
    bool notify(QObject* receiver, QEvent* event) override;

private:
    struct TWaitingError {
        std::exception_ptr error;
        QString text;
    };
    // A paint event being handled, and whether it failed.
    struct TPaint {
        QObject* widget;
        bool failed;
    };

    void ShowWaitingErrors();
    void PostShowWaitingErrors();
    bool LastPaintFailed(const QObject* widget) const;
    void EndPaint(const TPaint& paint);

    QPointer<QWidget> mainForm_;
    std::deque<TWaitingError> waiting_;
    QString textUp_;
    bool boxUp_ = false;
    // Shows the next waiting box once the event being handled has returned.
    QTimer showNext_;
    // Innermost last; a paint may paint other widgets inside it.
    std::vector<TPaint> paints_;
    // The widgets whose last paint failed.
    std::vector<QPointer<QObject>> failedPainters_;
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
        app->HandOverCurrentException();
    }
}

template <typename Result, typename Handler>
Result TApplication::Guard(Result failed, Handler&& handler) {
    try {
        return std::forward<Handler>(handler)();
    } catch (...) {
        TApplication* app = Application();
        if (app == nullptr) throw;
        app->HandOverCurrentException();
    }
    return failed;
}

template <typename Sender, typename Signal, typename Receiver, typename Handler>
QMetaObject::Connection TApplication::Connect(const Sender* sender, Signal signal,
                                              Receiver* receiver, Handler handler) {
    return QObject::connect(sender, signal, receiver,
                            [receiver, handler] { Guard([&] { (receiver->*handler)(); }); });
}

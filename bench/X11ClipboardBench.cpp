// The window's clipboard end to end on an X display, the other side of the clipboard another
// program (xclip), against the sqlite3 shell doing the same with the same text, in the same run:
//  - Ctrl+V of the text that xclip holds (asking it for the text, the transfer, the paste, the
//    view told, the repaint), against `.import` of the text from a file into a database file;
//  - Ctrl+C of every row and xclip reading the copy out into a file, against `SELECT *` of the
//    same rows into a file;
//  - the paste's peak memory beside what the pasted rows keep and the text's size;
//  - a clipboard of one line of tabs (1 GB by default), refused: the time and the memory it took,
//    beside Qt's clipboard reading it whole.
// xclip offers the text as text/plain;charset=utf-8, as most programs offer it; with
// --target=UTF8_STRING, as X's older programs do, which Qt hands over only as UTF-16.
// Medians; needs DISPLAY, xclip and sqlite3.
//
// Own options: --rows=N[,N...] (default 100000,1000000), --tabs=BYTES (default 1000000000, 0 for
// none), --target=ATOM.

#include <malloc.h>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QMimeData>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/ClipboardRuns.h"
#include "bench/TimedRuns.h"
#include "catalog/PrinterTable.h"
#include "catalog/TableText.h"
#include "ui/Application.h"
#include "ui/GridClipboard.h"
#include "ui/StringGrid.h"
#include "ui/Unit1.h"

namespace {

struct TOptions {
    std::vector<int> sizes = {100'000, 1'000'000};
    long long tabs = 1'000'000'000;
    QString target = QStringLiteral("text/plain;charset=utf-8");
};

TOptions ReadOptions(int argc, char** argv) {
    TOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg.starts_with("--rows=")) {
            options.sizes = ParseSizes(arg.substr(7));
        } else if (arg.starts_with("--tabs=")) {
            options.tabs = std::stoll(std::string(arg.substr(7)));
        } else if (arg.starts_with("--target=")) {
            options.target = QString::fromUtf8(arg.substr(9).data(), arg.size() - 9);
        } else {
            throw std::invalid_argument("unknown option " + std::string(arg));
        }
    }
    return options;
}

// The process's resident memory now and at its peak since the last ResetPeak, in bytes.
long long StatusBytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with(field)) return std::stoll(line.substr(std::strlen(field))) * 1024;
    }
    throw std::runtime_error(std::string("no ") + field + " in /proc/self/status");
}
long long Resident() {
    return StatusBytes("VmRSS:");
}
long long PeakResident() {
    return StatusBytes("VmHWM:");
}
void ResetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

// Runs a program to its end, the event loop turning meanwhile (the clipboard is served from it);
// returns its seconds from start to exit.
double RunSeconds(const QString& program, const QStringList& args, const QString& output = {}) {
    QProcess process;
    if (!output.isEmpty()) process.setStandardOutputFile(output);
    process.setStandardErrorFile(QProcess::nullDevice());
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QElapsedTimer timer;
    timer.start();
    process.start(program, args);
    if (!process.waitForStarted())
        throw std::runtime_error("cannot start " + program.toStdString());
    if (process.state() != QProcess::NotRunning) loop.exec();
    const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw std::runtime_error(program.toStdString() + " failed");
    return seconds;
}

// The MIME type under which Qt offers what is on the clipboard as X's `target`.
QString QtFormat(const QString& target) {
    return target == QLatin1String("UTF8_STRING") ? QStringLiteral("text/plain") : target;
}

// xclip holding a file's text on the clipboard until it is destroyed, when it is stopped by its
// process id.
class THeldClipboard {
public:
    THeldClipboard(const QString& file, const QString& target) {
        xclip_.setStandardErrorFile(QProcess::nullDevice());
        xclip_.start(
            QStringLiteral("xclip"),
            {QStringLiteral("-quiet"), QStringLiteral("-selection"), QStringLiteral("clipboard"),
             QStringLiteral("-t"), target, QStringLiteral("-i"), file});
        if (!xclip_.waitForStarted()) throw std::runtime_error("cannot start xclip");
        // xclip reads the whole file, then takes the clipboard.
        QClipboard* clipboard = QGuiApplication::clipboard();
        for (int i = 0; i < 1200; ++i) {
            QCoreApplication::processEvents();
            const QMimeData* data = clipboard->mimeData();
            if (!clipboard->ownsClipboard() && data && data->hasFormat(QtFormat(target))) return;
            QThread::msleep(25);
        }
        xclip_.kill();
        xclip_.waitForFinished();
        throw std::runtime_error("xclip did not take the clipboard");
    }
    ~THeldClipboard() {
        xclip_.terminate();
        xclip_.waitForFinished();
    }
    THeldClipboard(const THeldClipboard&) = delete;
    THeldClipboard& operator=(const THeldClipboard&) = delete;

private:
    QProcess xclip_;
};

std::unique_ptr<TForm1> NewForm() {
    auto form = std::make_unique<TForm1>();
    form->show();
    if (!QTest::qWaitForWindowExposed(form.get())) throw std::runtime_error("no window");
    form->StringGrid1->setFocus();
    return form;
}

void Repaint() {
    QCoreApplication::processEvents();
}

// The memory a paste may take beside the rows and the text, whatever their size: the window's
// own bookkeeping of the rows added and the selection.
constexpr double kSmallMb = 4;

struct TMemory {
    double peakMb = 0, keptMb = 0, textMb = 0, transferMs = 0;
};

TClipboardFigures Measure(int rows, const QString& target, const QDir& dir, TMemory& memory) {
    const int repetitions = Repetitions(rows);
    TClipboardFigures figures{rows};
    const TCellRange all{0, 1, kPrinterColumnCount - 1, rows};
    const std::string text = CatalogueText(rows);
    const QString textFile = dir.filePath(QStringLiteral("text.tsv"));
    std::ofstream(textFile.toStdString(), std::ios::binary) << text;
    memory.textMb = static_cast<double>(text.size()) / 1e6;

    // SQLite's shell: the text imported into a database in memory, and selected into a file out
    // of a database file that holds it.
    const QString db = dir.filePath(QStringLiteral("printers.db"));
    const auto import = [&](const QString& into) {
        return RunSeconds(
            QStringLiteral("sqlite3"),
            {QStringLiteral("-batch"), into,
             QStringLiteral("CREATE TABLE printers(name, maker, type, speed, price, quantity);"),
             QStringLiteral(".mode tabs"), ".import " + textFile + " printers"});
    };
    std::vector<double> imports;
    for (int i = 0; i < repetitions; ++i) imports.push_back(import(QStringLiteral(":memory:")));
    figures.sqliteLoad = Median(imports);
    QFile::remove(db);
    import(db);
    std::vector<double> selects;
    const QString selected = dir.filePath(QStringLiteral("selected.tsv"));
    for (int i = 0; i < repetitions; ++i) {
        selects.push_back(
            RunSeconds(QStringLiteral("sqlite3"),
                       {QStringLiteral("-batch"), db, QStringLiteral(".mode tabs"),
                        ".output " + selected, QStringLiteral("SELECT * FROM printers;")}));
    }
    figures.sqliteSelect = Median(selects);
    if (QFileInfo(selected).size() < static_cast<qint64>(text.size()) * 9 / 10)
        Mismatch(rows, "SQLite selected less than the text");

    // Ctrl+V of what xclip holds, into a fresh window each time.
    std::vector<double> pastes;
    std::vector<double> transfers;
    {
        const THeldClipboard held(textFile, target);
        for (int i = 0; i < repetitions; ++i) {
            auto form = NewForm();
            Repaint();
            {
                // The transfer alone, for the report.
                QElapsedTimer timer;
                timer.start();
                const QByteArray bytes =
                    QGuiApplication::clipboard()->mimeData()->data(QtFormat(target));
                transfers.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e9);
                if (bytes.size() != static_cast<qsizetype>(text.size()))
                    Mismatch(rows, "the transfer lost bytes");
            }
            malloc_trim(0);
            const long long before = Resident();
            ResetPeak();
            QElapsedTimer timer;
            timer.start();
            form->StringGrid1->Clipboard().Paste();
            Repaint();
            pastes.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e9);
            memory.peakMb = static_cast<double>(PeakResident() - before) / 1e6;
            malloc_trim(0);
            memory.keptMb = static_cast<double>(Resident() - before) / 1e6;
            if (form->StringGrid1->Table().RowCount() != rows + 1 ||
                CellsAsText(form->StringGrid1->Table(), all) != text)
                Mismatch(rows, "the pasted table differs from its text");
        }
    }
    figures.paste = Median(pastes);
    memory.transferMs = Median(transfers) * 1e3;

    // Ctrl+C of every row, and xclip reading it out into a file.
    auto form = NewForm();
    PasteText(form->StringGrid1->Table(), 0, 1, text);
    form->StringGrid1->selectAll();
    Repaint();
    const QString copied = dir.filePath(QStringLiteral("copied.tsv"));
    std::vector<double> copies;
    for (int i = 0; i < repetitions; ++i) {
        QGuiApplication::clipboard()->clear();
        Repaint();
        QElapsedTimer timer;
        timer.start();
        form->StringGrid1->Clipboard().Copy();
        RunSeconds(QStringLiteral("xclip"),
                   {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-t"),
                    QStringLiteral("UTF8_STRING"), QStringLiteral("-o")},
                   copied);
        copies.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e9);
    }
    figures.copy = Median(copies);
    QFile file(copied);
    if (!file.open(QIODevice::ReadOnly) || file.readAll() != QByteArray::fromStdString(text))
        Mismatch(rows, "what xclip read of the copy differs from the text");
    return figures;
}

// A clipboard of one line of `bytes` tabs: the seconds from Ctrl+V to the paste refused, and the
// peak memory it took beyond what the process held before; beside them, what Qt's clipboard
// takes to read it whole, which Ctrl+V no longer waits for.
void MeasureTabs(long long bytes, const QString& target, const QDir& dir) {
    const QString file = dir.filePath(QStringLiteral("tabs.txt"));
    {
        std::ofstream out(file.toStdString(), std::ios::binary);
        const std::string block(1 << 20, '\t');
        for (long long left = bytes; left > 0; left -= static_cast<long long>(block.size()))
            out.write(block.data(),
                      static_cast<std::streamsize>(std::min<long long>(left, block.size())));
    }
    auto form = NewForm();
    const std::string before = CellsAsText(form->StringGrid1->Table(), TCellRange{0, 0, 5, 5});
    const THeldClipboard held(file, target);
    Repaint();
    double transferSeconds = 0;
    {
        QElapsedTimer timer;
        timer.start();
        const QByteArray bytes = QGuiApplication::clipboard()->mimeData()->data(QtFormat(target));
        transferSeconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    }
    malloc_trim(0);
    const long long resident = Resident();
    ResetPeak();
    QElapsedTimer timer;
    timer.start();
    form->StringGrid1->Clipboard().Paste();
    const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    const double extraMb = static_cast<double>(PeakResident() - resident) / 1e6;
    const bool refused = qobject_cast<TApplication*>(qApp)->ErrorBoxPending() &&
                         CellsAsText(form->StringGrid1->Table(), TCellRange{0, 0, 5, 5}) == before;
    // The box comes up once the loop turns; it is closed as soon as it does.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, &closer, [] {
        if (QWidget* box = QApplication::activeModalWidget()) box->close();
    });
    closer.start(20);
    for (int i = 0; i < 20; ++i) {
        Repaint();
        QThread::msleep(10);
    }
    std::printf(
        "\nOne line of %.0f MB of tabs on the clipboard: Ctrl+V refused it in %.0f ms (Qt's "
        "clipboard takes %.0f ms to read it whole); %.1f MB more at the peak; the table "
        "unchanged: %s\n",
        static_cast<double>(bytes) / 1e6, seconds * 1e3, transferSeconds * 1e3, extraMb,
        refused ? "yes" : "NO");
    std::printf("Refused within a second of Ctrl+V, with under 100 MB more: %s\n",
                Verdict(refused && seconds < 1.0 && extraMb < 100));
    QFile::remove(file);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> qtArgs = {argv[0]};
    try {
        const TOptions options = ReadOptions(argc, argv);
        int count = 1;
        TApplication app(count, qtArgs.data());
        QTemporaryDir dir;
        if (!dir.isValid()) throw std::runtime_error("no temporary folder");
        const QDir folder(dir.path());
        std::vector<TClipboardFigures> all;
        std::vector<TMemory> memory(options.sizes.size());
        for (std::size_t i = 0; i < options.sizes.size(); ++i)
            all.push_back(Measure(options.sizes[i], options.target, folder, memory[i]));

        std::printf(
            "\nThe window on X, the clipboard held by xclip (%s), against the sqlite3 shell in "
            "the same run (medians)\n\n| rows | Ctrl+V ms | .import ms | Ctrl+V / .import "
            "| Ctrl+C and read out ms | SELECT * to a file ms | Ctrl+C / SELECT |\n"
            "|---:|---:|---:|---:|---:|---:|---:|\n",
            qPrintable(options.target));
        bool met = PrintClipboardRows(all, 0.3, 1.0);
        std::printf("\nCtrl+V at most 0.3x .import, Ctrl+C and read-out at most 1.0x SELECT: %s\n",
                    Verdict(met));
        std::printf(
            "\nThe paste's peak memory, and the transfer's part of its time\n\n| rows | text MB "
            "| rows kept MB | peak MB | peak / (kept + 1.2 x text + 4 MB) | transfer alone ms |\n"
            "|---:|---:|---:|---:|---:|---:|\n");
        bool memoryMet = true;
        for (std::size_t i = 0; i < all.size(); ++i) {
            const TMemory& m = memory[i];
            const double ratio = m.peakMb / (m.keptMb + 1.2 * m.textMb + kSmallMb);
            memoryMet = memoryMet && ratio <= 1.0;
            std::printf("| %d | %.1f | %.1f | %.1f | %.2f | %.1f |\n", all[i].rows, m.textMb,
                        m.keptMb, m.peakMb, ratio, m.transferMs);
        }
        std::printf("\nThe paste's peak at most the rows kept plus 1.2x the text plus 4 MB: %s\n",
                    Verdict(memoryMet));
        if (options.tabs > 0) MeasureTabs(options.tabs, options.target, folder);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}

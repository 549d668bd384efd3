// The table's clipboard as the user meets it, headless: the grid's Ctrl+V of a tab-separated
// text on the clipboard (the clipboard read, its UTF-16 made UTF-8, the paste, the view told,
// the pasted cells selected, the repaint) and its Ctrl+C of every row (the text and the HTML
// table built, both handed to the clipboard as UTF-16), against an in-memory SQLite database
// reading the same text and building it again with one SELECT, in the same run. Medians.
//
// Own option: --rows=N[,N...] picks the table sizes (default 100000,1000000).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "bench/SqliteTextTable.h"
#include "bench/TableGenerator.h"
#include "bench/TimedRuns.h"
#include "catalog/Conversions.h"
#include "catalog/PrinterTable.h"
#include "catalog/TableText.h"
#include "ui/Application.h"
#include "ui/GridClipboard.h"
#include "ui/StringGrid.h"
#include "ui/Unit1.h"

namespace {

constexpr std::uint64_t kSeed = 0x5EED'2024'0001;

// Lets the window repaint what the last step changed, as the message loop would.
void Repaint() {
    QCoreApplication::processEvents();
}

struct TFigures {
    int rows = 0;
    double paste = 0, sqliteLoad = 0, copy = 0, sqliteSelect = 0;
};

[[noreturn]] void Mismatch(const char* what, int rows) {
    std::fprintf(stderr, "%d rows: %s\n", rows, what);
    std::exit(EXIT_FAILURE);
}

TFigures Measure(int rows) {
    const int repetitions = rows >= 1'000'000 ? 3 : 5;
    TFigures figures{rows};
    const TCellRange all{0, 1, kPrinterColumnCount - 1, rows};
    std::string text;
    {
        TPrinterTable source;
        TTableGenerator(kSeed).Fill(source, rows);
        text = CellsAsText(source, all);
    }
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QString clipboardText = QString::fromStdString(text);

    std::unique_ptr<TForm1> form;
    const auto newForm = [&] {
        form = std::make_unique<TForm1>();
        form->show();
        if (!QTest::qWaitForWindowExposed(form.get())) Mismatch("no window", rows);
        form->StringGrid1->setFocus();
    };
    figures.paste = MedianSeconds(
        repetitions,
        [&] {
            newForm();
            clipboard->setText(clipboardText);
        },
        [&] {
            form->StringGrid1->Clipboard().Paste();
            Repaint();
        },
        [&] {
            if (form->StringGrid1->Table().RowCount() != rows + 1 ||
                CellsAsText(form->StringGrid1->Table(), all) != text)
                Mismatch("the pasted table differs from its text", rows);
            form.reset();
        });

    newForm();
    clipboard->setText(clipboardText);
    form->StringGrid1->Clipboard().Paste();
    form->StringGrid1->selectAll();
    figures.copy = MedianSeconds(
        repetitions, [&] { clipboard->clear(); },
        [&] {
            form->StringGrid1->Clipboard().Copy();
            Repaint();
        },
        [&] {
            if (clipboard->text() != clipboardText) Mismatch("the copied text differs", rows);
        });
    form.reset();

    std::unique_ptr<TSqliteTextTable> db;
    figures.sqliteLoad = MedianSeconds(
        repetitions, [&] { db = std::make_unique<TSqliteTextTable>(); }, [&] { db->Load(text); },
        [&] { db.reset(); });
    db = std::make_unique<TSqliteTextTable>();
    db->Load(text);
    if (db->Select(1, rows) != text) Mismatch("SQLite's SELECT differs from the text", rows);
    const auto nothing = [] {};
    figures.sqliteSelect = MedianSeconds(
        repetitions, nothing, [&] { benchmark::DoNotOptimize(db->Select(1, rows)); }, nothing);
    return figures;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> sizes = {100'000, 1'000'000};
    std::vector<char*> qtArgs = {argv[0]};
    try {
        for (int i = 1; i < argc; ++i) {
            const std::string_view arg = argv[i];
            if (!arg.starts_with("--rows=")) throw std::invalid_argument("unknown option");
            sizes = ParseSizes(arg.substr(7));
        }
        int count = 1;
        TApplication app(count, qtArgs.data());
        std::vector<TFigures> all;
        for (const int rows : sizes) all.push_back(Measure(rows));

        std::printf(
            "\nThe window's Ctrl+V and Ctrl+C, six columns, against SQLite in the same run "
            "(medians)\n\n| rows | Ctrl+V ms | SQLite load ms | Ctrl+V / SQLite | Ctrl+C ms "
            "| SQLite SELECT ms | Ctrl+C / SQLite |\n|---:|---:|---:|---:|---:|---:|---:|\n");
        bool met = true;
        for (const TFigures& f : all) {
            const double paste = f.paste / f.sqliteLoad;
            const double copy = f.copy / f.sqliteSelect;
            met = met && paste <= 1.0 && copy <= 1.0;
            std::printf("| %d | %.1f | %.1f | %.2f | %.1f | %.1f | %.2f |\n", f.rows, f.paste * 1e3,
                        f.sqliteLoad * 1e3, paste, f.copy * 1e3, f.sqliteSelect * 1e3, copy);
        }
        std::printf("\nThe window's paste and copy at most SQLite's time at every size: %s\n",
                    met ? "met" : "NOT MET");
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}

// Memory that runs out where Qt calls into the program, in the main window as the user has it:
// the allocation fails inside Qt's own string conversion, the exception stops at our boundary,
// and one error box reports it once the event has returned. An executable of its own, as it
// replaces malloc to make one allocation fail.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <string>

#include "tests/ui/ErrorBoxWatcher.h"
#include "tests/ui/FormDriver.h"
#include "tests/ui/UserInput.h"

#if !defined(__SANITIZE_ADDRESS__)

// glibc's own allocator, under the name it exports for programs that replace malloc.
extern "C" void* __libc_malloc(std::size_t size);  // NOLINT(bugprone-reserved-identifier)

namespace {

// While both are set, every allocation of a size between them fails.
std::atomic<std::size_t> failFrom{0};
std::atomic<std::size_t> failTo{0};

}  // namespace

extern "C" void* malloc(std::size_t size) {
    if (size >= failFrom.load(std::memory_order_relaxed) &&
        size <= failTo.load(std::memory_order_relaxed)) {
        errno = ENOMEM;
        return nullptr;
    }
    return __libc_malloc(size);
}

namespace {

// Allocations of a text's exact size, with room for Qt's header, fail while it lives. A text of
// an odd length no other allocation of the test comes near picks out the one conversion.
class TFailingAllocations {
public:
    explicit TFailingAllocations(std::size_t bytes) {
        failTo = bytes + 64;
        failFrom = bytes;
    }
    ~TFailingAllocations() {
        failFrom = 0;
        failTo = 0;
    }
    TFailingAllocations(const TFailingAllocations&) = delete;
    TFailingAllocations& operator=(const TFailingAllocations&) = delete;
};

constexpr qsizetype kLength = 100003;

class ErrorBoundaryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(user.Show());
        FillTable(user.Table());
    }

    TFormDriver user;
    TErrorBoxWatcher closer;
};

// The editor commits a long insert; turning it into the table's UTF-8, three bytes a character
// at most, fails in setData, and the cell keeps its text. The box comes once the key's event
// has returned; it takes the focus, which closes the editor, and that commit, with memory
// again, writes the editor's text.
TEST_F(ErrorBoundaryTest, AFailedWriteOfACellShowsOneBoxAndTheProgramGoesOn) {
    TStringGrid& grid = *user.form.StringGrid1;
    user.ClickCell(kHpRow, kMakerCol);
    Press(Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->end(false);
    {
        const TFailingAllocations failing(3 * (kLength + 2));  // "HP" and the insert
        editor->insert(QString(kLength, u'x'));
        EXPECT_EQ(closer.Count(), 0) << "no box inside the editor's key handling";
        EXPECT_EQ(user.Table().Cell(kMakerCol, kHpRow), "HP");
    }
    Settle();
    ASSERT_EQ(closer.Count(), 1);
    EXPECT_EQ(closer.Last().text, QStringLiteral("std::bad_alloc."));
    EXPECT_EQ(user.Table().Cell(kMakerCol, kHpRow).size(), 2 + kLength);

    ASSERT_TRUE(QTest::qWaitForWindowActive(&user.form));
    grid.setFocus();
    Type(QStringLiteral("Canon"));
    EXPECT_EQ(user.Table().Cell(kMakerCol, kHpRow), "Canon");
    EXPECT_EQ(closer.Count(), 1);
}

// A cell too long to read into the view's text fails in data() on every paint of the grid:
// one box, however often the grid is painted, the box's own repaints included; once the cell
// reads again the grid paints it.
TEST_F(ErrorBoundaryTest, ACellThatFailsOnEveryPaintShowsOneBox) {
    TStringGrid& grid = *user.form.StringGrid1;
    user.Table().SetCell(kNameCol, kRicohRow, std::string(kLength, 'x'));
    {
        const TFailingAllocations failing(2 * kLength);  // the cell as UTF-16
        for (int i = 0; i < 5; ++i) {
            const int before = closer.Count();
            grid.viewport()->repaint();
            EXPECT_EQ(closer.Count(), before) << "no box inside a paint";
            Settle();
        }
        user.form.grab();
        Settle();
    }
    EXPECT_EQ(closer.Count(), 1);
    EXPECT_EQ(closer.Last().text, QStringLiteral("std::bad_alloc."));
    EXPECT_EQ(closer.MostAtOnce(), 1);

    grid.viewport()->repaint();
    Settle();
    EXPECT_EQ(CellIndex(grid, kRicohRow, kNameCol).data().toString().size(), kLength);
    EXPECT_EQ(closer.MostAtOnce(), 1);
    EXPECT_EQ(closer.Count(), 1);
}

}  // namespace

#else

TEST(ErrorBoundaryTest, NeedsItsOwnMalloc) {
    GTEST_SKIP() << "AddressSanitizer owns malloc";
}

#endif

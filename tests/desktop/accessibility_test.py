"""The program as a screen reader meets it: a real AT-SPI client (pyatspi) reads the window of the
built program under Xvfb with openbox and listens to its events while real keys drive it.
Usage: accessibility_test.py path/to/printer-catalog"""

import sys
import time

import desktop
from desktop import BOX_TITLE, CHEAP_LASER_PRINTERS, MAIN_TITLE


def main(executable):
    desktop.need("Xvfb", "openbox", "xdotool", "setxkbmap", "xprop", "dbus-daemon",
                 "dbus-send", "/usr/libexec/at-spi-bus-launcher")
    with desktop.Session("accessibility") as session:
        session.start_xvfb()
        session.start_openbox()
        session.start_buses()
        session.start_program(executable)
        session.use_accessibility_bus()
        import accessible as a11y
        import pyatspi

        def key(*keys):
            session.run(["xdotool", "key", "--delay", "80", *keys])

        window = a11y.window(MAIN_TITLE, roles=("frame", "window"))
        desktop.wait_for("the window to be active",
                         lambda: pyatspi.STATE_ACTIVE in a11y.states(window))

        # Every control has the name a screen reader speaks, and the role it is.
        for name in ("Найти", "Добавить строку", "Удалить строку", "Заполнить таблицу"):
            a11y.find(window, ["push button"], name)
        grid = a11y.find(window, ["table"], "Принтеры")
        fields = {}
        for caption in ("тип:", "цена:"):
            field = a11y.find(window, ["text", "entry"], caption)
            label = a11y.find(window, ["label"], caption)
            labelled_by = a11y.related(field, pyatspi.RELATION_LABELLED_BY)
            assert [target.name for target in labelled_by] == [caption], \
                f"the field {caption!r} is labelled by its label: {labelled_by}"
            label_for = a11y.related(label, pyatspi.RELATION_LABEL_FOR)
            assert [a11y.role(target) for target in label_for] == [a11y.role(field)], label_for
            fields[caption] = field
        panel = fields["тип:"].parent
        assert a11y.role(panel) in ("panel", "grouping"), a11y.role(panel)
        assert fields["цена:"].parent == panel
        label5 = a11y.result_list(panel)
        assert a11y.shown_text(label5) == "", "the result list starts empty"

        events = a11y.Events("object:active-descendant-changed", "object:state-changed:focused",
                             "object:state-changed:selected",
                             "focus:", "object:selection-changed", "object:text-changed",
                             "object:property-change:accessible-name")

        def cell_events(seen):
            return [event for event in seen if event[1] == "table cell" or (
                event[0] == "object:active-descendant-changed" and event[1] == "table")]

        # Moving the current cell is announced.
        desktop.wait_for("the grid to have the focus", lambda: a11y.is_focused(grid) or any(
            a11y.is_focused(cell) for cell in grid if cell is not None), timeout=5)
        events.clear()
        key("Down")
        events.wait("the current cell moving down", lambda kind, role, name, *_: (
            kind in ("object:active-descendant-changed",) and role == "table") or (
            kind.startswith(("focus:", "object:state-changed:focused")) and role == "table cell"))

        # Stretching the selection with Shift+Down is announced, and so is clearing it: as the
        # table's selection-changed, or as each cell's selected state changing (what Qt 6.4's
        # bridge sends).
        def selection_event(added):
            return lambda kind, role, name, detail, *_: (
                kind == "object:selection-changed" and role == "table") or (
                kind == "object:state-changed:selected" and role == "table cell"
                and detail == int(added))

        table = grid.queryTable()

        def selected_in_first_column():
            return sum(1 for row in range(table.nRows) if table.isSelected(row, 0))

        events.clear()
        key("Up")
        desktop.wait_for("one cell selected", lambda: selected_in_first_column() == 1)
        events.clear()
        key("shift+Down")
        events.wait("the selection stretched", selection_event(True))
        desktop.wait_for("two cells selected", lambda: selected_in_first_column() == 2)
        events.clear()
        key("Up")
        events.wait("the selection cleared back to one cell", selection_event(False))
        desktop.wait_for("one cell selected", lambda: selected_in_first_column() == 1)

        # The result list: readable as a whole, and its change announced.
        for name in ["Заполнить таблицу"] + ["Добавить строку"] * 3:
            a11y.press(a11y.find(window, ["push button"], name))
            time.sleep(0.1)
        fields["тип:"].queryEditableText().setTextContents("Лазерный")
        fields["цена:"].queryEditableText().setTextContents("6000")
        events.clear()
        a11y.press(a11y.find(window, ["push button"], "Найти"))
        desktop.wait_for("the result list to show two entries",
                         lambda: a11y.shown_text(label5) ==
                         desktop.read_aloud(CHEAP_LASER_PRINTERS))
        events.wait("the result list's change", lambda kind, role, name, *_: (
            kind in ("object:text-changed:insert", "object:property-change:accessible-name")
            and role in ("label", "static")))

        # The error box: an alert whose message is readable.
        fields["цена:"].queryEditableText().setTextContents("много")
        a11y.press(a11y.find(window, ["push button"], "Найти"))
        alert = a11y.window(BOX_TITLE, roles=("alert",))
        messages = a11y.messages(alert)
        assert "'много' is not a valid integer value." in messages, messages
        key("Return")
        desktop.wait_for("the error box to close", lambda: not [
            node for node in a11y.application() if node is not None and a11y.role(node) == "alert"])
        assert a11y.shown_text(label5) == "", "the list stays empty after a failed search"
        events.close()
    print("ok: names, roles, relations, the result list and its change, cell and selection "
          "events, the error box")


if __name__ == "__main__":
    main(sys.argv[1])

"""What a blind user hears: the built program with Orca under Xvfb with openbox, speech going to
a file, driven by real keys as a user of the keyboard drives it. Each step checks what is said.
Usage: orca_test.py path/to/printer-catalog"""

import sys

import desktop
import screen_reader
from desktop import BOX_TITLE, MAIN_TITLE


class Listener:
    """Orca in a session of its own, and the program started there; `step` presses keys as the
    user does and checks what is heard."""

    def __init__(self, session, settings=None):
        self.session = session
        screen_reader.russian_locale(session)
        session.start_xvfb()
        # A Russian user's keyboard: Russian, with the Latin letters on the same keys for
        # Ctrl+C and the like (without them xdotool remaps a spare key for each, which a client
        # may see too late).
        session.run(["setxkbmap", "ru,us"])
        session.start_openbox()
        session.start_buses()
        self.speech = screen_reader.start_orca(session, settings)

    def step(self, what, keys, expected=(), typed=None, notified=None, unsaid=(), held=None):
        """Presses `keys` (or types `typed`) and checks that `expected` is said, and then, with
        `notified`, that it is said as a notification and flashed on the braille display; none
        of `unsaid` may be said meanwhile, nor in the second after it. A `held` key is pressed
        before `keys` and let go only once all that is heard, as a user slow to let go does."""
        if typed is not None:
            self.session.run(["xdotool", "type", "--delay", "60", typed])
        if held is not None:
            self.session.run(["xdotool", "keydown", held])
        try:
            for key in keys:
                self.session.run(["xdotool", "key", key])
            heard = self._heard(what, expected, notified, unsaid)
        finally:
            if held is not None:
                self.session.run(["xdotool", "keyup", held])
        print(f"{what}: {' | '.join(heard)}", flush=True)
        return heard

    def _heard(self, what, expected, notified, unsaid):
        if notified is not None:
            expected = [*expected, "уведомление", notified]
        heard = self.speech.heard(expected, quiet=1.0 if unsaid else 0.5)
        for text in unsaid:
            assert not any(text in line for line in heard), f"{what}: {text!r} said: {heard}"
        if notified is not None:
            self.speech.shown_in_braille(notified)
        return heard


def main(executable):
    desktop.need("Xvfb", "openbox", "xdotool", "setxkbmap", "xprop", "dbus-daemon",
                 "dbus-send", "/usr/libexec/at-spi-bus-launcher")
    screen_reader.need()
    with desktop.Session("orca") as session:
        step = Listener(session).step
        screen_reader.start_program(session, executable)
        step("start", [], ["Каталог принтеров рамка", "Принтеры",
                           "таблица с 2 строками 6 столбцов"])
        step("type in the first cell", [], ["Т", "е", "с", "т"], typed="Тест")
        step("Enter closes the editor", ["Return"], ["Тест"])
        step("Right", ["Right"], ["производитель заголовок столбца"])

        # F6 out of the table to the search panel, and on to the buttons under the table.
        step("F6 to the search panel", ["F6"], ["тип: текст"])
        step("F6 to the buttons", ["F6"], ["Добавить строку нажимаемая кнопка"])
        step("add a row", ["space"], notified="Строк: 3")
        step("Tab", ["Tab"], ["Удалить строку нажимаемая кнопка"])
        step("remove a row", ["space"], notified="Строк: 2")
        step("Tab", ["Tab"], ["Заполнить таблицу нажимаемая кнопка"])
        step("fill the table", ["space"], notified="Таблица заполнена. Строк: 2")
        # Back in the table, Orca reads the current cell's row (its default for tables).
        step("F6 back into the table", ["F6"], ["Принтеры", "таблица с 2 строками 6 столбцов",
                                                "Принтер HP LaserJet Pro P1102S", "5599"])
        step("where am I", ["KP_Enter"], ["производитель"])
        step("Down", ["Down"], ["Принтер RICOH SP 100", "2999"])
        step("Up", ["Up"], ["Принтер HP LaserJet Pro P1102S"])
        step("stretch the selection right", ["shift+Right"], notified="Выделено 1 × 2")
        step("and down", ["shift+Down"], notified="Выделено 2 × 2")
        step("copy", ["ctrl+c"], notified="Скопировано ячеек: 4")
        step("Left drops the selection", ["Left"], ["производитель заголовок столбца RICOH"])

        # The search and its result, with the focus staying on «Найти».
        step("F6 to the search panel", ["F6"], ["тип: текст"])
        step("type the type", [], ["Л", "р"], typed="Лазерный")
        step("Tab", ["Tab"], ["цена: текст"])
        step("type the price", [], ["6", "0"], typed="6000")
        step("Tab", ["Tab"], ["Найти нажимаемая кнопка"])
        step("search", ["space"], notified=(
            "Найдено: 2. 1) Принтер HP LaserJet Pro P1102S, HP, 18 стр/мин, 5599 руб."
            " 2) Принтер RICOH SP 100, RICOH, 13 стр/мин, 2999 руб."))
        # Reading the result with Orca's flat review (the keypad): its lines, one by one.
        step("flat review: the current line", ["KP_Up"], ["Найти"])
        step("flat review: the next line", ["KP_Page_Up"], ["Список по заданным парамметрам:"])
        # The list offers its text line by line: each entry's lines come one at a time.
        step("flat review: the next line", ["KP_Page_Up"], ["1) Принтер HP LaserJet Pro P1102S"])
        step("flat review: the next line", ["KP_Page_Up"], ["HP, 18 стр/мин, 5599 руб"])
        step("flat review: the empty line", ["KP_Page_Up"], ["пустое"])
        step("flat review: the next line", ["KP_Page_Up"], ["2) Принтер RICOH SP 100"])

        # A wrong maximum price: the error box, an alert, read whole; the box itself has the
        # focus, Tab goes to its button, and Enter closes it.
        step("back to the price", ["shift+Tab"], ["6000", "цена:"])
        step("type a wrong price", [], ["м", "о"], typed="много")
        step("Tab", ["Tab"], ["Найти нажимаемая кнопка"])
        step("search", ["space"], ["тревога", BOX_TITLE, "'много' is not a valid integer value."])
        step("Tab to the box's button", ["Tab"], ["OK нажимаемая кнопка"])
        step("close the error box", ["Return"], [MAIN_TITLE, "Найти нажимаемая кнопка"])

        # Paste and cut in the table: the pasted block adds a row.
        step("Shift+F6 back into the table", ["shift+F6"], ["Принтер RICOH SP 100"])
        step("paste", ["ctrl+v"], notified="Вставлено ячеек: 4. Строк: 3")
        step("cut", ["ctrl+x"], notified="Вырезано ячеек: 4")
        step("empty them", ["Delete"], notified="Очищено ячеек: 4")
        # Emptying cells already empty changed nothing: the step undone is the cut.
        step("undo", ["ctrl+z"], notified="Отменено: вырезание ячеек: 4")
        step("redo", ["ctrl+y"], notified="Повторено: вырезание ячеек: 4")
        # The table's context menu from the Menu key, its first command read as it is chosen.
        step("the context menu", ["Menu", "Down"], ["Отменить действие"])
        step("undo from the menu", ["Return"], notified="Отменено: вырезание ячеек: 4")
        step("insert a row", ["ctrl+plus"], notified="Вставлено строк: 1. Строк: 4")
        step("delete it", ["ctrl+minus"], notified="Удалено строк: 1. Строк: 3")
        step("select all", ["ctrl+a"], notified="Выделено 3 × 6")
        step("copy all", ["ctrl+c"], notified="Скопировано строк: 3")
        # The six columns pasted into the last one: refused, and told as a refusal, without
        # Orca's own word that the clipboard was pasted, which it says when the focus moves to
        # anything but a window while the last key is still Ctrl+V.
        step("End", ["End"], ["количество заголовок столбца", "1"])
        step("paste too wide a block", ["v"], held="ctrl",
             expected=[BOX_TITLE, "Вставляемый блок шире таблицы", "Ничего не вставлено."],
             unsaid=["вставлено из буфера обмена"])
        step("close the error box", ["Return"], [MAIN_TITLE, "таблица с 3 строками 6 столбцов",
                                                 "Принтер RICOH SP 100"],
             unsaid=["вставлено из буфера обмена"])
        # A word in row 2's quantity: the next search stops there and makes it the current cell.
        step("type a word", ["Return"], ["много"], typed="много")
        step("F6 to the search panel", ["F6"], ["тип: текст"])
        step("Tab", ["Tab"], ["цена: текст"])
        step("type a good price", [], ["6", "0"], typed="6000")
        step("Tab", ["Tab"], ["Найти нажимаемая кнопка"])
        step("search", ["space"], [BOX_TITLE, "'много' is not a valid integer value."])
        step("close the error box", ["Return"], ["Найти нажимаемая кнопка"],
             notified="Ошибка в строке 2, столбец «количество»")
        step("Shift+F6 to the table, on that cell", ["shift+F6"], ["Принтеры",
                                                                   "таблица с 3 строками",
                                                                   "Принтер RICOH SP 100",
                                                                   "много"])
        step("Left", ["Left"], ["цена заголовок столбца", "2999"])
    print("-- with Orca's «Произносить строку в таблицах графического интерфейса полностью» off")
    with desktop.Session("orca-cells") as session:
        step = Listener(session, {"readFullRowInGUITable": False}).step
        screen_reader.start_program(session, executable)
        step("start", [], ["таблица с 2 строками 6 столбцов", "наименование заголовок столбца"])
        step("type in the first cell", [], ["т"], typed="Тест")
        step("Enter closes the editor", ["Return"], ["наименование заголовок столбца Тест"])
        step("Right", ["Right"], ["производитель заголовок столбца"])
        # Tab out of an open editor: the editor closes and the next cell is said.
        step("type in the second cell", [], ["х"], typed="х")
        step("Tab out of the editor", ["Tab"], ["тип заголовок столбца"])
        step("F6 to the search panel", ["F6"], ["тип: текст"])
        step("Shift+F6 back into the table", ["shift+F6"], ["таблица с 2 строками 6 столбцов",
                                                            "тип заголовок столбца"])
        step("F6, F6 to the buttons", ["F6", "F6"], ["Добавить строку нажимаемая кнопка"])
        step("Tab, Tab", ["Tab", "Tab"], ["Заполнить таблицу нажимаемая кнопка"])
        step("Tab back into the table", ["Tab"], ["таблица с 2 строками 6 столбцов",
                                                  "тип заголовок столбца"])
    print("ok")


if __name__ == "__main__":
    main(sys.argv[1])

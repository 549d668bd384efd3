"""The program as a screen reader sees it, through AT-SPI (pyatspi). Import after
Session.use_accessibility_bus(), which points this process at the session's buses."""

import pyatspi
from gi.repository import GLib

from desktop import wait_for

APPLICATION = "printer-catalog"


def application():
    """The program's accessible application, once it has registered on the bus."""

    def find():
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == APPLICATION:
                return app
        return None

    return wait_for("the program on the accessibility bus", find)


def walk(node):
    yield node
    for child in node:
        if child is not None:
            yield from walk(child)


def role(node):
    """The node's role by AT-SPI's name for it, the same under both AT-SPIs: 2.56 (Debian 13)
    names the push button's role "button", which 2.46 (Debian 12) names "push button", the name
    these tests use."""
    name = node.getRoleName()
    return "push button" if name == "button" else name


def find_all(root, roles=None, name=None):
    return [node for node in walk(root)
            if (roles is None or role(node) in roles) and (name is None or node.name == name)]


def find(root, roles=None, name=None, timeout=10.0):
    """The one node with that role and name; waits for it to appear."""

    def one():
        found = find_all(root, roles, name)
        return found[0] if len(found) == 1 else None

    return wait_for(f"one {roles} named {name!r}", one, timeout)


def window(name, roles=("frame", "window", "dialog", "alert", "filler")):
    """A top-level accessible of the program by its name, found afresh on each call."""

    def find_window():
        for node in application():
            if node is not None and node.name == name and role(node) in roles:
                return node
        return None

    return wait_for(f"the window {name!r}", find_window)


def extents(node):
    box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return box.x, box.y, box.width, box.height


def centre(node):
    x, y, width, height = extents(node)
    return x + width // 2, y + height // 2


def text(node):
    """The whole text of the text interface, or None where there is none."""
    try:
        interface = node.queryText()
    except NotImplementedError:
        return None
    return interface.getText(0, -1)


def shown_text(node):
    """What a screen reader reads of a static text: its text interface, else its name."""
    return text(node) or node.name


def result_list(panel):
    """The result list: the lowest static text of the parameters' panel, under «Найти»."""
    return max((node for node in panel if node is not None and role(node) in ("label", "static")),
               key=lambda node: extents(node)[1])


def messages(alert):
    """The texts that an error box shows."""
    return [shown_text(node) for node in walk(alert) if role(node) in ("label", "static")]


def related(node, kind):
    """The targets of the node's relations of one kind (pyatspi.RELATION_...)."""
    return [relation.getTarget(index) for relation in node.getRelationSet()
            if relation.getRelationType() == kind for index in range(relation.getNTargets())]


def states(node):
    return set(node.getState().getStates())


def is_focused(node):
    return pyatspi.STATE_FOCUSED in states(node)


def press(node):
    """Presses a button through its action, as a screen reader's user does."""
    action = node.queryAction()
    for index in range(action.nActions):
        if action.getName(index) in ("press", "Press", "click"):
            action.doAction(index)
            return
    action.doAction(0)


def pump(seconds=0.0):
    """Lets the AT-SPI client deliver what has arrived (events reach listeners only here)."""
    context = GLib.MainContext.default()
    deadline = GLib.get_monotonic_time() + int(seconds * 1e6)
    while True:
        while context.iteration(False):
            pass
        if GLib.get_monotonic_time() >= deadline:
            return
        GLib.usleep(10000)


class Events:
    """Records the AT-SPI events of the given kinds that the program sends."""

    def __init__(self, *kinds):
        self.kinds = kinds
        self.seen = []
        pyatspi.Registry.registerEventListener(self._note, *kinds)

    def _note(self, event):
        try:
            source_role, source_name = role(event.source), event.source.name
        except Exception:  # the source may be gone already
            source_role, source_name = None, None
        self.seen.append((event.type, source_role, source_name, event.detail1, event.any_data))

    def clear(self):
        pump()
        self.seen.clear()

    def wait(self, what, match, timeout=10.0):
        """The first recorded event that `match` accepts; pumps until one arrives."""

        def found():
            pump(0.05)
            for event in self.seen:
                if match(*event):
                    return event
            return None

        try:
            return wait_for(what, found, timeout, interval=0)
        except AssertionError:
            raise AssertionError(f"no event for {what}; seen: {self.seen}") from None

    def close(self):
        pyatspi.Registry.deregisterEventListener(self._note, *self.kinds)

"""The test's own keyboard, whatever sends its keys: a key pressed or let go
of, a tap, a chord. A subclass sends one key event (`send`) and says how
long to pause after each (`PAUSE`)."""
import time


class OwnKeyboard:
    PAUSE = 0.02

    def send(self, keysym, down):
        raise NotImplementedError

    def press(self, keysym, down, pause=True):
        self.send(keysym, down)
        if pause:
            time.sleep(self.PAUSE)

    def tap(self, keysym):
        self.press(keysym, True)
        self.press(keysym, False)

    def chord(self, modifiers, keysym):
        for modifier in modifiers:
            self.press(modifier, True)
        self.tap(keysym)
        for modifier in reversed(modifiers):
            self.press(modifier, False)

// Presses key combinations through XTest for a benchmark, from one long-lived connection, so
// that a process's start-up is not counted in a figure that starts at the press. Reads one
// combination a line on stdin ("ctrl+alt+v": modifiers and a key by their keysym names, as xdotool
// takes them), presses and releases it, and answers "pressed" once the server has the events.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <stdio.h>
#include <string.h>
#include <strings.h>

static KeySym keysym_of(const char* name) {
  if (strcasecmp(name, "ctrl") == 0) return XStringToKeysym("Control_L");
  if (strcasecmp(name, "alt") == 0) return XStringToKeysym("Alt_L");
  if (strcasecmp(name, "shift") == 0) return XStringToKeysym("Shift_L");
  if (strcasecmp(name, "super") == 0) return XStringToKeysym("Super_L");
  return XStringToKeysym(name);
}

int main(void) {
  Display* display = XOpenDisplay(NULL);
  if (display == NULL) {
    fprintf(stderr, "cannot open the display\n");
    return 1;
  }
  printf("ready\n");
  fflush(stdout);
  char line[256];
  while (fgets(line, sizeof line, stdin) != NULL) {
    line[strcspn(line, "\r\n")] = '\0';
    KeyCode codes[8];
    int count = 0;
    for (char* part = strtok(line, "+"); part != NULL && count < 8; part = strtok(NULL, "+")) {
      const KeyCode code = XKeysymToKeycode(display, keysym_of(part));
      if (code == 0) {
        fprintf(stderr, "no key for %s\n", part);
        return 1;
      }
      codes[count++] = code;
    }
    for (int i = 0; i < count; ++i) XTestFakeKeyEvent(display, codes[i], True, CurrentTime);
    for (int i = count - 1; i >= 0; --i) XTestFakeKeyEvent(display, codes[i], False, CurrentTime);
    XSync(display, False);
    printf("pressed\n");
    fflush(stdout);
  }
  XCloseDisplay(display);
  return 0;
}

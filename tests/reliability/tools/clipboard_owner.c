/* A hostile owner of the X CLIPBOARD, for what xclip cannot play:
 *   silent        owns the clipboard and answers no request at all, not even TARGETS
 *   lying         lists image/png and image/bmp in TARGETS, then refuses to convert either
 *   mute-data     lists image/png and image/bmp in TARGETS, then never answers for the data
 *   incr-stall    lists the images and answers their request with INCR, then sends nothing
 *   incr-flood    lists the images and answers with INCR, then sends chunks without end
 * Prints "ready" once it owns the clipboard; runs until it loses it or is killed. */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum mode { SILENT, LYING, MUTE_DATA, INCR_STALL, INCR_FLOOD };

static Display* dpy;
static Atom clipboard, targets, incr, png, bmp;

static enum mode parse_mode(const char* name) {
  static const char* names[] = {"silent", "lying", "mute-data", "incr-stall", "incr-flood"};
  for (int i = 0; i < 5; ++i) {
    if (strcmp(name, names[i]) == 0) return (enum mode)i;
  }
  fprintf(stderr, "unknown mode %s\n", name);
  exit(2);
}

static void notify(const XSelectionRequestEvent* request, Atom property) {
  XEvent reply;
  memset(&reply, 0, sizeof reply);
  reply.xselection.type = SelectionNotify;
  reply.xselection.display = request->display;
  reply.xselection.requestor = request->requestor;
  reply.xselection.selection = request->selection;
  reply.xselection.target = request->target;
  reply.xselection.property = property;
  reply.xselection.time = request->time;
  XSendEvent(dpy, request->requestor, False, NoEventMask, &reply);
  XFlush(dpy);
}

/* Where an INCR transfer without end is going: one requestor at a time is enough. */
static Window flood_window = None;
static Atom flood_property = None;
static Atom flood_type = None;

static void send_chunk(void) {
  static unsigned char chunk[64 * 1024];
  memset(chunk, 0x42, sizeof chunk);
  XChangeProperty(dpy, flood_window, flood_property, flood_type, 8, PropModeReplace, chunk,
                  (int)sizeof chunk);
  XFlush(dpy);
}

static void answer(enum mode mode, const XSelectionRequestEvent* request) {
  const Atom property = request->property != None ? request->property : request->target;
  if (mode == SILENT) return;
  if (request->target == targets) {
    const Atom offered[] = {targets, png, bmp};
    XChangeProperty(dpy, request->requestor, property, XA_ATOM, 32, PropModeReplace,
                    (const unsigned char*)offered, 3);
    notify(request, property);
    return;
  }
  if (request->target != png && request->target != bmp) {
    notify(request, None);
    return;
  }
  switch (mode) {
    case LYING:
      notify(request, None);
      return;
    case MUTE_DATA:
      return;
    case INCR_STALL:
    case INCR_FLOOD: {
      const long size = 1L << 30; /* announced; never reached */
      XChangeProperty(dpy, request->requestor, property, incr, 32, PropModeReplace,
                      (const unsigned char*)&size, 1);
      if (mode == INCR_FLOOD) {
        /* The requestor deletes the property to ask for each chunk. */
        XSelectInput(dpy, request->requestor, PropertyChangeMask);
        flood_window = request->requestor;
        flood_property = property;
        flood_type = request->target;
      }
      notify(request, property);
      return;
    }
    case SILENT:
      return;
  }
}

/* A requestor that went away mid-transfer is its own business: carry on with the next one. */
static int ignore_error(Display* display, XErrorEvent* error) {
  (void)display;
  (void)error;
  return 0;
}

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s silent|lying|mute-data|incr-stall|incr-flood\n", argv[0]);
    return 2;
  }
  const enum mode mode = parse_mode(argv[1]);
  dpy = XOpenDisplay(NULL);
  if (!dpy) {
    fprintf(stderr, "cannot open the display\n");
    return 1;
  }
  XSetErrorHandler(ignore_error);
  clipboard = XInternAtom(dpy, "CLIPBOARD", False);
  targets = XInternAtom(dpy, "TARGETS", False);
  incr = XInternAtom(dpy, "INCR", False);
  png = XInternAtom(dpy, "image/png", False);
  bmp = XInternAtom(dpy, "image/bmp", False);
  const Window window = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 1, 1, 0, 0, 0);
  XSetSelectionOwner(dpy, clipboard, window, CurrentTime);
  if (XGetSelectionOwner(dpy, clipboard) != window) {
    fprintf(stderr, "cannot own the clipboard\n");
    return 1;
  }
  printf("ready\n");
  fflush(stdout);
  for (;;) {
    XEvent event;
    XNextEvent(dpy, &event);
    if (event.type == SelectionClear) return 0;
    if (event.type == SelectionRequest) answer(mode, &event.xselectionrequest);
    if (event.type == PropertyNotify && event.xproperty.window == flood_window &&
        event.xproperty.atom == flood_property && event.xproperty.state == PropertyDelete) {
      send_chunk();
    }
  }
}

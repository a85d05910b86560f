/* Prints the name of the pointer shape the X server shows now (as the cursor theme named it),
 * or an empty line for a shape without a name. Usage: pointer_shape */
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <stdio.h>

int main(void) {
  Display* display = XOpenDisplay(NULL);
  if (display == NULL) {
    fprintf(stderr, "cannot open the display\n");
    return 1;
  }
  int event_base = 0;
  int error_base = 0;
  if (!XFixesQueryExtension(display, &event_base, &error_base)) {
    fprintf(stderr, "the display has no XFIXES extension\n");
    return 1;
  }
  XFixesCursorImage* image = XFixesGetCursorImage(display);
  if (image == NULL) {
    fprintf(stderr, "cannot read the pointer shape\n");
    return 1;
  }
  printf("%s\n", image->name ? image->name : "");
  XFree(image);
  XCloseDisplay(display);
  return 0;
}

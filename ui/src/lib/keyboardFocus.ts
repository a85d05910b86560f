// Focus moved by the program in answer to a key (Tab round a dialog, arrows along a list). The
// engine shows the focus ring for a scripted move only when it guesses the keyboard is in use,
// and once a pointer click has opened the dialog or menu it guesses not: every later move would
// go unseen. The ring is asked for outright.
interface KeyboardFocusOptions extends FocusOptions {
  focusVisible: boolean;
}

const SHOW_RING: KeyboardFocusOptions = { focusVisible: true };

export function focusFromKeyboard(element: HTMLElement | null | undefined): void {
  element?.focus(SHOW_RING);
}

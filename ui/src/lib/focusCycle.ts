import { focusFromKeyboard } from './keyboardFocus';

// Tab and Shift+Tab go round the controls of a modal card (those matching `controls`) and never
// leave it for the page behind.
export function cycleFocus(
  event: KeyboardEvent,
  card: HTMLElement | null,
  controls: string,
): void {
  const found = [...(card?.querySelectorAll<HTMLElement>(controls) ?? [])];
  if (found.length === 0) return;
  const at = found.indexOf(document.activeElement as HTMLElement);
  const step = event.shiftKey ? -1 : 1;
  const next = at < 0 ? 0 : (at + step + found.length) % found.length;
  event.preventDefault();
  focusFromKeyboard(found[next]);
}

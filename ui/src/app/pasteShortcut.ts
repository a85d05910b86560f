import type { Holster } from '../state/types';

interface KeyLike {
  ctrlKey: boolean;
  key: string;
  code?: string;
  shiftKey?: boolean;
  altKey?: boolean;
  metaKey?: boolean;
}

interface PasteTarget {
  activeHolsterId: string | null;
  holsters: readonly Holster[];
}

// In a text field Ctrl+V pastes text as usual.
export function isTextField(element: Element | null): boolean {
  if (!element) return false;
  if (element instanceof HTMLElement && element.isContentEditable) return true;
  return element.tagName === 'INPUT' || element.tagName === 'TEXTAREA';
}

const LATIN_LETTER = /^[a-z]$/i;

// Ctrl and a letter, with no other modifier. The letter is the key's own where the layout gives a
// Latin one (Caps Lock reports "V" without Shift), else the key at that letter's place (a Cyrillic
// layout reports "м" where V is).
export function isCtrlLetter(event: KeyLike, letter: string): boolean {
  if (!event.ctrlKey || event.shiftKey || event.altKey || event.metaKey) return false;
  if (LATIN_LETTER.test(event.key)) return event.key.toLowerCase() === letter;
  return event.code === `Key${letter.toUpperCase()}`;
}

// Ctrl+V exactly (not with Shift, Alt or Super), with an active holster that still exists, and
// the focus outside any text field.
export function isImagePasteKey(
  event: KeyLike,
  target: PasteTarget,
  focused: Element | null,
): boolean {
  if (!isCtrlLetter(event, 'v')) return false;
  const id = target.activeHolsterId;
  if (id === null || !target.holsters.some((holster) => holster.id === id)) return false;
  return !isTextField(focused);
}

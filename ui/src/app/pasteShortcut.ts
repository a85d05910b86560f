import type { Holster } from '../state/types';

interface KeyLike {
  ctrlKey: boolean;
  key: string;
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

// Ctrl+V exactly (Shift+Ctrl+V reports "V"), with an active holster that still exists, and the
// focus outside any text field.
export function isImagePasteKey(
  event: KeyLike,
  target: PasteTarget,
  focused: Element | null,
): boolean {
  if (!event.ctrlKey || event.key !== 'v') return false;
  const id = target.activeHolsterId;
  if (id === null || !target.holsters.some((holster) => holster.id === id)) return false;
  return !isTextField(focused);
}

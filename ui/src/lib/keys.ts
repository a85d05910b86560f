type KeyLike = Pick<KeyboardEvent, 'key' | 'isComposing' | 'keyCode'>;

// Keys pressed while an input method is composing belong to it: its Enter picks a candidate and
// its Escape drops the composition. WebKit reports some of them only by the key code 229.
export function isComposing(event: KeyLike): boolean {
  return event.isComposing || event.keyCode === 229;
}

// Enter that commits a field: never one that ends a composition.
export const isCommitEnter = (event: KeyLike) => event.key === 'Enter' && !isComposing(event);

// Escape that leaves a field: never one that drops a composition.
export const isLeaveEscape = (event: KeyLike) => event.key === 'Escape' && !isComposing(event);

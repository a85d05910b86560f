import type { Step } from './stepInList';

type KeyLike = Pick<KeyboardEvent, 'key' | 'altKey' | 'ctrlKey' | 'shiftKey' | 'metaKey'>;

// Alt+Up and Alt+Down move the focused row one place; any other modifier with them does not.
export function moveStepOf(event: KeyLike): Step | null {
  if (!event.altKey || event.ctrlKey || event.shiftKey || event.metaKey) return null;
  if (event.key === 'ArrowUp') return -1;
  if (event.key === 'ArrowDown') return 1;
  return null;
}

// The context-menu key, or Shift+F10, opens the focused row's menu. The engine sends its own
// context-menu event for them to a point of its choosing, not to the focused row.
export function isMenuKey(event: KeyLike): boolean {
  if (event.altKey || event.ctrlKey || event.metaKey) return false;
  return (event.key === 'ContextMenu' && !event.shiftKey) || (event.key === 'F10' && event.shiftKey);
}

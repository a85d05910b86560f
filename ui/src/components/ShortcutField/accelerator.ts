// Key presses as the host's accelerator text ("<Control><Alt>v") for the global shortcut.
import { logoKeyName } from '../../lib/platformTexts';

const MODIFIER_KEYS = new Set(['Control', 'Alt', 'Shift', 'Meta', 'Super', 'Hyper', 'AltGraph', 'OS']);

const KEY_NAMES: Record<string, string> = {
  ' ': 'space',
  Enter: 'Return',
  PrintScreen: 'Print',
  ArrowUp: 'Up',
  ArrowDown: 'Down',
  ArrowLeft: 'Left',
  ArrowRight: 'Right',
  Backspace: 'BackSpace',
  PageUp: 'Page_Up',
  PageDown: 'Page_Down',
};

export type Recorded =
  | { kind: 'pending' } // a modifier alone: still recording
  | { kind: 'cancel' }
  | { kind: 'invalid'; message: string }
  | { kind: 'accelerator'; accelerator: string };

type KeyLike = Pick<KeyboardEvent, 'key' | 'ctrlKey' | 'altKey' | 'shiftKey' | 'metaKey'>;

// `logoKey` names the logo key in the message, as the user's system calls it.
export function recordKey(event: KeyLike, logoKey: string = logoKeyName()): Recorded {
  if (MODIFIER_KEYS.has(event.key)) return { kind: 'pending' };
  const bare = !event.ctrlKey && !event.altKey && !event.metaKey && !event.shiftKey;
  if (event.key === 'Escape' && bare) return { kind: 'cancel' };
  if (!event.ctrlKey && !event.altKey && !event.metaKey) {
    return { kind: 'invalid', message: `Use Ctrl, Alt or ${logoKey} with a key` };
  }
  const name = KEY_NAMES[event.key] ?? (event.key.length === 1 ? event.key.toLowerCase() : event.key);
  const modifiers =
    (event.ctrlKey ? '<Control>' : '') +
    (event.altKey ? '<Alt>' : '') +
    (event.shiftKey ? '<Shift>' : '') +
    (event.metaKey ? '<Super>' : '');
  return { kind: 'accelerator', accelerator: modifiers + name };
}

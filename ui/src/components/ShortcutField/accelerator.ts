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

// How the accelerator text is written for people, in the one order the host writes its labels
// in on every system: Ctrl, Alt, Shift, the logo key, then the key ("Ctrl+Shift+S").
const MODIFIER_LABELS: [RegExp, string][] = [
  [/<(control|ctrl|primary)>/i, 'Ctrl'],
  [/<(alt|mod1)>/i, 'Alt'],
  [/<shift>/i, 'Shift'],
];
const LOGO_MODIFIER = /<(super|meta)>/i;

const KEY_LABELS: Record<string, string> = { space: 'Space', Return: 'Enter', BackSpace: 'Backspace' };

export function acceleratorLabel(accelerator: string, logoKey: string = logoKeyName()): string {
  const key = accelerator.replace(/^(<[^>]*>)*/, '');
  const modifiers = accelerator.slice(0, accelerator.length - key.length);
  const names = MODIFIER_LABELS.filter(([pattern]) => pattern.test(modifiers)).map(([, label]) => label);
  if (LOGO_MODIFIER.test(modifiers)) names.push(logoKey);
  const keyLabel = KEY_LABELS[key] ?? (key.length === 1 ? key.toUpperCase() : key.replace(/_/g, ' '));
  return [...names, keyLabel].join('+');
}

// Combinations that programs commonly take for their own commands, as recordKey writes them: the
// global shortcut would take them from every program.
const COMMON_IN_PROGRAMS = new Set([
  ...[...'acfnopqstvwxyz'].map((key) => `<Control>${key}`),
  ...[...'nstvz'].map((key) => `<Control><Shift>${key}`),
  '<Control>Tab',
  '<Alt>F4',
]);

export function isCommonInPrograms(accelerator: string): boolean {
  return COMMON_IN_PROGRAMS.has(accelerator);
}

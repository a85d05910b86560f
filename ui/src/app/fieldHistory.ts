// Undo and redo in the window's one-line fields and plain text areas (the scratchpad's editor
// has its own). The engine binds no key to its undo, and its record of a field's edits is let go
// when the field is left (see editHistory), so each field keeps a short history of its own here:
// what it held, and where its selection was, before each step. It lives as long as the field.
export const MAX_FIELD_STEPS = 100;

// Typing and deleting in a row, without a pause longer than this, is one step.
export const GROUP_PAUSE_MS = 1000;

interface Snapshot {
  value: string;
  start: number;
  end: number;
}

interface FieldRecord {
  done: Snapshot[];
  undone: Snapshot[];
  lastType: string | null;
  lastTime: number;
  // What the field held after its last edit; a different value now was set by the window.
  after: string | null;
}

type TextField = HTMLInputElement | HTMLTextAreaElement;

const TEXT_TYPES = new Set(['text', 'search', 'url', 'email', 'tel', '']);

const asTextField = (target: EventTarget | null): TextField | null => {
  if (target instanceof HTMLTextAreaElement) return target;
  if (target instanceof HTMLInputElement && TEXT_TYPES.has(target.type)) return target;
  return null;
};

const snapshot = (field: TextField): Snapshot => ({
  value: field.value,
  start: field.selectionStart ?? field.value.length,
  end: field.selectionEnd ?? field.value.length,
});

const GROUPED = /^(insertText|deleteContentBackward|deleteContentForward)$/;

// Ctrl+Z undoes; Ctrl+Shift+Z and Ctrl+Y redo. The physical key counts where the layout gives no
// Latin letter, so that the keys work with any keyboard layout.
export function historyKey(event: KeyboardEvent): 'undo' | 'redo' | null {
  if (!event.ctrlKey || event.altKey || event.metaKey || event.isComposing) return null;
  const key = event.key.toLowerCase();
  const letter = /^[a-z]$/.test(key) ? key : ({ KeyZ: 'z', KeyY: 'y' } as Record<string, string>)[event.code];
  if (letter === 'z') return event.shiftKey ? 'redo' : 'undo';
  if (letter === 'y' && !event.shiftKey) return 'redo';
  return null;
}

// Puts a snapshot back as typing would: through the element's own value setter, so that the
// window's state follows through the usual input event.
function restore(field: TextField, to: Snapshot, inputType: string) {
  const setter = Object.getOwnPropertyDescriptor(Object.getPrototypeOf(field), 'value')?.set;
  if (setter) setter.call(field, to.value);
  else field.value = to.value;
  field.setSelectionRange(to.start, to.end);
  field.dispatchEvent(new InputEvent('input', { bubbles: true, inputType }));
}

const push = (steps: Snapshot[], step: Snapshot) => {
  steps.push(step);
  if (steps.length > MAX_FIELD_STEPS) steps.shift();
};

export function keepFieldHistories(doc: Document = document, now: () => number = Date.now): () => void {
  const records = new WeakMap<TextField, FieldRecord>();
  const recordOf = (field: TextField) => {
    let record = records.get(field);
    if (!record) {
      record = { done: [], undone: [], lastType: null, lastTime: 0, after: null };
      records.set(field, record);
    }
    return record;
  };

  // A value the window set since the last edit (a field emptied once its task was added) is a
  // step of its own: undo brings back what was typed, and there is nothing left to redo.
  const takeOutsideChange = (field: TextField, record: FieldRecord) => {
    if (record.after === null || record.after === field.value) return;
    push(record.done, { value: record.after, start: record.after.length, end: record.after.length });
    record.undone = [];
    record.after = field.value;
  };

  // Before each edit, what the field holds now becomes an undo step, unless the edit goes on
  // the typing of the step before.
  const onBeforeInput = (event: Event) => {
    const field = asTextField(event.target);
    if (!field) return;
    const { inputType } = event as InputEvent;
    if (inputType === 'historyUndo' || inputType === 'historyRedo') return;
    const record = recordOf(field);
    takeOutsideChange(field, record);
    const time = now();
    const continues =
      GROUPED.test(inputType) &&
      inputType === record.lastType &&
      time - record.lastTime < GROUP_PAUSE_MS &&
      record.after === field.value;
    if (!continues) push(record.done, snapshot(field));
    record.undone = [];
    record.lastType = inputType;
    record.lastTime = time;
  };

  const onInput = (event: Event) => {
    const field = asTextField(event.target);
    if (field) recordOf(field).after = field.value;
  };

  const onKeyDown = (event: KeyboardEvent) => {
    const field = asTextField(event.target);
    const action = field && historyKey(event);
    if (!field || !action || field.readOnly) return;
    event.preventDefault();
    const record = recordOf(field);
    takeOutsideChange(field, record);
    const [from, to] = action === 'undo' ? [record.done, record.undone] : [record.undone, record.done];
    const step = from.pop();
    if (!step) return;
    push(to, snapshot(field));
    record.lastType = null;
    restore(field, step, action === 'undo' ? 'historyUndo' : 'historyRedo');
  };

  doc.addEventListener('beforeinput', onBeforeInput, true);
  doc.addEventListener('input', onInput, true);
  doc.addEventListener('keydown', onKeyDown, true);
  return () => {
    doc.removeEventListener('input', onInput, true);
    doc.removeEventListener('beforeinput', onBeforeInput, true);
    doc.removeEventListener('keydown', onKeyDown, true);
  };
}

// Keys typed while the clipboard is read (a large picture takes seconds) belong to the save
// dialog that is on its way: they are kept here, and the dialog starts from them.
export interface TypedAhead {
  text: string;
  // Enter was pressed: the dialog saves once it is there.
  enter: boolean;
  // Escape was pressed: the dialog is not wanted.
  escape: boolean;
}

export interface TypeAhead {
  // From now on every key is kept, and reaches nothing else.
  start(): void;
  // Ends the keeping and answers what was typed; null when nothing was being kept.
  take(): TypedAhead | null;
}

const MODIFIER_KEYS = new Set(['Shift', 'Control', 'Alt', 'Meta', 'AltGraph', 'CapsLock', 'OS']);

export function createTypeAhead(target: Window = window): TypeAhead {
  let typed: TypedAhead | null = null;

  const onKeyDown = (event: KeyboardEvent) => {
    if (typed === null || MODIFIER_KEYS.has(event.key) || event.isComposing) return;
    event.preventDefault();
    event.stopImmediatePropagation();
    // After Enter or Escape the user waits; what follows is not part of the name.
    if (typed.enter || typed.escape) return;
    if (event.key === 'Enter') typed.enter = true;
    else if (event.key === 'Escape') typed.escape = true;
    else if (event.key === 'Backspace') typed.text = [...typed.text].slice(0, -1).join('');
    else if (event.key.length > 0 && [...event.key].length === 1 && !event.ctrlKey && !event.altKey && !event.metaKey) {
      typed.text += event.key;
    }
  };

  return {
    start() {
      if (typed === null) target.addEventListener('keydown', onKeyDown, true);
      typed = { text: '', enter: false, escape: false };
    },
    take() {
      const kept = typed;
      if (kept !== null) target.removeEventListener('keydown', onKeyDown, true);
      typed = null;
      return kept;
    },
  };
}

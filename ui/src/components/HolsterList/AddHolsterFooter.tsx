import { useEffect, useRef, useState } from 'preact/hooks';
import type { JSX } from 'preact';
import { focusFromKeyboard } from '../../lib/keyboardFocus';
import { isCommitEnter, isLeaveEscape } from '../../lib/keys';

interface AddHolsterFooterProps {
  // Each resolves true when the flow ran to its end, which closes the menu or form.
  onLink(): Promise<boolean>;
  onCreate(name: string): Promise<boolean>;
}

type FooterState = 'idle' | 'menu' | 'create';

export function AddHolsterFooter({ onLink, onCreate }: AddHolsterFooterProps) {
  const [state, setState] = useState<FooterState>('idle');
  const [name, setName] = useState('');
  const inputRef = useRef<HTMLInputElement>(null);
  const menuRef = useRef<HTMLDivElement>(null);
  const addRef = useRef<HTMLButtonElement>(null);
  // Where the focus goes once the footer is idle again: back to its button when the menu or the
  // form had it, so the keyboard does not lose its place.
  const refocusAdd = useRef(false);
  // One folder dialog at a time: a second click while one is open would link twice.
  const busyRef = useRef(false);

  useEffect(() => {
    if (state === 'create') inputRef.current?.focus();
    if (state === 'menu') menuRef.current?.querySelector<HTMLElement>('[role="menuitem"]')?.focus();
    if (state === 'idle' && refocusAdd.current) focusFromKeyboard(addRef.current);
    refocusAdd.current = false;
  }, [state]);

  const closeFromKeyboard = () => {
    refocusAdd.current = true;
    setName('');
    setState('idle');
  };

  // Escape closes the menu; the arrow keys move between its items.
  const onMenuKeyDown = (event: JSX.TargetedKeyboardEvent<HTMLDivElement>) => {
    if (isLeaveEscape(event)) {
      event.preventDefault();
      closeFromKeyboard();
      return;
    }
    const step = { ArrowDown: 1, ArrowUp: -1 }[event.key];
    if (step === undefined) return;
    event.preventDefault();
    const items = [...event.currentTarget.querySelectorAll<HTMLElement>('[role="menuitem"]')];
    const at = items.indexOf(document.activeElement as HTMLElement);
    focusFromKeyboard(items[(at + step + items.length) % items.length]);
  };

  const run = async (flow: () => Promise<boolean>, onDone: () => void) => {
    if (busyRef.current) return;
    busyRef.current = true;
    try {
      if (await flow()) onDone();
    } finally {
      busyRef.current = false;
    }
  };

  const link = () => run(onLink, () => setState('idle'));
  const create = () =>
    run(
      () => onCreate(name),
      () => {
        setName('');
        setState('idle');
      },
    );

  const onKeyDown = (event: JSX.TargetedKeyboardEvent<HTMLInputElement>) => {
    if (isCommitEnter(event)) {
      event.preventDefault();
      void create();
    } else if (isLeaveEscape(event)) {
      event.preventDefault();
      closeFromKeyboard();
    }
  };

  if (state === 'menu') {
    return (
      <div class="holster-footer">
        <div class="holster-menu" role="menu" ref={menuRef} onKeyDown={onMenuKeyDown}>
          <button type="button" role="menuitem" class="holster-menu-item" onClick={link}>
            📂 Link existing folder
          </button>
          <button
            type="button"
            role="menuitem"
            class="holster-menu-item"
            onClick={() => setState('create')}
          >
            ✦ Create new folder
          </button>
          <button
            type="button"
            role="menuitem"
            class="holster-menu-item holster-menu-cancel text-xxs"
            onClick={() => setState('idle')}
          >
            Cancel
          </button>
        </div>
      </div>
    );
  }

  if (state === 'create') {
    return (
      <div class="holster-footer">
        <div class="holster-create">
          <span class="holster-create-glyph" aria-hidden="true">
            ✦
          </span>
          <input
            ref={inputRef}
            type="text"
            class="holster-create-input"
            placeholder="Folder name..."
            aria-label="Folder name"
            spellcheck={false}
            value={name}
            onInput={(event) => setName(event.currentTarget.value)}
            onKeyDown={onKeyDown}
          />
          <button
            type="button"
            class="holster-create-go transition-fast"
            title="Create folder"
            aria-label="Create folder"
            onClick={() => void create()}
          >
            ↵
          </button>
        </div>
      </div>
    );
  }

  return (
    <div class="holster-footer">
      <button
        ref={addRef}
        type="button"
        class="holster-add transition-fast"
        onClick={() => setState('menu')}
      >
        + Add holster
      </button>
    </div>
  );
}

import { useEffect, useRef, useState } from 'preact/hooks';
import type { JSX } from 'preact';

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
  // One folder dialog at a time: a second click while one is open would link twice.
  const busyRef = useRef(false);

  useEffect(() => {
    if (state === 'create') inputRef.current?.focus();
  }, [state]);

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
    if (event.key === 'Enter') {
      event.preventDefault();
      void create();
    } else if (event.key === 'Escape') {
      event.preventDefault();
      setName('');
      setState('idle');
    }
  };

  if (state === 'menu') {
    return (
      <div class="holster-footer">
        <div class="holster-menu" role="menu">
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
      <button type="button" class="holster-add transition-fast" onClick={() => setState('menu')}>
        + Add holster
      </button>
    </div>
  );
}

import { createPortal } from 'preact/compat';
import { useEffect, useRef } from 'preact/hooks';
import type { JSX } from 'preact';
import { focusFromKeyboard } from '../../lib/keyboardFocus';
import { isLeaveEscape } from '../../lib/keys';
import './RowMenu.css';

export interface RowMenuItem {
  label: string;
  disabled: boolean;
  choose(): void;
}

export interface RowMenuPlace {
  x: number;
  y: number;
}

interface RowMenuProps {
  label: string;
  at: RowMenuPlace;
  items: RowMenuItem[];
  // Called once, when the menu goes: `refocus` asks for the focus back where it was (Escape).
  onClose(refocus: boolean): void;
}

// Keeps the menu inside the window, which is narrow: it opens to the left of a point near the
// right edge, and above one near the bottom.
function placeWithin(menu: HTMLElement, at: RowMenuPlace) {
  const { width, height } = menu.getBoundingClientRect();
  const left = Math.max(0, Math.min(at.x, window.innerWidth - width));
  const top = at.y + height > window.innerHeight ? Math.max(0, at.y - height) : at.y;
  menu.style.left = `${left}px`;
  menu.style.top = `${top}px`;
}

// A row's own small menu, opened by its context-menu click or key. Items that cannot act stay
// in the menu, marked unavailable, so the menu reads the same at every row.
export function RowMenu({ label, at, items, onClose }: RowMenuProps) {
  const menuRef = useRef<HTMLDivElement>(null);
  const closed = useRef(false);
  const close = (refocus: boolean) => {
    if (closed.current) return;
    closed.current = true;
    onClose(refocus);
  };

  useEffect(() => {
    const menu = menuRef.current;
    if (menu === null) return;
    placeWithin(menu, at);
    const first = menu.querySelector<HTMLElement>('[role="menuitem"]:not([aria-disabled="true"])');
    focusFromKeyboard(first ?? menu.querySelector<HTMLElement>('[role="menuitem"]'));
    // A press anywhere else closes the menu without acting.
    const onPointerDown = (event: Event) => {
      if (!menu.contains(event.target as Node)) close(false);
    };
    document.addEventListener('pointerdown', onPointerDown, true);
    return () => document.removeEventListener('pointerdown', onPointerDown, true);
  }, []);

  const onKeyDown = (event: JSX.TargetedKeyboardEvent<HTMLDivElement>) => {
    if (isLeaveEscape(event)) {
      event.preventDefault();
      event.stopPropagation();
      close(true);
      return;
    }
    const step = { ArrowDown: 1, ArrowUp: -1 }[event.key];
    if (step === undefined || event.altKey) return;
    event.preventDefault();
    const found = [...event.currentTarget.querySelectorAll<HTMLElement>('[role="menuitem"]')];
    const at = found.indexOf(document.activeElement as HTMLElement);
    focusFromKeyboard(found[(at + step + found.length) % found.length]);
  };

  // The focus leaving the menu (Tab, a click in another window) closes it.
  const onFocusOut = (event: JSX.TargetedFocusEvent<HTMLDivElement>) => {
    const next = event.relatedTarget as Node | null;
    if (next === null || !event.currentTarget.contains(next)) close(false);
  };

  // Drawn over the whole window: the sections contain their own layout and paint.
  return createPortal(
    <div
      ref={menuRef}
      class="row-menu"
      role="menu"
      aria-label={label}
      onKeyDown={onKeyDown}
      onFocusOut={onFocusOut}
    >
      {items.map((item) => (
        <button
          key={item.label}
          type="button"
          role="menuitem"
          class="row-menu__item"
          aria-disabled={item.disabled ? 'true' : undefined}
          onClick={() => {
            if (item.disabled) return;
            close(false);
            item.choose();
          }}
        >
          {item.label}
        </button>
      ))}
    </div>,
    document.body,
  );
}

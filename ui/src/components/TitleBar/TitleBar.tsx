import { memo } from 'preact/compat';
import { useEffect, useRef, useState } from 'preact/hooks';
import { minimizeWindow, startDragging } from '../../lib/commands';
import { focusFromKeyboard } from '../../lib/keyboardFocus';
import { SettingsSection } from '../SettingsMenu/SettingsSection';
import { TextSizeMenu } from '../TextSizeMenu/TextSizeMenu';
import './TitleBar.css';

export interface TitleBarProps {
  fontSize: number;
  onFontSizeChange(size: number): void;
  onClose(): void;
  // Set while a modal dialog is up: the bar takes no focus and no click.
  inert?: boolean;
}

const ignore = () => undefined;

// A press on a window button leaves the focus and the caret where they are: keys typed just
// before it may still be on their way to the field, and come back to it after a minimise.
const keepFocus = (event: MouseEvent) => event.preventDefault();

// The web view does not move a frameless window by itself: a press on the bar (outside its
// buttons and the open menu) asks the host to move the window with the pointer.
function isDragPress(event: MouseEvent): boolean {
  const target = event.target;
  return (
    event.button === 0 && !(target instanceof Element && target.closest('.no-drag, button') !== null)
  );
}

function TitleBarView({ fontSize, onFontSizeChange, onClose, inert = false }: TitleBarProps) {
  const [menuOpen, setMenuOpen] = useState(false);
  const panelRef = useRef<HTMLDivElement>(null);
  const settingsRef = useRef<HTMLButtonElement>(null);

  useEffect(() => {
    if (!menuOpen) return;
    const onPress = (event: MouseEvent) => {
      const target = event.target as Node | null;
      if (target && (panelRef.current?.contains(target) || settingsRef.current?.contains(target))) {
        return;
      }
      setMenuOpen(false);
    };
    // Escape closes the menu from wherever the focus is, and gives the focus back to the button
    // that opened it when the focus was in the menu or had been lost.
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== 'Escape' || event.isComposing) return;
      const focused = document.activeElement;
      const focusInMenu =
        focused === null || focused === document.body || panelRef.current?.contains(focused);
      setMenuOpen(false);
      if (focusInMenu) focusFromKeyboard(settingsRef.current);
    };
    window.addEventListener('mousedown', onPress, true);
    window.addEventListener('keydown', onKey);
    return () => {
      window.removeEventListener('mousedown', onPress, true);
      window.removeEventListener('keydown', onKey);
    };
  }, [menuOpen]);

  return (
    <header
      class="title-bar"
      inert={inert}
      onMouseDown={(event) => {
        if (isDragPress(event)) startDragging().catch(ignore);
      }}
    >
      <div class="title-bar__brand">
        <span class="title-bar__glyph" aria-hidden="true">
          ⬡
        </span>
        <span class="title-bar__name">Kelvarn</span>
      </div>
      <div class="title-bar__buttons no-drag">
        <button
          ref={settingsRef}
          type="button"
          class={`title-bar__button title-bar__settings transition-fast${menuOpen ? ' is-open' : ''}`}
          // No tooltip while the menu is open: it would sit over the menu's first row.
          title={menuOpen ? undefined : 'Settings'}
          aria-label="Settings"
          aria-expanded={menuOpen}
          onClick={() => setMenuOpen((open) => !open)}
        >
          ···
        </button>
        <button
          type="button"
          class="title-bar__button title-bar__minimize transition-fast"
          title="Minimize"
          aria-label="Minimize"
          onMouseDown={keepFocus}
          onClick={() => void minimizeWindow().catch(ignore)}
        >
          ─
        </button>
        <button
          type="button"
          class="title-bar__button title-bar__close transition-fast"
          title="Close"
          aria-label="Close"
          onMouseDown={keepFocus}
          onClick={onClose}
        >
          ✕
        </button>
      </div>
      {menuOpen && (
        <div class="settings-menu no-drag" ref={panelRef}>
          <TextSizeMenu fontSize={fontSize} onChange={onFontSizeChange} />
          <SettingsSection />
        </div>
      )}
    </header>
  );
}

export const TitleBar = memo(TitleBarView);

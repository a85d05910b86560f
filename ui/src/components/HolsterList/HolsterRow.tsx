import { memo } from 'preact/compat';
import { useEffect, useRef } from 'preact/hooks';
import type { JSX } from 'preact';
import { focusFromKeyboard } from '../../lib/keyboardFocus';
import { isComposing } from '../../lib/keys';
import { isMenuKey, moveStepOf } from '../../lib/moveKeys';
import { openFolderTitle } from '../../lib/platformTexts';
import type { Holster } from '../../state/types';
import type { RowMoveActions } from '../RowMoves/useRowMoves';
import { HolsterNameField } from './HolsterNameField';

export type HolsterLook = 'missing' | 'active' | 'plain';

// One stable object for every row, so that a row re-renders only when its own look changes.
export interface HolsterRowActions extends RowMoveActions {
  activate(id: string): void;
  startRename(id: string): void;
  commitRename(id: string, text: string): void;
  cancelRename(): void;
  relink(id: string): void;
  open(path: string): void;
  editSaving(id: string): void;
  remove(id: string): void;
  // Looks at the folder of a row marked missing; once it is back (and unmarked), runs `then`.
  whenFound(id: string, then: () => void): void;
  dragOver(id: string): void;
  dragLeave(id: string): void;
  drop(): void;
}

interface HolsterRowProps {
  holster: Holster;
  look: HolsterLook;
  // The clipboard watch saves into this holster.
  watched?: boolean;
  dragOver: boolean;
  renaming: boolean;
  actions: HolsterRowActions;
}

interface RowButtonProps {
  kind: string;
  title: string;
  text: string;
  // A lone glyph says nothing to a screen reader: such a button is named by its tooltip.
  glyph: boolean;
  onPress(): void;
}

// Clicks on a row's own buttons are not clicks on the row.
function RowButton({ kind, title, text, glyph, onPress }: RowButtonProps) {
  return (
    <button
      type="button"
      class={`holster-button ${kind} transition-fast`}
      title={title}
      aria-label={glyph ? title : undefined}
      onClick={(event) => {
        event.stopPropagation();
        onPress();
      }}
    >
      {text}
    </button>
  );
}

const ROW_SELECTOR = '.holster-row';
const OPEN_FOLDER_TITLE = openFolderTitle();

// Up and Down move between the rows, Home and End to the first and the last.
function rowToFocus(row: HTMLElement, key: string): HTMLElement | null {
  const rows = [...(row.parentElement?.querySelectorAll<HTMLElement>(ROW_SELECTOR) ?? [])];
  const at = rows.indexOf(row);
  switch (key) {
    case 'ArrowDown':
      return rows[Math.min(at + 1, rows.length - 1)] ?? null;
    case 'ArrowUp':
      return rows[Math.max(at - 1, 0)] ?? null;
    case 'Home':
      return rows[0] ?? null;
    case 'End':
      return rows[rows.length - 1] ?? null;
    default:
      return null;
  }
}

// Exported for the tests that count row renders.
export function HolsterRowView({
  holster,
  look,
  watched = false,
  dragOver,
  renaming,
  actions,
}: HolsterRowProps) {
  const { id, name, path } = holster;
  const missing = look === 'missing';
  const classes = ['holster-row', 'transition-fast', `holster-row--${look}`];
  if (dragOver) classes.push('holster-row--drag-over');
  const rowRef = useRef<HTMLLIElement>(null);

  // Naming ended (Enter, Escape, or a commit at closing) and took the focus with the field: it
  // goes back to the row, so the keyboard keeps its place.
  const wasRenaming = useRef(renaming);
  useEffect(() => {
    const focused = document.activeElement;
    if (wasRenaming.current && !renaming && (focused === null || focused === document.body)) {
      focusFromKeyboard(rowRef.current);
    }
    wasRenaming.current = renaming;
  }, [renaming]);

  // On a row marked missing, the user's action waits for a look at the folder, and goes ahead
  // once it is back.
  const act = (action: () => void) => (missing ? actions.whenFound(id, action) : action());
  const activate = () => act(() => actions.activate(id));
  const startRename = () => act(() => actions.startRename(id));

  // Only keys pressed on the row itself: its buttons and its name field have their own.
  const onKeyDown = (event: JSX.TargetedKeyboardEvent<HTMLLIElement>) => {
    // The row moves, and its menu opens, from any of its buttons too; the name field keeps
    // its own keys.
    const inField = event.target instanceof HTMLInputElement;
    const step = moveStepOf(event);
    if (step !== null && !inField) {
      event.preventDefault();
      actions.move(id, step, event.target);
      return;
    }
    if (isMenuKey(event) && !inField) {
      actions.openMenu(id, event);
      return;
    }
    if (event.target !== event.currentTarget || isComposing(event)) return;
    if (event.key === 'Enter') {
      event.preventDefault();
      activate();
    } else if (event.key === 'F2') {
      event.preventDefault();
      startRename();
    } else {
      const next = rowToFocus(event.currentTarget, event.key);
      if (next === null) return;
      event.preventDefault();
      focusFromKeyboard(next);
    }
  };

  return (
    <li
      ref={rowRef}
      class={classes.join(' ')}
      data-holster-id={id}
      tabIndex={0}
      aria-current={look === 'active' ? 'true' : undefined}
      aria-label={missing ? `${name}, folder missing` : name}
      aria-keyshortcuts="Alt+ArrowUp Alt+ArrowDown"
      onKeyDown={onKeyDown}
      onContextMenu={(event) => {
        // The name field keeps the editing menu.
        if (!(event.target instanceof HTMLInputElement)) actions.openMenu(id, event);
      }}
      onClick={activate}
      onDragOver={(event) => {
        event.preventDefault();
        actions.dragOver(id);
      }}
      onDragLeave={() => actions.dragLeave(id)}
      onDrop={(event) => {
        // Nothing dropped here is kept; this also stops the page from opening a dropped file.
        event.preventDefault();
        actions.drop();
      }}
    >
      {look === 'active' && <span class="holster-marker" aria-hidden="true" />}
      <span class="holster-icon" aria-hidden="true">
        {missing ? '⚠️' : '📁'}
      </span>
      <div class="holster-text">
        {renaming ? (
          <HolsterNameField
            name={name}
            onCommit={(text) => actions.commitRename(id, text)}
            onCancel={actions.cancelRename}
          />
        ) : (
          <div
            class="holster-name"
            title={path}
            onDblClick={(event) => {
              event.stopPropagation();
              startRename();
            }}
          >
            <span class="holster-name-text">{name}</span>
            {missing && <span class="holster-missing-note text-xxs">· folder missing</span>}
            {watched && (
              <span
                class="holster-watch-mark text-xxs"
                title="Watching the clipboard: new copies are saved here"
              >
                watching
              </span>
            )}
          </div>
        )}
        <div class="holster-path text-xxs">{path}</div>
      </div>
      {missing ? (
        <RowButton
          kind="holster-relink text-xxs"
          title="Re-link to new folder location"
          text="re-link"
          glyph={false}
          onPress={() => actions.relink(id)}
        />
      ) : (
        <RowButton
          kind="holster-open"
          title={OPEN_FOLDER_TITLE}
          text="↗"
          glyph
          onPress={() => actions.open(path)}
        />
      )}
      <RowButton
        kind="holster-settings-button text-xxs"
        title="Names and format"
        text="⋯"
        glyph
        onPress={() => {
          if (missing) actions.whenFound(id, () => undefined);
          actions.editSaving(id);
        }}
      />
      <RowButton
        kind="holster-remove text-xxs"
        title="Remove holster"
        text="✕"
        glyph
        onPress={() => actions.remove(id)}
      />
    </li>
  );
}

export const HolsterRow = memo(HolsterRowView);
